#pragma once
// CLabelDlg: the program's label sheets (dialog 118, "タックシール印刷の設定"): the selected
// sheet's labels across and down, starts, sizes and gaps, and buttons that add, delete, rename
// and move sheets. It edits the list in place; the caller writes it to its file afterwards.
#include "Dialog.h"
#include "LabelSheetModel.h"
#include "SettingListCommands.h"

class CPrintLabelList;

class CLabelDlg : public CDialog, private TSettingListCommands<CLabelSheetModel, LabelSheetFields> {
    DECLARE_DYNAMIC(CLabelDlg)
public:
    enum : int {
        kNames = 246, kAcross = 175, kDown = 177, kXStart = 201, kYStart = 202, kCx = 172, kCy = 176,
        kXSpace = 173, kYSpace = 174, kAdd = 170, kDelete = 171, kRename = 178, kUp = 248, kDown2 = 249
    };

    // Loads the list when it is still empty (one sheet "標準" when there is no file).
    explicit CLabelDlg(CPrintLabelList& labels, CWnd* pParent = nullptr);

    // The selected sheet: set before the run, read after OK.
    int m_nCurrent = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSelectSheet() { SelectSetting(); }
    void OnAdd();
    void OnDelete() { DeleteSetting(); }
    void OnRename() { RenameSetting(); }
    void OnUp() { MoveSetting(-1); }
    void OnDown() { MoveSetting(1); }

private:
    CLabelSheetModel m_model;
    LabelSheetFields m_fields;

    BOOL ExchangeSettingData(BOOL save) override { return UpdateData(save); }

    DECLARE_MESSAGE_MAP()
};
