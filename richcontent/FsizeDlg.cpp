/*
 * The heading dialog moves its level, alignment and style fields between the tag and the controls.
 * It refills the class list with the names for the chosen level whenever the level changes. The
 * class field is hidden but its text still passes through the exchange, so a CLASS value survives
 * editing.
 */
#include "FsizeDlg.h"

#include "ComboBox.h"
#include "StyleEditorLink.h"
#include "TagDialogIds.h"

BEGIN_MESSAGE_MAP(CFsizeDlg, CTagBaseDlg)
ON_CONTROL_RANGE(BN_CLICKED, tagdlg::kLevel1, tagdlg::kLevel1 + 5, OnLevel)
ON_CONTROL_RANGE(BN_DOUBLECLICKED, tagdlg::kLevel1, tagdlg::kLevel1 + 5, OnLevelDoubleClick)
ON_BN_CLICKED(tagdlg::kStyle, OnStyle)
END_MESSAGE_MAP()

CFsizeDlg::CFsizeDlg() : CTagBaseDlg(tagdlg::kHeadingDlg, nullptr) {
    m_nHelpTopic = HelpTopic::TagHeading;
}

BOOL CFsizeDlg::OnInitDialog() {
    CTagBaseDlg::OnInitDialog();
    HideClassField();
    // Filled before the push, so the class text the push sets is not lost in the refill.
    FillClassList();
    UpdateData(FALSE);
    return TRUE;
}

void CFsizeDlg::LoadAttributes() {
    m_fields.Load(m_tag);
    m_style.Load(m_tag);
}

void CFsizeDlg::StoreAttributes() {
    m_fields.Store(m_tag);
    m_style.Store(m_tag);
}

void CFsizeDlg::DoDataExchange(CDataExchange* pDX) {
    CTagBaseDlg::DoDataExchange(pDX);
    DDX_Radio(pDX, tagdlg::kLevel1, m_fields.level);
    DDX_CBIndex(pDX, tagdlg::kAlign, m_fields.align);
    ExchangeComboText(pDX, tagdlg::kClass, m_style.classText);
}

void CFsizeDlg::FillClassList() {
    auto* list = static_cast<CComboBox*>(GetDlgItem(tagdlg::kClass));
    if (!list) return;
    // Saved because ResetContent would also clear the combo's text; it is put back after the
    // refill.
    const CString text = m_style.classText;
    list->ResetContent();
    // The level must be 0 to 5 to index the six per-level lists; any other level, or no lists,
    // gives an empty list.
    if (m_classNames && m_fields.level >= 0 && m_fields.level < 6) {
        const CStringArray& names = m_classNames[m_fields.level];
        for (int i = 0; i < names.GetSize(); ++i) list->AddString(names[i]);
    }
    list->SetWindowText(text);
}

void CFsizeDlg::OnLevel(UINT) {
    // Reading first gives the newly clicked level.
    UpdateData(TRUE);
    FillClassList();
    UpdateData(FALSE);
}

// A double click on a level confirms the dialog with that level.
void CFsizeDlg::OnLevelDoubleClick(UINT) { OnOK(); }

void CFsizeDlg::OnStyle() {
    UpdateData(TRUE);
    CStyle style = m_style.style;
    // The editor works on a copy, and only a confirmed edit replaces the stored style.
    if (RunStyleEditor(style, FALSE, ActiveDocumentPath(), this)) m_style.style = style;
    UpdateData(FALSE);
}
