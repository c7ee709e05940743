#pragma once

#include <QLocale>
#include <QString>

namespace tarvel {

// The locale of amounts and dates: the system's, or Russian where the system has none of its own
// (every text of the program is Russian). main() makes it the default; tests set it themselves.
QLocale programLocale();

// An amount as shown everywhere: "#,##0.00" with the locale's separators ("1 234,50", "-0,75").
// Rounded half away from zero at the cents of its 15 significant decimal digits.
QString FormatMoney(long double value, const QLocale& locale = QLocale());
// An amount for editing: "###.00", no group separators and no leading zero (",50", "1234,00").
QString FormatEditAmount(long double value, const QLocale& locale = QLocale());

} // namespace tarvel
