/*
 * Implements the common run of a tag dialog. OnInitDialog loads the tag into the fields and shows
 * them, OnOK saves the fields and stores them back before closing, and the all-attributes button
 * round-trips the tag through the full attribute dialog. Subclasses supply LoadAttributes and
 * StoreAttributes, and the helpers below work on the Qt widgets behind the dialog's controls.
 */
#include "TagBaseDlg.h"

#include <QComboBox>
#include <QLineEdit>

#include "Codec932.h"
#include "QtText.h"
#include "StyleEditorLink.h"
#include "TagDialogIds.h"
#include "TagElementDlg.h"
#include "VirtualKeys.h"

IMPLEMENT_DYNAMIC(CTagBaseDlg, CDialog)

BEGIN_MESSAGE_MAP(CTagBaseDlg, CDialog)
ON_BN_CLICKED(tagdlg::kAllAttributes, OnAllAttributes)
ON_BN_CLICKED(tagdlg::kHelp, OnHelp)
END_MESSAGE_MAP()

CTagBaseDlg::CTagBaseDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CTagBaseDlg::AddToolTip(int nID, LPCTSTR text) {
    CWnd* control = GetDlgItem(nID);
    QWidget* widget = control ? control->GetWidget() : nullptr;
    if (!widget) return;
    const QString tip = ToWindowText(text);
    widget->setToolTip(tip);
    // An editable combo box's line edit covers the face of the combo, so the tip is set there as
    // well and shows while the pointer is over the text.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->setToolTip(tip);
}

void CTagBaseDlg::ExchangeComboText(CDataExchange* pDX, int nID, CString& text) {
    CWnd* combo = pDX->m_pDlgWnd->GetDlgItem(nID);
    if (!combo) return;
    // The window text is exchanged, not the list index, so a typed name that is not in the list is
    // kept.
    if (pDX->m_bSaveAndValidate)
        combo->GetWindowText(text);
    else
        combo->SetWindowText(text);
}

void CTagBaseDlg::PickColor(int nField) {
    UpdateData(TRUE);
    CWnd* field = GetDlgItem(nField);
    if (!field) return;
    CString text;
    field->GetWindowText(text);
    field->SetWindowText(PickColorHexText(text));
    // The second UpdateData reads the picked colour into the member bound to the field.
    UpdateData(TRUE);
}

void CTagBaseDlg::HideClassField() {
    for (int id : {tagdlg::kClass, tagdlg::kClassLabel})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
}

BOOL CTagBaseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    AddToolTip(tagdlg::kAllAttributes, SJ("このタグの全ての属性を一覧で表示します"));
    CenterWindow();
    LoadAttributes();
    UpdateData(FALSE);
    return TRUE;
}

void CTagBaseDlg::OnOK() {
    if (!UpdateData(TRUE)) return;  // the message was shown; the dialog stays open
    StoreAttributes();
    EndDialog(IDOK);
}

BOOL CTagBaseDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1) {
        OnHelp();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CTagBaseDlg::OnAllAttributes() {
    // A bad number is reported and the exchange goes on with what was read before it.
    UpdateData(TRUE);
    StoreAttributes();
    CTagElementDlg all;
    all.m_tag = m_tag;
    if (all.DoModal() != IDOK) return;
    m_tag = all.m_tag;
    LoadAttributes();
    UpdateData(FALSE);
}

void CTagBaseDlg::OnHelp() { ShowTagHelpTopic(m_nHelpTopic); }
