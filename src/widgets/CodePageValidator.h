#pragma once

#include "ledger/TextCodec.h"

#include <QValidator>

// Refuses, as they are typed or pasted, characters that Windows-1251 cannot hold: the name goes into the
// journal's records, which keep their texts in that code page.
class CodePageValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return tarvel::cp1251::canEncode(input) ? Acceptable : Invalid;
    }
};
