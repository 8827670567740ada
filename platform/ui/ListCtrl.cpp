#include "ListCtrl.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "QtText.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {
QTreeWidget* Tree(const CListCtrl* c) { return qobject_cast<QTreeWidget*>(c->GetWidget()); }
Qt::Alignment AlignOf(int fmt) {
    if ((fmt & 3) == LVCFMT_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
    if ((fmt & 3) == LVCFMT_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}
}  // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    const DWORD old = GetExtendedStyle();
    t->setProperty("quelt_exstyle", static_cast<uint>(dwNewStyle));
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Styling the items takes the selection's look away unless it is given again.
    t->setStyleSheet((dwNewStyle & LVS_EX_GRIDLINES)
                         ? QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                          "border-bottom: 1px solid #d0d0d0; }"
                                          "QTreeView::item:selected { background: palette(highlight); "
                                          "color: palette(highlighted-text); }")
                         : QString());
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const {
    QTreeWidget* t = Tree(this);
    return t ? static_cast<DWORD>(t->property("quelt_exstyle").toUInt()) : 0;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int) {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    const int n = t->columnCount() == 1 && t->headerItem()->data(0, Qt::UserRole).toInt() == 0 &&
                          t->headerItem()->text(0).isEmpty() &&
                          !t->property("quelt_hascol").toBool()
                      ? 0
                      : t->columnCount();
    if (nCol < 0 || nCol > n) nCol = n;
    QStringList labels;
    for (int i = 0; i < n; ++i) labels << t->headerItem()->text(i);
    labels.insert(nCol, ToQString(heading));
    t->setColumnCount(static_cast<int>(labels.size()));
    t->setHeaderLabels(labels);
    t->setProperty("quelt_hascol", true);
    t->headerItem()->setData(nCol, Qt::UserRole + 2, nFormat);
    t->headerItem()->setTextAlignment(nCol, AlignOf(nFormat));
    if (nWidth >= 0) t->setColumnWidth(nCol, nWidth);
    return nCol;
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    QTreeWidget* t = Tree(this);
    if (!t || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    QStringList labels;
    for (int i = 0; i < t->columnCount(); ++i)
        if (i != nCol) labels << t->headerItem()->text(i);
    t->setColumnCount(static_cast<int>(labels.size()));
    t->setHeaderLabels(labels);
    return TRUE;
}

int CListCtrl::GetColumnCount() const {
    QTreeWidget* t = Tree(this);
    return t && t->property("quelt_hascol").toBool() ? t->columnCount() : 0;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* c) const {
    QTreeWidget* t = Tree(this);
    if (!t || !c || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    if (c->mask & LVCF_FMT) c->fmt = t->headerItem()->data(nCol, Qt::UserRole + 2).toInt();
    if (c->mask & LVCF_WIDTH) c->cx = t->columnWidth(nCol);
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* c) {
    QTreeWidget* t = Tree(this);
    if (!t || !c || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    if (c->mask & LVCF_FMT) {
        t->headerItem()->setData(nCol, Qt::UserRole + 2, c->fmt);
        t->headerItem()->setTextAlignment(nCol, AlignOf(c->fmt));
        for (int r = 0; r < t->topLevelItemCount(); ++r)
            t->topLevelItem(r)->setTextAlignment(nCol, AlignOf(c->fmt));
    }
    if (c->mask & LVCF_WIDTH) t->setColumnWidth(nCol, c->cx);
    if ((c->mask & LVCF_TEXT) && c->pszText) t->headerItem()->setText(nCol, ToQString(c->pszText));
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    QTreeWidget* t = Tree(this);
    return t ? t->columnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    QTreeWidget* t = Tree(this);
    if (!t || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        const QFontMetrics fm(t->font());
        int w = 0;
        for (int r = 0; r < t->topLevelItemCount(); ++r)
            w = std::max(w, fm.horizontalAdvance(t->topLevelItem(r)->text(nCol)));
        if (cx == LVSCW_AUTOSIZE_USEHEADER)
            w = std::max(w, fm.horizontalAdvance(t->headerItem()->text(nCol)));
        cx = w + 12;
    }
    t->setColumnWidth(nCol, cx);
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    QTreeWidget* t = Tree(this);
    return t ? t->topLevelItemCount() : 0;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR text) {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    if (nItem < 0 || nItem > t->topLevelItemCount()) nItem = t->topLevelItemCount();
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQString(text));
    for (int c = 0; c < t->columnCount(); ++c)
        item->setTextAlignment(c, AlignOf(t->headerItem()->data(c, Qt::UserRole + 2).toInt()));
    t->insertTopLevelItem(nItem, item);
    return nItem;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR text, int) { return InsertItem(nItem, text); }

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR text) {
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount() || nSubItem < 0 ||
        nSubItem >= std::max(1, GetColumnCount()))
        return FALSE;
    t->topLevelItem(nItem)->setText(nSubItem, ToQString(text));
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return CString();
    return FromQString(t->topLevelItem(nItem)->text(nSubItem));
}

BOOL CListCtrl::DeleteItem(int nItem) {
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return FALSE;
    delete t->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    t->clear();
    return TRUE;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    for (int r = nItem + 1; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        if ((nFlags & LVNI_SELECTED) && !it->isSelected()) continue;
        if ((nFlags & LVNI_FOCUSED) && t->currentItem() != it) continue;
        return r;
    }
    return -1;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return FALSE;
    QTreeWidgetItem* it = t->topLevelItem(nItem);
    if (nMask & LVIS_SELECTED) it->setSelected(nState & LVIS_SELECTED);
    if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED))
        t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return 0;
    QTreeWidgetItem* it = t->topLevelItem(nItem);
    UINT s = 0;
    if (it->isSelected()) s |= LVIS_SELECTED;
    if (t->currentItem() == it) s |= LVIS_FOCUSED;
    return s & nMask;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return FALSE;
    t->scrollToItem(t->topLevelItem(nItem));
    return TRUE;
}

int CListCtrl::GetSelectedCount() const {
    QTreeWidget* t = Tree(this);
    return t ? static_cast<int>(t->selectedItems().size()) : 0;
}
