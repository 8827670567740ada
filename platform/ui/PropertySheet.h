#pragma once
// CPropertySheet: a dialog of pages on tabs, with the buttons OK, Cancel, Apply (ID_APPLY_NOW,
// enabled while a page is modified) and Help (id 9: ID_HELP goes to the active page). Pages are
// made when first shown. The sheet is as large as its largest page's layout; it may be widened
// and given buttons of its own at run time (their commands reach its message map). It goes to
// the dialog observer with template id 0 once it is shown; pages go there as they are made.
#include <vector>

#include "Dialog.h"

class CPropertyPage;
class QTabWidget;

constexpr UINT ID_APPLY_NOW = 0x3021;

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(LPCTSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr,
                            UINT iSelectPage = 0);
    ~CPropertySheet() override;

    // Pages stay their caller's; they are shown in the order they were added.
    void AddPage(CPropertyPage* pPage);
    // Before the sheet runs or after it closed: the page leaves the sheet. A sheet whose pages
    // are its own members removes them in its destructor, before they go.
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(const CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    // Before the sheet runs: the page it starts with.
    int GetActiveIndex() const;
    // Leaves the active page (when it lets itself be left) and shows the other, making it the
    // first time; FALSE when the active page stays.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCTSTR lpszText);
    // Before the sheet runs: it shows no Apply button.
    void HideApplyButton() { m_bNoApply = true; }

    INT_PTR DoModal() override;
    // The sheet as a child window of a dialog, over the rectangle (the parent's client
    // coordinates; an empty one fills the parent, a frame control, and follows its size): the
    // tabs only, without buttons. The start page is shown at once; the others
    // are made when their tabs are first shown. Tab moves between the parent's controls and the
    // page's.
    BOOL CreateChild(CWnd* pParentWnd, const CRect& rect);
    BOOL OnInitDialog() override;
    // Ctrl+Tab and Ctrl+Page Down show the next page, with Shift or Page Up the one before,
    // wherever the focus is in the sheet. Enter and Escape press the sheet's OK and Cancel, or,
    // in a sheet made as a child, those of the dialog it lies in.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // OK: the active page is left, then every page made applies; the sheet closes.
    void OnOK() override;
    // Cancel: every page made hears of it; the sheet closes.
    void OnCancel() override;
    // Apply: as OK without closing; Apply is disabled again.
    void OnApplyNow();
    void OnHelpButton();

    // Layer internals: Apply follows the pages' modified flags.
    void UpdateApplyButton();

protected:
    BOOL CreateDialogWindow(CWnd* pParentWnd, BOOL modal) override;

    CString m_strCaption;
    UINT m_nStartPage = 0;

private:
    void PutButtonsAfter(CPropertyPage* page);
    void ShowPage(int nPage);
    void OnTabChanged(int index);
    BOOL LeaveActivePage();

    std::vector<CPropertyPage*> m_pages;
    std::vector<QWidget*> m_holders;
    QTabWidget* m_tabs = nullptr;
    int m_active = -1;
    bool m_switching = false;
    bool m_bNoApply = false;

    DECLARE_MESSAGE_MAP()
};
