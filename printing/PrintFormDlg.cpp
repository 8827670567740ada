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
#include "SettingListPrompts.h"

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
    AddPage(1562);
    AddPage(1564);
    AddPage(1563);
    if (m_pCardPage) {
        auto* layouts = static_cast<CComboBox*>(m_pCardPage->GetDlgItem(CPrintCardPage::kLayout));
        for (const auto& form : m_data.m_property.m_formSet) layouts->AddString(form->m_name);
    }
    FillSettingList(0);
    ShowCurrent();
    return TRUE;
}

void CPrintFormDlg::ShowCurrent() {
    LoadSettingToControls();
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

BOOL CPrintFormDlg::UpdateAllData(BOOL bSaveAndValidate) {
    if (!UpdateData(bSaveAndValidate)) return FALSE;
    for (CDialog* page : {static_cast<CDialog*>(m_pListPage), static_cast<CDialog*>(m_pCardPage),
                          static_cast<CDialog*>(m_pTackPage)})
        if (page && page->m_hWnd && !page->UpdateData(bSaveAndValidate)) return FALSE;
    return TRUE;
}

void CPrintFormDlg::LoadSettingToControls() { m_fields = m_model.Load(m_nCurrent); }

void CPrintFormDlg::StoreControlsToSetting() { m_model.Store(m_fields, m_nCurrent); }

void CPrintFormDlg::FillSettingList(int index) {
    auto* names = static_cast<CComboBox*>(GetDlgItem(kNames));
    names->SetRedraw(FALSE);
    const int keep = names->GetCurSel();
    names->ResetContent();
    for (int i = 0; i < m_model.GetCount(); ++i) names->AddString(m_model.At(i).Name);
    names->SetCurSel(index >= 0 ? index : keep);
    names->SetRedraw(TRUE);
}

void CPrintFormDlg::ShowFormPage() {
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

void CPrintFormDlg::OnSelectSetting() {
    auto* names = static_cast<CComboBox*>(GetDlgItem(kNames));
    const int chosen = names->GetCurSel();
    if (chosen == m_nCurrent) return;
    if (!UpdateAllData(TRUE)) {
        names->SetCurSel(m_nCurrent);
        return;
    }
    StoreControlsToSetting();
    if (chosen < 0 || chosen >= m_model.GetCount()) return;
    m_nCurrent = chosen;
    ShowCurrent();
}

void CPrintFormDlg::OnSelectForm() {
    if (!UpdateAllData(TRUE)) return;
    ShowFormPage();
    UpdateAllData(FALSE);
}

void CPrintFormDlg::OnOK() {
    if (!UpdateAllData(TRUE)) return;
    StoreControlsToSetting();
    EndDialog(IDOK);
}

void CPrintFormDlg::OnAdd() {
    if (!UpdateAllData(TRUE)) return;
    StoreControlsToSetting();
    CPrintFrmAddDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    m_nCurrent = m_model.Add(dlg.m_strName, dlg.m_nForm);
    FillSettingList(m_nCurrent);
    ShowCurrent();
}

void CPrintFormDlg::OnRename() {
    if (!UpdateAllData(TRUE)) return;
    CString name;
    if (!AskSettingName(this, m_model.At(m_nCurrent).Name, name)) return;
    StoreControlsToSetting();
    m_model.At(m_nCurrent).Name = name;
    FillSettingList(m_nCurrent);
    UpdateAllData(FALSE);
}

void CPrintFormDlg::OnDelete() {
    if (!ConfirmSettingDelete(m_model.GetCount())) return;
    if (!UpdateAllData(TRUE)) return;
    m_nCurrent = m_model.Delete(m_nCurrent);
    FillSettingList(m_nCurrent);
    ShowCurrent();
}

void CPrintFormDlg::MoveSetting(int delta) {
    if (!UpdateAllData(TRUE)) return;
    const int other = m_nCurrent + delta;
    if (other < 0 || other >= m_model.GetCount()) return;
    StoreControlsToSetting();
    m_model.Move(m_nCurrent, delta);
    m_nCurrent = other;
    FillSettingList(m_nCurrent);
    LoadSettingToControls();
    UpdateAllData(FALSE);
}

void CPrintFormDlg::EditHeaderFooter(BOOL header) {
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
    const LOGFONT start = CPrintFormModel::ToLogFont(prop.Font, zoom);
    CFontDialog dlg(&start, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    if (chosen.lfFaceName[0] == 0) return;  // no font to make: the setting keeps its own
    prop.Font = CPrintFormModel::FromLogFont(chosen, zoom);
    prop.Font.charSet = start.lfCharSet;
    profile.WriteProfileString("PFont", "FaceName", prop.Font.faceName);
    profile.WriteProfileInt("PFont", "Size", static_cast<int>(prop.Font.height));
    profile.WriteProfileInt("PFont", "Weight", static_cast<int>(prop.Font.weight));
    profile.WriteProfileInt("PFont", "Italic", prop.Font.italic ? 1 : 0);
    profile.WriteProfileInt("PFont", "Underline", prop.Font.underline ? 1 : 0);
}

void CPrintFormDlg::OnItems() {
    if (!UpdateAllData(TRUE)) return;
    StoreControlsToSetting();
    CPrnItemDlg dlg(this);
    dlg.m_pHeader = &m_data.m_header;
    dlg.m_pProp = &m_model.At(m_nCurrent);
    dlg.m_nLayoutCard = m_fields.cardLayout > 0 ? 1 : 0;
    dlg.DoModal();
}
