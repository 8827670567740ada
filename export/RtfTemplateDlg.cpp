/*
 * Edits the template and output paths and the action after output, for one card. The constructor
 * takes each path from the card's value of the item marked for it, else from the profile; the item
 * buttons set those marks on the header at once and copy the chosen item's value into the control.
 * OK reads the controls back and stores all three settings in the profile; TemplateFromItem and
 * OutputFromItem compare a path with the marked item's current value.
 */
#include "RtfTemplateDlg.h"

#include "Codec932.h"
#include "DataExchange.h"
#include "ExportCommands.h"
#include "FileDialogEx.h"
#include "ItemDialog.h"
#include "ProfileStore.h"
#include "QueltData.h"

IMPLEMENT_DYNAMIC(CRtfTemplateDlg, CDialog)

BEGIN_MESSAGE_MAP(CRtfTemplateDlg, CDialog)
ON_BN_CLICKED(CRtfTemplateDlg::kBrowseTemplate, OnBrowseTemplate)
ON_BN_CLICKED(CRtfTemplateDlg::kBrowseOutput, OnBrowseOutput)
ON_BN_CLICKED(CRtfTemplateDlg::kTemplateItem, OnTemplateItem)
ON_BN_CLICKED(CRtfTemplateDlg::kOutputItem, OnOutputItem)
END_MESSAGE_MAP()

namespace {
const char kRtfFilter[] = "rtfﾌｧｲﾙ(*.rtf) |*.rtf| 全てのﾌｧｲﾙ(*.*) |*.*||";
}  // namespace

CRtfTemplateDlg::CRtfTemplateDlg(CQueltData* data, int currentCard, CWnd* pParent)
    : CDialog(IDD, pParent), m_pData(data), m_nCard(currentCard) {
    CProfileStore& profile = GetProfileStore();
    const int templateItem = data->m_header.FindRtfTemplateItem();
    const int outputItem = data->m_header.FindRtfOutputItem();
    // A marked item wins over the profile even when its value on this card is empty.
    m_strTemplate = templateItem >= 0 ? ItemValue(templateItem)
                                      : profile.GetProfileString("RtfTemplate", "TemplateFile", "");
    m_strOutput = outputItem >= 0 ? ItemValue(outputItem) : profile.GetProfileString("RtfTemplate", "OutFile", "");
    m_nAfter = profile.GetProfileInt("RtfTemplate", "Preview", 0);
    // A stored action outside 0 to 2 falls back to 0, so the combo box index stays in range.
    if (m_nAfter < 0 || m_nAfter > 2) m_nAfter = 0;
}

CString CRtfTemplateDlg::ItemValue(int item) const {
    // Empty for no item, a card index outside the displayed cards, or an item past the card's
    // values.
    if (item < 0 || m_nCard < 0 || m_nCard >= m_pData->DisplayCardCount()) return CString();
    const Quelt* card = m_pData->CardAt(m_nCard);
    return item < card->GetCount() ? CString(card->ValueView(item)) : CString();
}

bool CRtfTemplateDlg::TemplateFromItem() const {
    const int item = m_pData->m_header.FindRtfTemplateItem();
    // Compares text, so a path typed exactly as the item's value also counts as from the item.
    return item >= 0 && m_strTemplate == ItemValue(item);
}

bool CRtfTemplateDlg::OutputFromItem() const {
    const int item = m_pData->m_header.FindRtfOutputItem();
    return item >= 0 && m_strOutput == ItemValue(item);
}

BOOL CRtfTemplateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CRtfTemplateDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTemplate, m_strTemplate);
    DDX_Text(pDX, kOutput, m_strOutput);
    DDX_CBIndex(pDX, kAfter, m_nAfter);
}

void CRtfTemplateDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    CProfileStore& profile = GetProfileStore();
    // Written even when a path came from an item, so the profile then holds that card's value.
    profile.WriteProfileString("RtfTemplate", "TemplateFile", m_strTemplate);
    profile.WriteProfileString("RtfTemplate", "OutFile", m_strOutput);
    profile.WriteProfileInt("RtfTemplate", "Preview", m_nAfter);
    EndDialog(IDOK);
}

void CRtfTemplateDlg::OnBrowseTemplate() {
    const CString filter = CStringFromUtf8(kRtfFilter);
    // TRUE makes it an open-file dialog; title must live until DoModal returns, as lpstrTitle
    // points into it.
    CFileDialogEx dlg(TRUE, "rtf", "*.rtf", OFN_HIDEREADONLY, filter, this);
    const CString title = SJ("テンプレートRTFファイル名");
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() == IDOK) SetDlgItemText(kTemplate, dlg.GetPathName());
}

void CRtfTemplateDlg::OnBrowseOutput() {
    const CString path = CExportCommands::AskSaveFile("rtf", "*.rtf", kRtfFilter, "出力RTFファイル名", this);
    if (!path.IsEmpty()) SetDlgItemText(kOutput, path);
}

BOOL CRtfTemplateDlg::ChooseItem(int marked, int& chosen) {
    CItemDialog dlg(this);
    dlg.m_pHeader = &m_pData->m_header;
    dlg.m_bOfferNone = 1;
    dlg.m_nIndex = marked;
    if (dlg.DoModal() != IDOK) return FALSE;
    chosen = dlg.m_nIndex;
    // Only a different choice counts as a change; OK on the same item leaves the flag as it was.
    if (chosen != marked) m_bMarksChanged = TRUE;
    return TRUE;
}

void CRtfTemplateDlg::OnTemplateItem() {
    int chosen = -1;
    if (!ChooseItem(m_pData->m_header.FindRtfTemplateItem(), chosen)) return;
    // Set before the dialog's result is known; -1 clears the mark and leaves the path control as
    // it is.
    m_pData->m_header.SetRtfTemplateItem(chosen);
    if (chosen >= 0) SetDlgItemText(kTemplate, ItemValue(chosen));
}

void CRtfTemplateDlg::OnOutputItem() {
    int chosen = -1;
    if (!ChooseItem(m_pData->m_header.FindRtfOutputItem(), chosen)) return;
    m_pData->m_header.SetRtfOutputItem(chosen);
    if (chosen >= 0) SetDlgItemText(kOutput, ItemValue(chosen));
}
