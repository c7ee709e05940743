#pragma once

#include "ledger/Real48.h"
#include "ledger/Types.h"

#include <QString>

// The texts of amounts and dates in report rows, character for character those of FormatMoney and
// formatDate, written without printf and QDateTime: a statement may list hundreds of thousands of rows.
namespace tarvel::report {

// FormatMoney(value) in the default locale.
QString money(Real48 value);
// money() for many amounts on one thread: the default locale's signs asked for once, when it is made
// (asking for them at every amount makes the threads of a listing contend for the locale).
class MoneyText {
public:
    MoneyText();
    QString operator()(Real48 value) const;

private:
    QString m_minus, m_group, m_point;
};
// formatDate(value): "dd.mm.yy", empty for a value that is no date.
QString dateText(TDateTime value);

} // namespace tarvel::report
