#pragma once
// CPrintFormDlg: the print form dialog (1561, "印刷形式") on a working copy of a file's print
// settings: the selected setting's name, form, margins, orientation, header, footer, font and
// items on the dialog, the form's own options on a page stacked in place 370 (list 1562, label
// 1564, card 1563). Buttons add, delete, rename and move settings. The caller takes the list back
// on OK; after Cancel the file's settings are as they were.
#include <memory>

#include "OwningArray.h"
#include "PrintFormModel.h"
#include "PrintProp.h"
#include "SettingListCommands.h"
#include "StackedDialog.h"

class CPrintCardPage;
class CPrintListPage;
class CPrintTackPage;
class CQueltData;
class CQueltDoc;

class CPrintFormDlg : public TStackedDialog, private TSettingListCommands<CPrintFormModel, PrintFormFields> {
    DECLARE_DYNAMIC(CPrintFormDlg)
public:
    enum : int {
        kPlaceholder = 370, kNames = 246, kForm = 196, kOrientation = 247, kTop = 168, kBottom = 169,
        kLeft = 166, kRight = 167, kHeader = 253, kFooter = 254, kFont = 165, kItems = 155, kAdd = 170,
        kDelete = 171, kRename = 172, kUp = 248, kDown = 249
    };

    explicit CPrintFormDlg(CQueltData& data, CWnd* pParent = nullptr);
    ~CPrintFormDlg() override;

    // The working list and the selected index: set before the run, read after OK.
    OwningArray<CPrintProp> m_settings;
    int m_nCurrent = -1;

    // Command ID_FILE_PRINT_FORM of both views: the dialog on a copy of the document's print settings; on
    // OK the document takes them and is modified. TRUE after OK.
    static BOOL RunForDocument(CQueltDoc& doc, CWnd* pParent);

    CPrintProp* GetSelectedSetting();

    TStackedPage* CreatePage(int id) override;
    void OnPageChanged(int, BOOL) override {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void ShowFormPage();
    BOOL UpdateAllData(BOOL bSaveAndValidate);

    void OnSelectSetting() { SelectSetting(); }
    void OnSelectForm();
    void OnAdd();
    void OnDelete() { DeleteSetting(); }
    void OnRename() { RenameSetting(); }
    void OnUp() { MoveSetting(-1); }
    void OnDown() { MoveSetting(1); }
    void OnHeader() { EditHeaderFooter(TRUE); }
    void OnFooter() { EditHeaderFooter(FALSE); }
    void OnFont();
    void OnItems();

private:
    CQueltData& m_data;
    CPrintFormModel m_model;
    PrintFormFields m_fields;
    CPrintListPage* m_pListPage = nullptr;
    CPrintCardPage* m_pCardPage = nullptr;
    CPrintTackPage* m_pTackPage = nullptr;

    void EditHeaderFooter(BOOL header);
    BOOL ExchangeSettingData(BOOL save) override { return UpdateAllData(save); }
    // Shows the setting at the current index afresh, its form's page and all.
    void ShowCurrentSetting() override;

    DECLARE_MESSAGE_MAP()
};
