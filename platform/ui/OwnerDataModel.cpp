/*
 * A flat table model that stores no cells: it keeps a row count, a callback that gives each cell's
 * text, and a list of columns, each with a heading and a format. Views ask for text cell by cell
 * as they paint. Install attaches the model to a tree view once, set up as a list, and Of finds it
 * again.
 */
#include "OwnerDataModel.h"

#include <QHeaderView>
#include <QTreeView>

#include "ListCtrl.h"
#include "QtText.h"

// A view that already has this model keeps it, so repeated calls neither replace it nor lose its
// rows. The new model is created with the view as its parent.
OwnerDataModel* OwnerDataModel::Install(QTreeView* view) {
    if (OwnerDataModel* model = Of(view)) return model;
    auto* model = new OwnerDataModel(view);
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setItemsExpandable(false);
    view->header()->setStretchLastSection(false);
    return model;
}

OwnerDataModel* OwnerDataModel::Of(const QTreeView* view) {
    return view ? dynamic_cast<OwnerDataModel*>(view->model()) : nullptr;
}

// Only the format's low two bits choose the alignment; e.g. format 5 gives 5 & 3 = 1,
// LVCFMT_RIGHT. Any other value aligns left.
Qt::Alignment OwnerDataModel::AlignmentOf(int format) {
    if ((format & 3) == LVCFMT_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
    if ((format & 3) == LVCFMT_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Any valid parent has no children, which keeps the model a flat list.
int OwnerDataModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int OwnerDataModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns();
}

QVariant OwnerDataModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= Columns()) return QVariant();
    if (role == Qt::DisplayRole) return ToWindowText(Text(index.row(), index.column()));
    if (role == Qt::TextAlignmentRole) return QVariant(AlignmentOf(Format(index.column())));
    return QVariant();
}

QVariant OwnerDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= Columns()) return QVariant();
    if (role == Qt::DisplayRole) return m_columns[static_cast<std::size_t>(section)].heading;
    if (role == Qt::TextAlignmentRole) return QVariant(AlignmentOf(Format(section)));
    return QVariant();
}

// A negative count becomes 0. The reset makes views drop everything they cached and ask again
// through the new callback.
void OwnerDataModel::SetRows(int count, TextOf text) {
    beginResetModel();
    m_rows = count > 0 ? count : 0;
    m_text = std::move(text);
    endResetModel();
}

// Returns an empty string for a cell out of range or when no callback is set, so views never call
// the callback outside the table.
CString OwnerDataModel::Text(int row, int column) const {
    if (!m_text || row < 0 || row >= m_rows || column < 0 || column >= Columns()) return CString();
    return m_text(row, column);
}

void OwnerDataModel::InsertColumn(int at, const QString& heading, int format) {
    // An out-of-range position appends the column at the end.
    if (at < 0 || at > Columns()) at = Columns();
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.insert(m_columns.begin() + at, Column{heading, format});
    endInsertColumns();
}

void OwnerDataModel::RemoveColumn(int at) {
    if (at < 0 || at >= Columns()) return;
    beginRemoveColumns(QModelIndex(), at, at);
    m_columns.erase(m_columns.begin() + at);
    endRemoveColumns();
}

void OwnerDataModel::SetFormat(int column, int format) {
    if (column < 0 || column >= Columns()) return;
    m_columns[static_cast<std::size_t>(column)].format = format;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // Skipped with no rows, since index(m_rows - 1, column) would then be invalid.
    if (m_rows > 0) emit dataChanged(index(0, column), index(m_rows - 1, column));
}

void OwnerDataModel::SetHeading(int column, const QString& heading) {
    if (column < 0 || column >= Columns()) return;
    m_columns[static_cast<std::size_t>(column)].heading = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
