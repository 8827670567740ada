#pragma once
// A one-line edit that refuses text code page 932 cannot hold.
#include <QLineEdit>

class EditLineWidget : public QLineEdit {
    Q_OBJECT
public:
    explicit EditLineWidget(QWidget* parent);
};
