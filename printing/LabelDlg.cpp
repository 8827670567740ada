#include "LabelDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "HostServices.h"
#include "InputDlg.h"
#include "PrintLabelList.h"
#include "SettingListPrompts.h"

IMPLEMENT_DYNAMIC(CLabelDlg, CDialog)

BEGIN_MESSAGE_MAP(CLabelDlg, CDialog)
ON_CBN_SELCHANGE(kNames, OnSelectSheet)
ON_BN_CLICKED(kAdd, OnAdd)
ON_BN_CLICKED(kDelete, OnDelete)
ON_BN_CLICKED(kRename, OnRename)
ON_BN_CLICKED(kUp, OnUp)
ON_BN_CLICKED(kDown2, OnDown)
END_MESSAGE_MAP()

namespace {
CPrintLabelList& LoadedLabels(CPrintLabelList& labels) {
    labels.Load();
    return labels;
}
}  // namespace

CLabelDlg::CLabelDlg(CPrintLabelList& labels, CWnd* pParent)
    : CDialog(118, pParent), m_model(LoadedLabels(labels).Labels()) {}

BOOL CLabelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_nCurrent = m_model.Valid(m_nCurrent);
    LoadLabelToControls();
    FillLabelList(0);
    UpdateData(FALSE);
    static_cast<CComboBox*>(GetDlgItem(kNames))->SetCurSel(m_nCurrent);
    return TRUE;
}

void CLabelDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Printing divides a sheet by its counts: they stay within 1 to 100.
    DDX_Text(pDX, kAcross, m_fields.across);
    DDV_MinMaxInt(pDX, m_fields.across, 1, 100);
    DDX_Text(pDX, kDown, m_fields.down);
    DDV_MinMaxInt(pDX, m_fields.down, 1, 100);
    DDX_Text(pDX, kXStart, m_fields.xStart);
    DDX_Text(pDX, kYStart, m_fields.yStart);
    DDX_Text(pDX, kCx, m_fields.cx);
    DDX_Text(pDX, kCy, m_fields.cy);
    DDX_Text(pDX, kXSpace, m_fields.xSpace);
    DDX_Text(pDX, kYSpace, m_fields.ySpace);
}

void CLabelDlg::FillLabelList(int index) {
    auto* names = static_cast<CComboBox*>(GetDlgItem(kNames));
    names->SetRedraw(FALSE);
    const int keep = names->GetCurSel();
    names->ResetContent();
    for (int i = 0; i < m_model.GetCount(); ++i) names->AddString(m_model.At(i).Name);
    names->SetCurSel(index >= 0 ? index : keep);
    names->SetRedraw(TRUE);
}

void CLabelDlg::ShowCurrent() {
    FillLabelList(m_nCurrent);
    LoadLabelToControls();
    UpdateData(FALSE);
}

void CLabelDlg::OnSelectSheet() {
    auto* names = static_cast<CComboBox*>(GetDlgItem(kNames));
    const int chosen = names->GetCurSel();
    if (chosen == m_nCurrent) return;
    if (!UpdateData(TRUE)) {
        names->SetCurSel(m_nCurrent);
        return;
    }
    StoreControlsToLabel();
    if (chosen < 0 || chosen >= m_model.GetCount()) return;
    m_nCurrent = chosen;
    LoadLabelToControls();
    UpdateData(FALSE);
}

void CLabelDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    StoreControlsToLabel();
    EndDialog(IDOK);
}

void CLabelDlg::OnAdd() {
    if (!UpdateData(TRUE)) return;
    StoreControlsToLabel();
    CInputDlg input(this);
    input.SetPrompt(SJ("新しい設定名を入力してください"));
    if (input.DoModal() != IDOK) return;
    m_nCurrent = m_model.Add(input.m_strText);
    ShowCurrent();
}

void CLabelDlg::OnRename() {
    if (!UpdateData(TRUE)) return;
    CString name;
    if (!AskSettingName(this, m_model.At(m_nCurrent).Name, name)) return;
    StoreControlsToLabel();
    m_model.At(m_nCurrent).Name = name;
    FillLabelList(m_nCurrent);
    UpdateData(FALSE);
}

void CLabelDlg::OnDelete() {
    if (!ConfirmSettingDelete(m_model.GetCount())) return;
    if (!UpdateData(TRUE)) return;
    m_nCurrent = m_model.Delete(m_nCurrent);
    ShowCurrent();
}

void CLabelDlg::MoveSheet(int delta) {
    if (!UpdateData(TRUE)) return;
    const int other = m_nCurrent + delta;
    if (other < 0 || other >= m_model.GetCount()) return;
    StoreControlsToLabel();
    m_model.Move(m_nCurrent, delta);
    m_nCurrent = other;
    ShowCurrent();
}
