#pragma once
// TStackedDialog: a modal dialog holding several child pages in one place of its template (the
// placeholder control), at most one of them shown; the owner decides which. The pages are made
// when added and destroyed with the dialog's window.
#include <memory>
#include <vector>

#include "Dialog.h"

class TStackedDialog;
class TStackedPage;

struct StackedPageEntry {
    int created = 0;
    int shown = 0;
    int id = 0;  // the page's template id
    std::unique_ptr<TStackedPage> page;
    TStackedDialog* owner = nullptr;
};

class TStackedDialog : public CDialog {
    DECLARE_DYNAMIC(TStackedDialog)
public:
    TStackedDialog(int placeholderId, UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~TStackedDialog() override;

    // The owner's page factory: a new page for a page id, or none.
    virtual TStackedPage* CreatePage(int id) = 0;
    // Told after a page was shown (TRUE) or hidden (FALSE).
    virtual void OnPageChanged(int id, BOOL shown) = 0;

    BOOL OnInitDialog() override;

    // Makes a page and places it, hidden; the owner calls it from its own OnInitDialog.
    StackedPageEntry* AddPage(int id);
    // Hides the shown page, then shows the page with the id (none: nothing is shown).
    void ShowPageById(int id);
    void ShowPage(StackedPageEntry* entry);
    void HidePage(StackedPageEntry* entry);
    void HideCurrentPage();
    StackedPageEntry* GetFirstPage() const;
    StackedPageEntry* GetShownPage() const;
    // The page after the shown one; the first after the last or when none is shown.
    StackedPageEntry* GetNextPage() const;
    StackedPageEntry* FindPage(int id) const;
    void ShowFirstPage();
    void ShowNextPage();
    void RemovePage(StackedPageEntry* entry);
    void DestroyPage(StackedPageEntry* entry);
    void DestroyAllPages();
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }

    void OnDestroy();

protected:
    int m_placeholderId;
    std::vector<std::unique_ptr<StackedPageEntry>> m_pages;

    DECLARE_MESSAGE_MAP()
};
