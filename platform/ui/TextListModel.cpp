/*
 * Keeps every row's text in one string plus a table of offsets, so that row i is the bytes from
 * m_starts[i] up to m_starts[i+1]. SetTexts rebuilds both inside a model reset. setData,
 * insertRows and removeRows splice the bytes and shift each later offset by the change in length,
 * between the toolkit's begin/end notifications, so attached views stay in step.
 */
#include "TextListModel.h"

#include "QtText.h"

void TextListModel::SetTexts(const std::vector<std::string_view>& texts) {
    beginResetModel();
    // Summing the lengths first lets reserve make a single allocation for all the bytes.
    std::size_t total = 0;
    for (std::string_view t : texts) total += t.size();
    m_bytes.clear();
    m_bytes.reserve(total);
    // m_starts restarts as {0}, the start of row 0, and each text pushes its end, so n texts give
    // n+1 entries; "ab", "", "c" give bytes "abc" and starts {0,2,2,3}.
    m_starts.assign(1, 0);
    m_starts.reserve(texts.size() + 1);
    for (std::string_view t : texts) {
        m_bytes.append(t);
        m_starts.push_back(m_bytes.size());
    }
    endResetModel();
}

std::string_view TextListModel::Row(int row) const {
    const std::size_t from = m_starts[static_cast<std::size_t>(row)];
    // The view points into m_bytes, so it is only good until the next change; in the example
    // above, row 1 is from 2 with length 0, an empty text.
    return std::string_view(m_bytes).substr(from, m_starts[static_cast<std::size_t>(row) + 1] - from);
}

int TextListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows(); }

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Rows()) return {};
    // The whole-text role hands out the stored bytes unconverted; only the display and edit roles
    // go through ToWindowText.
    if (role == kWholeTextRole) return QVariant::fromValue(CString(Row(index.row())));
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return ToWindowText(Row(index.row()));
}

bool TextListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= Rows()) return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != kWholeTextRole) return false;
    const CString text =
        role == kWholeTextRole ? value.value<CString>() : FromQString(value.toString());
    const std::size_t row = static_cast<std::size_t>(index.row());
    const std::size_t from = m_starts[row], oldLength = m_starts[row + 1] - from;
    m_bytes.replace(from, oldLength, text.View());
    for (std::size_t i = row + 1; i < m_starts.size(); ++i)
        m_starts[i] = m_starts[i] - oldLength + text.View().size();
    emit dataChanged(index, index, {role});
    return true;
}

bool TextListModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > Rows() || count <= 0) return false;
    beginInsertRows(parent, row, row + count - 1);
    // Each inserted start equals the start of 'row', so the new rows are empty and the bytes stay
    // as they are; row == Rows() uses the end offset.
    const std::size_t at = m_starts[static_cast<std::size_t>(row)];
    m_starts.insert(m_starts.begin() + row, static_cast<std::size_t>(count), at);
    endInsertRows();
    return true;
}

bool TextListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > Rows()) return false;
    beginRemoveRows(parent, row, row + count - 1);
    const std::size_t from = m_starts[static_cast<std::size_t>(row)];
    const std::size_t to = m_starts[static_cast<std::size_t>(row + count)];
    // Starts {0,2,5,6} with row 1 removed: bytes 2..5 go, start 1 is dropped, and the starts after
    // it fall by 3, giving {0,2,3}.
    m_bytes.erase(from, to - from);
    m_starts.erase(m_starts.begin() + row, m_starts.begin() + row + count);
    for (std::size_t i = static_cast<std::size_t>(row); i < m_starts.size(); ++i) m_starts[i] -= to - from;
    endRemoveRows();
    return true;
}

Qt::ItemFlags TextListModel::flags(const QModelIndex& index) const {
    // Without ItemIsEditable, views do not edit rows in place; setData still works when called
    // from code.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
