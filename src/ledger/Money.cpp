/*
 * Turns an amount into text by way of its digits in whole cents, so the rounding is decimal and
 * done on a string. centsDigits rounds and reports the sign; format cuts off the last two digits
 * and adds the locale's sign and separators. The public formatters differ just in the grouped
 * flag, which also decides whether a lone zero stands before the decimal point.
 */
#include "Money.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace tarvel {

namespace {

// The amount in whole cents as decimal digits (no leading zeros, "0" for none) and its sign.
std::string centsDigits(long double value, bool* negative) {
    *negative = false;
    // Infinity and NaN come out as a zero amount.
    if (!std::isfinite(value) || value == 0.0L)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", value); // 15 significant digits, correctly rounded
    const char* p = buf;
    if (*p == '-') {
        *negative = true;
        ++p;
    }
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    // 1234.5 has exponent 3, so keep is 6 and the cents are 123450. 0.005 gives keep 0: an empty
    // prefix, which the rounding below still raises to 1.
    const int keep = exponent + 1 + 2; // digits up to and including the cents
    std::string cents;
    if (keep < 0)
        return "0";
    if (keep >= int(digits.size())) {
        cents = digits + std::string(size_t(keep) - digits.size(), '0');
    } else {
        cents = digits.substr(0, size_t(keep));
        if (digits[size_t(keep)] >= '5') {
            int i = int(cents.size()) - 1;
            for (; i >= 0 && cents[size_t(i)] == '9'; --i)
                cents[size_t(i)] = '0';
            // No digit could take the carry: for 9.999 the kept 999 has become 000 and now turns
            // into 1000.
            if (i < 0)
                cents.insert(cents.begin(), '1');
            else
                ++cents[size_t(i)];
        }
    }
    const size_t first = cents.find_first_not_of('0');
    if (first == std::string::npos)
        return "0";
    return cents.substr(first);
}

QString format(long double value, const QLocale& locale, bool grouped) {
    bool negative = false;
    std::string cents = centsDigits(value, &negative);
    // 75 cents become 075, so the cut two digits from the end leaves a whole part.
    if (cents.size() < 3)
        cents.insert(0, 3 - cents.size(), '0');
    const QString whole = QString::fromStdString(cents.substr(0, cents.size() - 2));
    const QString fraction = QString::fromStdString(cents.substr(cents.size() - 2));
    // -0.001 rounds to no cents and must not show a minus sign.
    const bool zero = cents.find_first_not_of('0') == std::string::npos;
    QString out;
    if (negative && !zero)
        out += locale.negativeSign();
    if (grouped) {
        const QString group = locale.groupSeparator();
        for (qsizetype i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0)
                out += group;
            out += whole.at(i);
        }
    } else if (whole != QLatin1String("0")) {
        out += whole;
    }
    return out + locale.decimalPoint() + fraction;
}

} // namespace

QLocale programLocale() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return system;
}

QString FormatMoney(long double value, const QLocale& locale) {
    return format(value, locale, true);
}

QString FormatEditAmount(long double value, const QLocale& locale) {
    return format(value, locale, false);
}

} // namespace tarvel
