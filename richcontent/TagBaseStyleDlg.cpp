/*
 * Adds the CLASS field and the STYLE button to a tag dialog, and edits the inline style as a copy
 * in the rule editor.
 */
#include "TagBaseStyleDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "StyleEditorLink.h"
#include "TagDialogIds.h"

IMPLEMENT_DYNAMIC(CTagBaseStyleDlg, CTagBaseDlg)

BEGIN_MESSAGE_MAP(CTagBaseStyleDlg, CTagBaseDlg)
ON_BN_CLICKED(tagdlg::kStyle, OnStyle)
END_MESSAGE_MAP()

BOOL CTagBaseStyleDlg::OnInitDialog() {
    // Calls CDialog's OnInitDialog rather than CTagBaseDlg's and repeats its steps here, so the
    // class list is filled before the fields are loaded and shown.
    CDialog::OnInitDialog();
    AddToolTip(tagdlg::kAllAttributes, SJ("このタグの全ての属性を一覧で表示します"));
    AddToolTip(tagdlg::kStyle, SJ("スタイルシートの設定を表示します"));
    AddToolTip(tagdlg::kClass, SJ("スタイルシートのクラスを選択"));
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(tagdlg::kClass)))
        for (int i = 0; i < m_classNames.GetSize(); ++i) list->AddString(m_classNames[i]);
    CenterWindow();
    LoadAttributes();
    UpdateData(FALSE);
    return TRUE;
}

void CTagBaseStyleDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseDlg::DoDataExchange(pDX);
    ExchangeComboText(pDX, tagdlg::kClass, m_style.classText);
}

void CTagBaseStyleDlg::OnStyle() {
    UpdateData(TRUE);
    CStyle style = m_style.style;
    // The tag's style changes only when the editor returns true.
    if (RunStyleEditor(style, TRUE, ActiveDocumentPath(), this)) m_style.style = style;
    UpdateData(FALSE);
}
