/*
 * Runs the print form dialog over the working list m_settings through the model. The shared
 * setting-list commands call back into UpdateAllData and ShowCurrentSetting. The main dialog binds
 * form, orientation and margins, while the three stacked pages bind their options into the same
 * PrintFormFields, so every exchange goes through UpdateAllData. Header, footer and font are
 * written straight into the selected setting.
 */
#include "PrintFormDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "FontDialog.h"
#include "HeaderDlg.h"
#include "HostServices.h"
#include "PrintCardPage.h"
#include "PrintFrmAddDlg.h"
#include "PrintListPage.h"
#include "PrintTackPage.h"
#include "PrnItemDlg.h"
#include "ProfileStore.h"
#include "QueltData.h"
#include "QueltDoc.h"

IMPLEMENT_DYNAMIC(CPrintFormDlg, TStackedDialog)

BEGIN_MESSAGE_MAP(CPrintFormDlg, TStackedDialog)
ON_CBN_SELCHANGE(kNames, OnSelectSetting)
ON_CBN_SELCHANGE(kForm, OnSelectForm)
ON_BN_CLICKED(kAdd, OnAdd)
ON_BN_CLICKED(kDelete, OnDelete)
ON_BN_CLICKED(kRename, OnRename)
ON_BN_CLICKED(kUp, OnUp)
ON_BN_CLICKED(kDown, OnDown)
ON_BN_CLICKED(kHeader, OnHeader)
ON_BN_CLICKED(kFooter, OnFooter)
ON_BN_CLICKED(kFont, OnFont)
ON_BN_CLICKED(kItems, OnItems)
END_MESSAGE_MAP()

CPrintFormDlg::CPrintFormDlg(CQueltData& data, CWnd* pParent)
    : TStackedDialog(kPlaceholder, 1561, pParent),
      TSettingListCommands(*this, kNames, m_model, m_fields, m_nCurrent),
      m_data(data),
      m_model(m_settings, data.m_property.m_formSet.GetSize()) {}

CPrintFormDlg::~CPrintFormDlg() { DestroyAllPages(); }

BOOL CPrintFormDlg::RunForDocument(CQueltDoc& doc, CWnd* pParent) {
    CQueltData& data = doc.GetData();
    CPrintFormDlg dlg(data, pParent);
    dlg.m_settings = data.m_property.m_printProps;
    dlg.m_nCurrent = data.m_property.m_printPropNo;
    if (dlg.DoModal() != IDOK) return FALSE;
    data.m_property.m_printProps = std::move(dlg.m_settings);
    data.m_property.m_printPropNo = dlg.m_nCurrent;
    data.m_property.m_property = 1;
    doc.SetModifiedFlag(TRUE);
    return TRUE;
}

CPrintProp* CPrintFormDlg::GetSelectedSetting() {
    return m_nCurrent >= 0 && m_nCurrent < m_model.GetCount() ? &m_model.At(m_nCurrent) : nullptr;
}

// Creates the page for an id and keeps its pointer, so UpdateAllData and the card layout list can
// reach it; an unknown id gives no page.
TStackedPage* CPrintFormDlg::CreatePage(int id) {
    switch (id) {
        case 1562:
            return m_pListPage = new CPrintListPage(m_fields, this);
        case 1563:
            return m_pCardPage = new CPrintCardPage(m_fields, this);
        case 1564:
            return m_pTackPage = new CPrintTackPage(*this, this);
        default:
            return nullptr;
    }
}

BOOL CPrintFormDlg::OnInitDialog() {
    TStackedDialog::OnInitDialog();
    CenterWindow();
    // Open may reset m_nCurrent to 0. An empty list closes the dialog at once; an index outside
    // the list is reported, and the first setting is shown instead.
    switch (m_model.Open(m_nCurrent)) {
        case CPrintFormModel::kEmpty:
            AfxMessageBox(SJ("印刷形式エラー１：印刷形式が一つもありません"));
            EndDialog(IDCANCEL);
            return TRUE;
        case CPrintFormModel::kIndexOutOfRange:
            AfxMessageBox(SJ("印刷形式エラー２：印刷形式インデックスが範囲を超えています。"));
            break;
        case CPrintFormModel::kOpened:
            break;
    }
    // Pages are added before any fields are loaded, because UpdateAllData skips pages that have no
    // window yet.
    AddPage(1562);
    AddPage(1564);
    AddPage(1563);
    // The file's layouts are appended in order before the fields are shown. With Load's CardForm +
    // 2 mapping, layout 0 becomes choice 2.
    if (m_pCardPage) {
        auto* layouts = static_cast<CComboBox*>(m_pCardPage->GetDlgItem(CPrintCardPage::kLayout));
        for (const auto& form : m_data.m_property.m_formSet) layouts->AddString(form->m_name);
    }
    FillSettingNames(0);
    ShowCurrentSetting();
    return TRUE;
}

void CPrintFormDlg::ShowCurrentSetting() {
    LoadCurrentSetting();
    UpdateAllData(FALSE);
    ShowFormPage();
    static_cast<CComboBox*>(GetDlgItem(kNames))->SetCurSel(m_nCurrent);
}

void CPrintFormDlg::DoDataExchange(CDataExchange* pDX) {
    TStackedDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kForm, m_fields.form);
    DDX_CBIndex(pDX, kOrientation, m_fields.orientation);
    DDX_Text(pDX, kTop, m_fields.top);
    DDX_Text(pDX, kBottom, m_fields.bottom);
    DDX_Text(pDX, kLeft, m_fields.left);
    DDX_Text(pDX, kRight, m_fields.right);
}

// Exchanges the main dialog first, then each page that exists. The first failed validation stops
// the rest, so a failed save can leave m_fields partly updated.
BOOL CPrintFormDlg::UpdateAllData(BOOL bSaveAndValidate) {
    if (!UpdateData(bSaveAndValidate)) return FALSE;
    for (CDialog* page : {static_cast<CDialog*>(m_pListPage), static_cast<CDialog*>(m_pCardPage),
                          static_cast<CDialog*>(m_pTackPage)})
        if (page && page->m_hWnd && !page->UpdateData(bSaveAndValidate)) return FALSE;
    return TRUE;
}

void CPrintFormDlg::ShowFormPage() {
    // Form 0 is the list page, 1 the label page and 2 the card page; any other value changes no
    // page.
    switch (m_fields.form) {
        case 0:
            ShowPageById(1562);
            break;
        case 1:
            ShowPageById(1564);
            break;
        case 2:
            ShowPageById(1563);
            break;
        default:
            break;
    }
    // A label sheet has no header, footer or page margins of its own.
    const BOOL enable = m_fields.form != 1;
    for (int id : {kHeader, kFooter, kTop, kBottom, kLeft, kRight}) GetDlgItem(id)->EnableWindow(enable);
}

void CPrintFormDlg::OnSelectForm() {
    // Reads every control first so m_fields holds the new form, then writes back so the newly
    // shown page shows the same fields.
    if (!UpdateAllData(TRUE)) return;
    ShowFormPage();
    UpdateAllData(FALSE);
}

void CPrintFormDlg::OnOK() {
    if (KeepSettingsOnOK()) EndDialog(IDOK);
}

void CPrintFormDlg::OnAdd() {
    // Validates and stores the current edits before the add dialog opens, so they are kept when
    // the new setting becomes the selection.
    if (!UpdateAllData(TRUE)) return;
    StoreCurrentSetting();
    CPrintFrmAddDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    ShowAddedSetting(m_model.Add(dlg.m_strName, dlg.m_nForm));
}

void CPrintFormDlg::EditHeaderFooter(BOOL header) {
    // Edits the selected setting directly, not through m_fields; the three strings are left,
    // centre and right, in that order.
    CPrintProp& prop = m_model.At(m_nCurrent);
    CString* texts = header ? prop.Header : prop.Footer;
    CHeaderDlg dlg(this);
    dlg.m_strTitle = header ? SJ("ヘッダの設定") : SJ("フッタの設定");
    dlg.m_strLeft = texts[0];
    dlg.m_strCentre = texts[1];
    dlg.m_strRight = texts[2];
    if (dlg.DoModal() != IDOK) return;
    texts[0] = dlg.m_strLeft;
    texts[1] = dlg.m_strCentre;
    texts[2] = dlg.m_strRight;
}

void CPrintFormDlg::OnFont() {
    CPrintProp& prop = m_model.At(m_nCurrent);
    CProfileStore& profile = GetProfileStore();
    // Settings keep three times the chosen height while Print\FontZoom is on; a FontZoom of 0
    // set by hand is honoured, and the button never changes it.
    const BOOL zoom = profile.GetProfileInt("Print", "FontZoom", 1) != 0;
    // Example with zoom on: a stored height of 36 opens the chooser at 12, and choosing 12 stores
    // 36 again.
    const LOGFONT start = CPrintFormModel::ToLogFont(prop.Font, zoom);
    CFontDialog dlg(&start, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    if (chosen.lfFaceName[0] == 0) return;  // no font to make: the setting keeps its own
    prop.Font = CPrintFormModel::FromLogFont(chosen, zoom);
    // The character set picked in the chooser is dropped, and the setting keeps the one it had.
    prop.Font.charSet = start.lfCharSet;
    // The chosen font is also written to the profile's PFont values, with the height in the
    // setting's zoomed terms.
    profile.WriteProfileString("PFont", "FaceName", prop.Font.faceName);
    profile.WriteProfileInt("PFont", "Size", static_cast<int>(prop.Font.height));
    profile.WriteProfileInt("PFont", "Weight", static_cast<int>(prop.Font.weight));
    profile.WriteProfileInt("PFont", "Italic", prop.Font.italic ? 1 : 0);
    profile.WriteProfileInt("PFont", "Underline", prop.Font.underline ? 1 : 0);
}

void CPrintFormDlg::OnItems() {
    if (!UpdateAllData(TRUE)) return;
    StoreCurrentSetting();
    CPrnItemDlg dlg(this);
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_pProp = &m_model.At(m_nCurrent);
    // Any layout choice past the first entry counts as a layout card for the item dialog; choices
    // 0 and -1 give 0.
    dlg.m_nLayoutCard = m_fields.cardLayout > 0 ? 1 : 0;
    dlg.DoModal();
}
