#pragma once
#include <QValidator>

// Refuses, with a beep, any text that code page 932 cannot hold.
class Cp932Validator : public QValidator {
public:
    explicit Cp932Validator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};
