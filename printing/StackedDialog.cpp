/*
 * A dialog whose pages are stacked inside one placeholder control, with at most one page shown at
 * a time. Each StackedPageEntry owns its page window. AddPage creates pages through the subclass's
 * CreatePage. ShowPageById hides the shown page before showing the wanted one, running the pages'
 * activation hooks and OnPageChanged. Pages are destroyed in OnDestroy; the destructor's later
 * call then finds the list empty.
 */
#include "StackedDialog.h"

#include <algorithm>

#include "StackedPage.h"

IMPLEMENT_DYNAMIC(TStackedDialog, CDialog)

BEGIN_MESSAGE_MAP(TStackedDialog, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

TStackedDialog::TStackedDialog(int placeholderId, UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_placeholderId(placeholderId) {}

// This covers a dialog object that is destroyed without its window going through OnDestroy.
TStackedDialog::~TStackedDialog() { DestroyAllPages(); }

BOOL TStackedDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    return TRUE;
}

StackedPageEntry* TStackedDialog::AddPage(int id) {
    auto entry = std::make_unique<StackedPageEntry>();
    entry->id = id;
    entry->owner = this;
    StackedPageEntry* e = entry.get();
    m_pages.push_back(std::move(entry));
    // CreatePage may return null. The entry is kept anyway with created 0, so its id stays listed
    // but showing, hiding and destroying skip it.
    e->page.reset(CreatePage(id));
    if (!e->page) return e;
    // The page goes at the placeholder's top-left, inside it, so it moves with the layout.
    CWnd* place = GetDlgItem(m_placeholderId);
    // The placeholder becomes the page's parent, so the page sits inside it. Without a
    // placeholder, the dialog itself is the parent.
    if (!e->page->Create(static_cast<UINT>(id), place ? place : this)) {
        e->page.reset();
        return e;
    }
    e->page->EnableWindow(TRUE);
    e->page->OnPageCreated();
    e->created = 1;
    return e;
}

void TStackedDialog::ShowPage(StackedPageEntry* entry) {
    // The page is shown and painted at once, then told it is active, and only then does the dialog
    // hear of the change.
    if (!entry || !entry->created) return;
    entry->page->ShowWindow(SW_SHOWNORMAL);
    entry->page->Invalidate(TRUE);
    entry->page->UpdateWindow();
    entry->page->OnActivatePage();
    entry->shown = 1;
    OnPageChanged(entry->id, TRUE);
}

void TStackedDialog::HidePage(StackedPageEntry* entry) {
    if (!entry || !entry->created) return;
    // The page is told it is inactive before it is hidden.
    entry->page->OnDeactivatePage();
    entry->page->ShowWindow(SW_HIDE);
    entry->shown = 0;
    OnPageChanged(entry->id, FALSE);
}

void TStackedDialog::ShowPageById(int id) {
    StackedPageEntry* shown = nullptr;
    StackedPageEntry* wanted = nullptr;
    for (const auto& e : m_pages) {
        if (!shown && e->shown) shown = e.get();
        if (!wanted && e->id == id) wanted = e.get();
    }
    // Asking for the page already shown hides it and shows it again, so both its deactivate and
    // activate hooks run. An unknown id hides the shown page and shows none.
    if (shown) HidePage(shown);
    if (wanted) ShowPage(wanted);
}

void TStackedDialog::HideCurrentPage() {
    if (StackedPageEntry* e = GetShownPage()) HidePage(e);
}

StackedPageEntry* TStackedDialog::GetFirstPage() const { return m_pages.empty() ? nullptr : m_pages.front().get(); }

StackedPageEntry* TStackedDialog::GetShownPage() const {
    for (const auto& e : m_pages)
        if (e->shown) return e.get();
    return nullptr;
}

StackedPageEntry* TStackedDialog::GetNextPage() const {
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->shown) return i + 1 < m_pages.size() ? m_pages[i + 1].get() : GetFirstPage();
    return GetFirstPage();
}

StackedPageEntry* TStackedDialog::FindPage(int id) const {
    for (const auto& e : m_pages)
        if (e->id == id) return e.get();
    return nullptr;
}

void TStackedDialog::ShowFirstPage() {
    if (StackedPageEntry* e = GetFirstPage()) ShowPageById(e->id);
}

void TStackedDialog::ShowNextPage() {
    if (StackedPageEntry* e = GetNextPage()) ShowPageById(e->id);
}

void TStackedDialog::RemovePage(StackedPageEntry* entry) {
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [entry](const auto& e) { return e.get() == entry; });
    if (it == m_pages.end()) return;
    DestroyPage(entry);
    m_pages.erase(it);
}

void TStackedDialog::DestroyPage(StackedPageEntry* entry) {
    if (!entry || !entry->created) return;
    // The flags are cleared first, so the entry counts as neither created nor shown while the
    // hooks run.
    entry->created = 0;
    entry->shown = 0;
    entry->page->OnDeactivatePage();
    entry->page->OnPageDestroying();
    entry->page->DestroyWindow();
    entry->page.reset();
}

void TStackedDialog::DestroyAllPages() {
    // Every entry is destroyed and then the list is cleared, so a second call finds nothing to do.
    for (const auto& e : m_pages) DestroyPage(e.get());
    m_pages.clear();
}

void TStackedDialog::OnDestroy() {
    // The pages are destroyed before the base handler runs, while the dialog window still exists.
    DestroyAllPages();
    CDialog::OnDestroy();
}
