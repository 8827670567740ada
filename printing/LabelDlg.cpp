/*
 * Runs the label sheet dialog over a model that edits the caller's sheet vector in place. The
 * shared setting-list commands handle selecting, deleting, renaming and moving sheets. This file
 * binds the counts, starts, sizes and gaps, and adds sheets by name.
 */
#include "LabelDlg.h"

#include "Codec932.h"
#include "ComboBox.h"
#include "InputDlg.h"
#include "PrintLabelList.h"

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
// Lets the list load inside the member initialiser, so the model is bound to the vector only after
// loading.
CPrintLabelList& LoadedLabels(CPrintLabelList& labels) {
    labels.Load();
    return labels;
}
}  // namespace

CLabelDlg::CLabelDlg(CPrintLabelList& labels, CWnd* pParent)
    : CDialog(118, pParent),
      TSettingListCommands(*this, kNames, m_model, m_fields, m_nCurrent),
      m_model(LoadedLabels(labels).Labels()) {}

BOOL CLabelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    // A preset selection outside the list falls back to the first sheet before its fields are
    // loaded.
    m_nCurrent = m_model.Valid(m_nCurrent);
    LoadCurrentSetting();
    FillSettingNames(0);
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

void CLabelDlg::OnOK() {
    if (KeepSettingsOnOK()) EndDialog(IDOK);
}

void CLabelDlg::OnAdd() {
    // The shown fields are validated and stored into the current sheet before the name prompt, so
    // those edits survive the switch to the new sheet; a failed check stops the add.
    if (!UpdateData(TRUE)) return;
    StoreCurrentSetting();
    CInputDlg input(this);
    input.SetPrompt(SJ("新しい設定名を入力してください"));
    if (input.DoModal() != IDOK) return;
    ShowAddedSetting(m_model.Add(input.m_strText));
}
