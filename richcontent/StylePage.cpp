/*
 * Runs one page of the CSS rule editor. A control table drives DoDataExchange between the dialog's
 * controls and the page's fields record, LoadFromStyle and StoreToStyle move that record to and
 * from the rule, and control notifications ask the editor for a new preview. m_nQuiet counts
 * nested stretches in which the program itself is writing controls, so the change reports those
 * writes cause do not reach the preview, and m_bInitialised gates every step that needs the
 * controls to exist.
 */
#include "StylePage.h"
#include "StandardIds.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "ComboBoxRows.h"
#include "CssStyle.h"
#include "CssStyleUnit.h"
#include "FileDialogEx.h"
#include "PathUtil.h"
#include "QueltDocHost.h"
#include "StyleDlg.h"

IMPLEMENT_DYNAMIC(CStylePage, CPropertyPage)

CStylePage::CStylePage(UINT nIDTemplate, CStyleFields& fields, const Control* controls, int count,
                       HelpTopic helpTopic)
    : CPropertyPage(nIDTemplate),
      m_fields(fields),
      m_controls(controls),
      m_nControls(count),
      m_nHelpTopic(helpTopic) {}

void CStylePage::LoadFromStyle() {
    if (!m_pRule) return;
    m_fields.LoadFromStyle(*m_pRule);
    if (m_bInitialised) ShowFields();
}

void CStylePage::StoreToStyle() {
    if (!m_bInitialised || !m_pRule) return;
    UpdateData(TRUE);
    m_fields.StoreToStyle(*m_pRule);
}

BOOL CStylePage::OnInitDialog() {
    // The base OnInitDialog exchanges data and the unit lists are filled below, and both can send
    // change notifications, so the page stays quiet until it is ready.
    ++m_nQuiet;
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < m_nControls; ++i) {
        if (m_controls[i].kind != kUnit) continue;
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(m_controls[i].id))) {
            CComboBoxRows rows(*combo);
            GetStyleUnitTable().FillComboBox(&rows);
        }
    }
    OnInitPage();
    m_bInitialised = TRUE;
    --m_nQuiet;
    ShowFields();
    return TRUE;
}

void CStylePage::ShowFields() {
    ++m_nQuiet;
    UpdateData(FALSE);
    --m_nQuiet;
}

void CStylePage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < m_nControls; ++i) {
        const Control& c = m_controls[i];
        // A table entry with no control in the page's template is skipped, so a template may leave
        // controls out.
        if (!GetDlgItem(c.id)) continue;
        if (c.kind == kText) {
            // The value goes through a local copy in both directions: on load it is written back
            // unchanged, and on save it is replaced by what the control holds.
            CString text = m_fields.Text(c.field);
            DDX_Text(pDX, c.id, text);
            m_fields.SetText(c.field, text);
        } else {
            int value = m_fields.Int(c.field);
            // Choice and unit entries both exchange a list index.
            if (c.kind == kCheck)
                DDX_Check(pDX, c.id, value);
            else
                DDX_CBIndex(pDX, c.id, value);
            m_fields.SetInt(c.field, value);
        }
    }
}

BOOL CStylePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The page's own button handler gets the first chance at a click, and only when it declines
    // does the click count as a change.
    if (code == BN_CLICKED && OnButton(id)) return TRUE;
    if (code == EN_CHANGE || code == CBN_SELCHANGE || code == CBN_EDITCHANGE ||
        code == BN_CLICKED) {
        for (int i = 0; i < m_nControls; ++i)
            if (m_controls[i].id == static_cast<int>(id) && m_controls[i].notify) {
                NotifyChange();
                return TRUE;
            }
    }
    if (code == 0 && id == ID_HELP) {
        GetQueltDocHost().ShowHelpTopic(m_nHelpTopic);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CStylePage::NotifyChange() {
    if (m_nQuiet == 0 && m_bInitialised && m_pEditor) m_pEditor->UpdatePreview();
}

void CStylePage::PickColor(int field) {
    // Typed values are saved to the fields first, because ShowFields rewrites every control from
    // them.
    UpdateData(TRUE);
    m_fields.SetText(field, GetQueltDocHost().PickColorHex(m_fields.Text(field)));
    ShowFields();
    NotifyChange();
}

CString StyleImageAddress(const CString& basePath, const CString& chosenPath) {
    if (!basePath.IsEmpty()) return MakeRelativeUrl(basePath, chosenPath);
    const int slash = chosenPath.ReverseFind('/');
    return slash < 0 ? chosenPath : chosenPath.Mid(slash + 1);
}

void CStylePage::BrowseImage(int field) {
    CFileDialogEx dialog(TRUE, "gif", "*.gif;*.jpg;*.png", OFN_HIDEREADONLY,
                         SJ("画像ﾌｧｲﾙ(*.gif;*.jpg;*.png)|*.gif;*.jpg;*.png|GIFﾌｧｲﾙ(*.gif)|*.gif|"
                            "JPEGﾌｧｲﾙ(*.jpg)|*.jpg|PNGﾌｧｲﾙ(*.png)|*.png|全てのﾌｧｲﾙ(*.*)|*.*||"),
                         this);
    const CString title = SJ("画像ﾌｧｲﾙ名の入力");
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return;
    UpdateData(TRUE);
    m_fields.SetText(field, StyleImageAddress(m_pBasePath ? *m_pBasePath : CString(),
                                              dialog.GetPathName()));
    ShowFields();
    NotifyChange();
}
