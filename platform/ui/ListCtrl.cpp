/*
 * Puts the report list on the toolkit's tree views in one of two modes. A list that keeps its own
 * rows sits on a tree widget, with one item per row and each column's format stored in its header
 * item. An owner-data list sits on a plain tree view with an OwnerDataModel that holds only a row
 * count and a callback. Most methods check for the owner model first and fall back to the tree
 * widget. Selection, focus and scrolling go through the view's selection model, so they work the
 * same in both modes.
 */
#include "ListCtrl.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

#include "Mbcs.h"
#include "OwnerDataModel.h"
#include "QtText.h"
#include "WndState.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {
QTreeView* View(const CListCtrl* c) { return qobject_cast<QTreeView*>(c->GetWidget()); }
QTreeWidget* Tree(const CListCtrl* c) { return qobject_cast<QTreeWidget*>(c->GetWidget()); }
// The model of an owner-data list (given to its view on first use), or null.
OwnerDataModel* Owner(const CListCtrl* c) {
    // Only a view that is not a tree widget gets the owner model, so a list that keeps its own
    // rows never has one.
    QTreeView* v = View(c);
    return v && !Tree(c) ? OwnerDataModel::Install(v) : nullptr;
}
Qt::Alignment AlignOf(int fmt) { return OwnerDataModel::AlignmentOf(fmt); }

// The widest text of an owner-data column in the view's font. Each character is measured once
// and a text's width is the sum of its characters', so that a column of many rows is sized
// without laying out every text.
int WidestOwnerText(const QTreeView* v, const OwnerDataModel& m, int column) {
    const QFontMetrics fm(v->font());
    // One cached width per character code, indexed by the lead byte shifted left eight and OR'd
    // with the trail byte for a two-byte character, or by the single byte alone; -1 means not yet
    // measured.
    std::vector<int> widths(0x10000, -1);
    int best = 0;
    for (int r = 0; r < m.Rows(); ++r) {
        const CString text = m.Text(r, column);
        const char* p = text.GetString();
        // What the row shows: a cut text up to its cut, and its "…".
        int left = static_cast<int>(ShownBytes(text.View()));
        // With rows "abc" and "ab" of which nothing is cut, no ellipsis is added. The widths of a
        // and b are measured for the first row and reused from the cache for the second.
        int w = left < text.GetLength() ? fm.horizontalAdvance(QChar(0x2026)) : 0;
        while (left > 0) {
            const int n = CharLen932(p, left);
            const unsigned code = n == 2 ? (static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1])
                                         : static_cast<unsigned char>(p[0]);
            int& known = widths[code];
            if (known < 0) known = fm.horizontalAdvance(ToQString(CString(p, n)));
            w += known;
            p += n;
            left -= n;
        }
        best = std::max(best, w);
    }
    return best;
}

// An item's text as the list shows it, and its whole text beside it when that is cut.
void SetShownText(QTreeWidgetItem* item, int column, LPCTSTR text) {
    // A null text counts as empty. The whole text is kept in its own role so that GetItemText can
    // give back what a cut display hides.
    const ItemText shown = ToItemText(CString(text ? text : ""));
    item->setText(column, shown.shown);
    item->setData(column, kWholeTextRole, shown.whole);
}
}  // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    QTreeView* t = View(this);
    if (!t) return 0;
    const DWORD old = GetExtendedStyle();
    // The extended style lives only in this property; GetExtendedStyle reads it back, and 0 when
    // none was set.
    t->setProperty("quelt_exstyle", static_cast<uint>(dwNewStyle));
    // Rows are selected whole whatever style is given.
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
    QTreeView* t = View(this);
    return t ? static_cast<DWORD>(t->property("quelt_exstyle").toUInt()) : 0;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int) {
    if (OwnerDataModel* m = Owner(this)) {
        // A column index outside 0..count is appended at the end.
        if (nCol < 0 || nCol > m->Columns()) nCol = m->Columns();
        m->InsertColumn(nCol, ToWindowText(heading), nFormat);
        if (nWidth >= 0) View(this)->setColumnWidth(nCol, nWidth);
        return nCol;
    }
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    // A new tree widget already shows one column with an empty heading. Until the first
    // InsertColumn marks the list with quelt_hascol, that column counts as none. So a first
    // InsertColumn(5, "Name") clamps to 0 and gives exactly one column.
    const int n = t->columnCount() == 1 && t->headerItem()->data(0, Qt::UserRole).toInt() == 0 &&
                          t->headerItem()->text(0).isEmpty() &&
                          !t->property("quelt_hascol").toBool()
                      ? 0
                      : t->columnCount();
    if (nCol < 0 || nCol > n) nCol = n;
    QStringList labels;
    for (int i = 0; i < n; ++i) labels << t->headerItem()->text(i);
    labels.insert(nCol, ToWindowText(heading));
    t->setColumnCount(static_cast<int>(labels.size()));
    t->setHeaderLabels(labels);
    t->setProperty("quelt_hascol", true);
    // The format is kept beside the heading so that GetColumn and InsertItem can read it back.
    t->headerItem()->setData(nCol, Qt::UserRole + 2, nFormat);
    t->headerItem()->setTextAlignment(nCol, AlignOf(nFormat));
    if (nWidth >= 0) t->setColumnWidth(nCol, nWidth);
    return nCol;
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    if (nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    if (OwnerDataModel* m = Owner(this)) {
        m->RemoveColumn(nCol);
        return TRUE;
    }
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    QStringList labels;
    // The labels are rebuilt without the removed heading and the column count shrinks by one.
    for (int i = 0; i < t->columnCount(); ++i)
        if (i != nCol) labels << t->headerItem()->text(i);
    t->setColumnCount(static_cast<int>(labels.size()));
    t->setHeaderLabels(labels);
    return TRUE;
}

int CListCtrl::GetColumnCount() const {
    if (OwnerDataModel* m = Owner(this)) return m->Columns();
    QTreeWidget* t = Tree(this);
    // Before any InsertColumn this is 0, although the widget itself shows one column.
    return t && t->property("quelt_hascol").toBool() ? t->columnCount() : 0;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* c) const {
    QTreeView* v = View(this);
    if (!v || !c || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    // Only the format and the width are filled; other mask bits are left as they are.
    if (c->mask & LVCF_FMT) {
        if (OwnerDataModel* m = Owner(this))
            c->fmt = m->Format(nCol);
        else
            c->fmt = Tree(this)->headerItem()->data(nCol, Qt::UserRole + 2).toInt();
    }
    if (c->mask & LVCF_WIDTH) c->cx = v->columnWidth(nCol);
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* c) {
    QTreeView* v = View(this);
    if (!v || !c || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    if (OwnerDataModel* m = Owner(this)) {
        if (c->mask & LVCF_FMT) m->SetFormat(nCol, c->fmt);
        if ((c->mask & LVCF_TEXT) && c->pszText) m->SetHeading(nCol, ToWindowText(c->pszText));
    } else {
        QTreeWidget* t = Tree(this);
        if (c->mask & LVCF_FMT) {
            t->headerItem()->setData(nCol, Qt::UserRole + 2, c->fmt);
            t->headerItem()->setTextAlignment(nCol, AlignOf(c->fmt));
            // A new format also realigns the cells of every existing row, not only the heading.
            for (int r = 0; r < t->topLevelItemCount(); ++r)
                t->topLevelItem(r)->setTextAlignment(nCol, AlignOf(c->fmt));
        }
        if ((c->mask & LVCF_TEXT) && c->pszText)
            t->headerItem()->setText(nCol, ToWindowText(c->pszText));
    }
    if (c->mask & LVCF_WIDTH) v->setColumnWidth(nCol, c->cx);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    QTreeView* t = View(this);
    return t ? t->columnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    QTreeView* v = View(this);
    if (!v || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        const QFontMetrics fm(v->font());
        int w = 0;
        QString heading;
        if (OwnerDataModel* m = Owner(this)) {
            // Owner rows are measured character by character with a cache, because measuring every
            // text of a large count would be slow.
            w = WidestOwnerText(v, *m, nCol);
            heading = m->headerData(nCol, Qt::Horizontal, Qt::DisplayRole).toString();
        } else {
            QTreeWidget* t = Tree(this);
            for (int r = 0; r < t->topLevelItemCount(); ++r)
                w = std::max(w, fm.horizontalAdvance(t->topLevelItem(r)->text(nCol)));
            heading = t->headerItem()->text(nCol);
        }
        if (cx == LVSCW_AUTOSIZE_USEHEADER) w = std::max(w, fm.horizontalAdvance(heading));
        // The 12 pixels leave room beside the text. A widest text of 80 gives a column of 92.
        cx = w + 12;
    }
    v->setColumnWidth(nCol, cx);
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    if (OwnerDataModel* m = Owner(this)) return m->Rows();
    QTreeWidget* t = Tree(this);
    return t ? t->topLevelItemCount() : 0;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR text) {
    // Owner-data lists have no tree widget, so inserting into them returns -1.
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    // An index past the end, or a negative one, appends the row.
    if (nItem < 0 || nItem > t->topLevelItemCount()) nItem = t->topLevelItemCount();
    auto* item = new QTreeWidgetItem;
    SetShownText(item, 0, text);
    // Each new row takes the alignment of every column from that column's stored format.
    for (int c = 0; c < t->columnCount(); ++c)
        item->setTextAlignment(c, AlignOf(t->headerItem()->data(c, Qt::UserRole + 2).toInt()));
    t->insertTopLevelItem(nItem, item);
    return nItem;
}

// The image index is ignored.
int CListCtrl::InsertItem(int nItem, LPCTSTR text, int) { return InsertItem(nItem, text); }

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR text) {
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount() || nSubItem < 0 ||
        nSubItem >= std::max(1, GetColumnCount()))
        return FALSE;
    SetShownText(t->topLevelItem(nItem), nSubItem, text);
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // Owner rows go straight to the callback model with no range check here.
    if (OwnerDataModel* m = Owner(this)) return m->Text(nItem, nSubItem);
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return CString();
    const QTreeWidgetItem* item = t->topLevelItem(nItem);
    return FromItemText(item->data(nSubItem, kWholeTextRole), item->text(nSubItem));
}

BOOL CListCtrl::DeleteItem(int nItem) {
    QTreeWidget* t = Tree(this);
    if (!t || nItem < 0 || nItem >= t->topLevelItemCount()) return FALSE;
    // The list owns its items, so the item taken out is deleted here.
    delete t->takeTopLevelItem(nItem);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    if (OwnerDataModel* m = Owner(this)) {
        // The callback is dropped along with the rows.
        m->SetRows(0, nullptr);
        return TRUE;
    }
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    t->clear();
    return TRUE;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    QTreeView* v = View(this);
    if (!v || !v->model()) return -1;
    const QItemSelectionModel* sel = v->selectionModel();
    const int rows = GetItemCount();
    // The search starts after nItem, so -1 starts at row 0. With LVNI_ALL the next row is returned
    // whatever its state. With both flags set, the row must be both selected and current.
    for (int r = nItem + 1; r < rows; ++r) {
        if ((nFlags & LVNI_SELECTED) && !(sel && sel->isRowSelected(r, QModelIndex()))) continue;
        if ((nFlags & LVNI_FOCUSED) && v->currentIndex().row() != r) continue;
        return r;
    }
    return -1;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    QTreeView* v = View(this);
    if (!v || !v->model() || nItem < 0 || nItem >= GetItemCount()) return FALSE;
    const QModelIndex index = v->model()->index(nItem, 0);
    if ((nMask & LVIS_SELECTED) && v->selectionModel())
        v->selectionModel()->select(index, ((nState & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                                      : QItemSelectionModel::Deselect) |
                                               QItemSelectionModel::Rows);
    // Focus can only be given here, never taken away. NoUpdate moves the current row without
    // touching the selection.
    if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED) && v->selectionModel())
        v->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    QTreeView* v = View(this);
    if (!v || !v->model() || nItem < 0 || nItem >= GetItemCount()) return 0;
    UINT s = 0;
    if (v->selectionModel() && v->selectionModel()->isRowSelected(nItem, QModelIndex())) s |= LVIS_SELECTED;
    if (v->currentIndex().isValid() && v->currentIndex().row() == nItem) s |= LVIS_FOCUSED;
    // Only the states asked for in nMask are reported.
    return s & nMask;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
    QTreeView* v = View(this);
    if (!v || !v->model() || nItem < 0 || nItem >= GetItemCount()) return FALSE;
    // The bPartialOK flag is ignored; the view scrolls as little as it needs to show the row.
    v->scrollTo(v->model()->index(nItem, 0));
    return TRUE;
}

int CListCtrl::GetSelectedCount() const {
    QTreeView* v = View(this);
    // Counts the rows the selection model reports as selected.
    return v && v->selectionModel() ? static_cast<int>(v->selectionModel()->selectedRows().size()) : 0;
}

BOOL CListCtrl::SetOwnerData(int count, TextCallback text) {
    OwnerDataModel* m = Owner(this);
    // A list that keeps its own rows refuses owner data and returns FALSE.
    if (!m) return FALSE;
    m->SetRows(count, std::move(text));
    return TRUE;
}
