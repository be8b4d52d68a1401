#pragma once
// Turns whatever reaches a line edit into upper case, as QString::toUpper
// does ("i" becomes "I", not the Turkish dotted capital).

#include <QValidator>

namespace ravel {

class UpCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace ravel
