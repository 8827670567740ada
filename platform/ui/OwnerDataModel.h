#pragma once
// The model behind a report list in owner-data mode: the list holds no texts, only a row count;
// the view asks the owner's callback for a cell's text when it paints or measures that cell.
// The columns (headings and alignments) are the model's own.
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "CString.h"

class QTreeView;

class OwnerDataModel : public QAbstractTableModel {
public:
    using TextOf = std::function<CString(int row, int column)>;

    explicit OwnerDataModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Gives a tree view of a report list this model (once) and the look of a flat list with
    // rows of one height, which lets the view lay out many rows without measuring each.
    static OwnerDataModel* Install(QTreeView* view);
    static OwnerDataModel* Of(const QTreeView* view);
    // The alignment of a column format (LVCFMT_LEFT, _RIGHT, _CENTER).
    static Qt::Alignment AlignmentOf(int format);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetRows(int count, TextOf text);
    int Rows() const { return m_rows; }
    // The cell's text; empty outside the rows and columns.
    CString Text(int row, int column) const;

    int Columns() const { return static_cast<int>(m_columns.size()); }
    void InsertColumn(int at, const QString& heading, int format);
    void RemoveColumn(int at);
    int Format(int column) const { return m_columns[static_cast<std::size_t>(column)].format; }
    void SetFormat(int column, int format);
    void SetHeading(int column, const QString& heading);

private:
    struct Column {
        QString heading;
        int format;  // LVCFMT_LEFT, _RIGHT or _CENTER
    };
    std::vector<Column> m_columns;
    int m_rows = 0;
    TextOf m_text;
};
