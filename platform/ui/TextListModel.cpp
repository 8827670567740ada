#include "TextListModel.h"

#include <utility>

#include "QtText.h"

void TextListModel::SetTexts(std::vector<CString> texts) {
    beginResetModel();
    m_texts = std::move(texts);
    endResetModel();
}

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_texts.size())) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return ToQString(m_texts[static_cast<std::size_t>(index.row())]);
}

bool TextListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= static_cast<int>(m_texts.size())) return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
    m_texts[static_cast<std::size_t>(index.row())] = FromQString(value.toString());
    emit dataChanged(index, index, {role});
    return true;
}

bool TextListModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > static_cast<int>(m_texts.size()) || count <= 0)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    m_texts.insert(m_texts.begin() + row, static_cast<std::size_t>(count), CString());
    endInsertRows();
    return true;
}

bool TextListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > static_cast<int>(m_texts.size()))
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_texts.erase(m_texts.begin() + row, m_texts.begin() + row + count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags TextListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
