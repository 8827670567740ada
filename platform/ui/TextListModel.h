#pragma once
// The rows of a combo box's list kept as the program's own texts: a whole array goes in at once,
// and a row is converted for the toolkit only when it is shown. Rows added, changed or removed
// one by one work as with the toolkit's own model; item data is not kept.
#include <QAbstractListModel>
#include <vector>

#include "CString.h"

class TextListModel : public QAbstractListModel {
public:
    explicit TextListModel(QObject* parent) : QAbstractListModel(parent) {}

    // Every row replaced by these texts.
    void SetTexts(std::vector<CString> texts);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<CString> m_texts;
};
