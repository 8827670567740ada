#pragma once
// The rows of a combo box's list kept as the program's own texts in one block of bytes: a whole
// list goes in at once, and a row is converted for the toolkit only when it is shown, as the
// window system shows it (cut when long; kWholeTextRole gives and takes the whole). Rows added,
// changed or removed one by one work as with the toolkit's own model (each moves the bytes
// after it); item data is not kept.
#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

class TextListModel : public QAbstractListModel {
public:
    explicit TextListModel(QObject* parent) : QAbstractListModel(parent) {}

    // Every row replaced by copies of these texts.
    void SetTexts(const std::vector<std::string_view>& texts);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::string_view Row(int row) const;
    int Rows() const { return static_cast<int>(m_starts.size()) - 1; }

    std::string m_bytes;                     // every row's text, one after the other
    std::vector<std::size_t> m_starts{0};  // where row i begins; one more for the end
};
