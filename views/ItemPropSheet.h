#pragma once
// CItemPropSheet: the settings of the items, one item at a time, with buttons beside the pages
// that step through the items. The sheet writes each item it leaves (and the current one at
// Apply and OK) straight into the card data, so its callers copy the card data first and put
// the copy back on Cancel. The list view shows the list, type and edit pages; the card form
// the position, type, edit and colour pages.
#include <initializer_list>

#include "Button.h"
#include "ColorPage.h"
#include "EditPage.h"
#include "ListPage.h"
#include "PositionPage.h"
#include "PropertySheet.h"
#include "TypePage.h"

class CComboBox;
class CDataExchange;
class CQueltData;
class CQueltDoc;
class CQueltView;
class CQueltGridView;

// Sent by a page when the user changed one of the item's own settings.
constexpr UINT kMsgItemPropChanged = 405;

class CItemPropSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CItemPropSheet)
public:
    enum : int { kNextItem = 501, kPrevItem = 502, kFirstItem = 503, kLastItem = 504 };

    explicit CItemPropSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr);
    ~CItemPropSheet() override;

    // List mode (1): list, type and edit pages; card mode (0): position, type, edit, colour.
    void AddPages(int listMode);
    // The current item's settings into the pages.
    void LoadItem();
    // The pages' values into the current item's settings.
    void ApplyToItem();
    void UpdateNavButtons();

    // Set by the caller before the run.
    CQueltData* m_pData = nullptr;
    CQueltDoc* m_pDoc = nullptr;
    CQueltView* m_pFormView = nullptr;
    CQueltGridView* m_pListView = nullptr;
    int m_nItem = 0;
    int m_nListMode = 0;
    // Set by message 405, consumed by the next apply.
    int m_nOwnSettings = 0;

    CPositionPage m_positionPage;
    CTypePage m_typePage;
    CEditPage m_editPage;
    CColorPage m_colorPage;
    CListPage m_listPage;

    // Shared by the pages: a combo's entries, and the exchange of a combo's index that keeps a
    // stored value outside the list when the user chose none.
    static void FillCombo(CWnd& page, int id, std::initializer_list<const char*> texts);
    static void ExchangeChoice(CDataExchange* pDX, int id, int& value);
    // Opens a help topic of the program's help.
    static void ShowHelp(HelpTopic topic);

    BOOL OnInitDialog() override;
    void OnNextItem();
    void OnPrevItem();
    void OnFirstItem();
    void OnLastItem();
    void OnApplyNow();
    LRESULT OnItemPropChanged(WPARAM, LPARAM);
    void OnDestroy();

    DECLARE_MESSAGE_MAP()

private:
    int ItemCount() const;
    // Reads the active page, writes the item and shows another; FALSE when the page keeps
    // values it cannot read.
    bool StepTo(int item);
    const char* PageProfileName() const;

    CButton m_navButtons[4];
};
