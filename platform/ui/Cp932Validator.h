#pragma once
#include <QValidator>

// Puts look-alikes in for the punctuation code page 932 lacks, and refuses with a beep any text
// that code page 932 still cannot hold (text on the usual ways in is fitted, and asked about,
// before it gets here).
class Cp932Validator : public QValidator {
public:
    explicit Cp932Validator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
};
