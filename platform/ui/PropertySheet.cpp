#include "PropertySheet.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "Button.h"
#include "Codec932.h"
#include "DialogTemplate.h"
#include "DialogWidget.h"
#include "GdiData.h"
#include "PropertyPage.h"
#include "QtText.h"
#include "StandardIds.h"
#include "VirtualKeys.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_COMMAND(IDHELP, OnHelpButton)
END_MESSAGE_MAP()

namespace {
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// One tab per page, each holding an empty holder that the page's window is made in when the tab
// is first shown, titled by the page's template. Gives the largest page layout with its margins.
QSize AddPageTabs(QTabWidget* tabs, const std::vector<CPropertyPage*>& pages,
                  std::vector<QWidget*>& holders) {
    holders.clear();
    QSize largest(120, 60);
    for (CPropertyPage* page : pages) {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        QString title;
        QWidget* probe = new QWidget;
        const DialogTemplate t = LoadDialogTemplate(page->m_nIDTemplate, probe);
        if (t.form) {
            largest = largest.expandedTo(t.form->sizeHint() + QSize(2 * kMargin, 2 * kMargin));
            title = t.title;
        }
        delete probe;
        tabs->addTab(holder, ToWindowText(title));
        holders.push_back(holder);
    }
    return largest;
}
}  // namespace

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CDialog(0, pParentWnd),
      m_strCaption(pszCaption ? pszCaption : ""),
      m_nStartPage(iSelectPage) {
    m_nIDHelp = 0;
}

CPropertySheet::~CPropertySheet() {
    if (m_hWnd) DestroyWindow();
    for (CPropertyPage* page : m_pages) page->Attach(nullptr);
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    if (!pPage) return;
    pPage->Attach(this);
    m_pages.push_back(pPage);
}

void CPropertySheet::RemovePage(int nPage) {
    CPropertyPage* page = GetPage(nPage);
    if (!page || m_hWnd) return;
    page->Attach(nullptr);
    m_pages.erase(m_pages.begin() + nPage);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const {
    const auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return GetPage(m_hWnd ? m_active : static_cast<int>(m_nStartPage));
}

int CPropertySheet::GetActiveIndex() const {
    return m_hWnd ? m_active : static_cast<int>(m_nStartPage);
}

void CPropertySheet::SetTitle(LPCTSTR lpszText) {
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd) SetWindowText(m_strCaption);
}

BOOL CPropertySheet::CreateDialogWindow(CWnd* pParentWnd, BOOL) {
    // Over the window it belongs to, as a dialog is, and centred on it as it is shown.
    auto* dlg = new DialogWidget(ModalOwnerWindow(pParentWnd));
    dlg->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dlg->setFont(DefaultGuiFont()->font);
    // The pages' tabs, as large as the largest page's layout. No layout manages the sheet, so
    // that a widened sheet keeps its tabs and buttons where they are.
    m_tabs = new QTabWidget(dlg);
    const QSize largest = AddPageTabs(m_tabs, m_pages, m_holders);
    for (QWidget* holder : m_holders) holder->setMinimumSize(largest);
    // The tabs' own size hint does not count their pages' minimum: the bar, the pane and its
    // frame.
    const QSize bar = m_tabs->tabBar()->sizeHint();
    m_tabs->resize(std::max(largest.width() + 4, bar.width()), largest.height() + bar.height() + 4);
    m_tabs->move(kMargin, kMargin);
    const QSize tabs = m_tabs->size();

    auto* st = new WndState(dlg, 0, WndKind::Dialog);
    st->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    st->text = m_strCaption;
    st->background = RGB(0xF0, 0xF0, 0xF0);
    st->permanent = this;
    m_hWnd = HandleOf(dlg);
    HookWidget(st);
    dlg->setWindowTitle(ToWindowText(m_strCaption));

    // The buttons, right-aligned below the tabs.
    const struct {
        int id;
        const char* text;
    } buttons[] = {
        {IDOK, "OK"}, {IDCANCEL, "キャンセル"}, {ID_APPLY_NOW, "適用(&A)"}, {IDHELP, "ヘルプ"}};
    const int top = kMargin + tabs.height() + kMargin;
    // Made from left to right, so that Tab goes through them in the order they stand.
    const int shown = static_cast<int>(std::size(buttons)) - (m_bNoApply ? 1 : 0);
    int x = kMargin + tabs.width() - shown * kButtonWidth - (shown - 1) * kButtonGap;
    for (const auto& button : buttons) {
        if (m_bNoApply && button.id == ID_APPLY_NOW) continue;
        auto* b = new QPushButton(QString::fromUtf8(button.text), dlg);
        b->setProperty("ctrlId", button.id);
        b->setAutoDefault(false);
        b->setDefault(button.id == IDOK);
        b->setGeometry(x, top, kButtonWidth, kButtonHeight);
        x += kButtonWidth + kButtonGap;
    }
    RegisterDialogControls(dlg);
    m_defId = IDOK;
    dlg->resize(kMargin + tabs.width() + kMargin, top + kButtonHeight + kMargin);
    QObject::connect(m_tabs, &QTabWidget::currentChanged, dlg,
                     [this](int index) { OnTabChanged(index); });
    return TRUE;
}

BOOL CPropertySheet::CreateChild(CWnd* pParentWnd, const CRect& rect) {
    QWidget* parent = pParentWnd ? pParentWnd->GetWidget() : nullptr;
    if (!parent || m_hWnd) return FALSE;
    auto* host = new QWidget(parent);
    if (rect.IsRectEmpty()) {
        // An empty rectangle: the sheet fills the parent and follows its size.
        QLayout* fill = parent->layout() ? parent->layout() : new QVBoxLayout(parent);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(host);
    } else {
        host->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(host);
    layout->addWidget(m_tabs);
    for (CPropertyPage* page : m_pages) page->Attach(this);
    AddPageTabs(m_tabs, m_pages, m_holders);
    auto* st = new WndState(host, 0, WndKind::Dialog);
    st->style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    st->exStyle = WS_EX_CONTROLPARENT;
    st->background = RGB(0xF0, 0xF0, 0xF0);
    st->permanent = this;
    m_hWnd = HandleOf(host);
    HookWidget(st);
    m_active = -1;
    QObject::connect(m_tabs, &QTabWidget::currentChanged, host,
                     [this](int index) { OnTabChanged(index); });
    host->show();
    const int start = m_nStartPage < m_pages.size() ? static_cast<int>(m_nStartPage) : 0;
    if (!m_pages.empty()) ShowPage(start);
    return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
    m_active = -1;
    for (CPropertyPage* page : m_pages) page->Attach(this);
    return CDialog::DoModal();
}

BOOL CPropertySheet::OnInitDialog() {
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
    if (CWnd* help = GetDlgItem(IDHELP)) help->EnableWindow(!m_pages.empty());
    const int start = m_nStartPage < m_pages.size() ? static_cast<int>(m_nStartPage) : 0;
    if (!m_pages.empty()) ShowPage(start);
    return TRUE;
}

void CPropertySheet::PutButtonsAfter(CPropertyPage* page) {
    // A page is made after the sheet's buttons; in the focus order it comes before them, so that
    // the focus starts on its first control (not on a button Enter would press) and Tab goes
    // from its controls to OK, Cancel, Apply and Help.
    QWidget* pageWidget = page->GetWidget();
    QWidget* dlg = GetWidget();
    if (!pageWidget || !dlg) return;
    QWidget* last = pageWidget;
    for (QWidget* w = pageWidget->nextInFocusChain(); w && pageWidget->isAncestorOf(w); w = w->nextInFocusChain())
        last = w;
    static const int order[] = {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW), IDHELP};
    for (int id : order) {
        for (QPushButton* b : dlg->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (b->property("ctrlId").toInt() != id) continue;
            QWidget::setTabOrder(last, b);
            last = b;
        }
    }
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && !m_pages.empty()) {
        const UINT vk = static_cast<UINT>(pMsg->wParam);
        const bool back = vk == VK_PRIOR || (vk == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000));
        if (vk == VK_TAB || vk == VK_NEXT || vk == VK_PRIOR) {
            const int n = static_cast<int>(m_pages.size());
            SetActivePage(((m_active < 0 ? 0 : m_active) + (back ? n - 1 : 1)) % n);
            return TRUE;
        }
    }
    // A sheet inside a dialog is one of its controls: Enter and Escape go on to the dialog's
    // default and cancel buttons, never ending the sheet on its own.
    if (GetStyle() & WS_CHILD) return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CPropertySheet::ShowPage(int nPage) {
    CPropertyPage* page = GetPage(nPage);
    if (!page || !m_tabs) return;
    m_switching = true;
    m_tabs->setCurrentIndex(nPage);
    m_switching = false;
    m_active = nPage;
    const bool made = page->m_hWnd != nullptr;
    if (!made && !page->CreatePage(m_holders[static_cast<size_t>(nPage)])) return;
    if (!made && !(GetStyle() & WS_CHILD)) PutButtonsAfter(page);
    page->OnSetActive();
    if (!made && page->m_hWnd) NotifyDialogObserver(page->m_nIDTemplate, *page);
}

BOOL CPropertySheet::LeaveActivePage() {
    CPropertyPage* page = GetPage(m_active);
    return !page || !page->m_hWnd || page->OnKillActive();
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (!GetPage(nPage)) return FALSE;
    if (!m_hWnd) {
        m_nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    if (nPage == m_active) return TRUE;
    if (!LeaveActivePage()) return FALSE;
    ShowPage(nPage);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) {
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::OnTabChanged(int index) {
    if (m_switching || index == m_active) return;
    // The user chose a tab: the page being left may refuse; then its tab comes back.
    if (!LeaveActivePage()) {
        m_switching = true;
        m_tabs->setCurrentIndex(m_active);
        m_switching = false;
        return;
    }
    ShowPage(index);
}

void CPropertySheet::OnOK() {
    if (!LeaveActivePage()) return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnApply()) {
            SetActivePage(page);
            return;
        }
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow() {
    if (!LeaveActivePage()) return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnApply()) {
            SetActivePage(page);
            return;
        }
    for (CPropertyPage* page : m_pages) page->SetModified(FALSE);
}

void CPropertySheet::OnHelpButton() {
    if (CPropertyPage* page = GetPage(m_active))
        if (page->m_hWnd) page->SendMessage(WM_COMMAND, ID_HELP, 0);
}

void CPropertySheet::UpdateApplyButton() {
    CWnd* apply = m_hWnd ? GetDlgItem(ID_APPLY_NOW) : nullptr;
    if (!apply) return;
    const bool modified = std::any_of(m_pages.begin(), m_pages.end(),
                                      [](const CPropertyPage* p) { return p->IsModified(); });
    apply->EnableWindow(modified);
}
