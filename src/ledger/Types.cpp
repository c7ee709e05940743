/*
 * Converts between Qt dates and times and the TDateTime day count, formats such values, and reads
 * dates, whole numbers and amounts typed as text. dateOf checks a number with isValidDateTime
 * before turning it into a QDate, and the formatting functions build on dateOf, so an unusable
 * number ends as an empty text. The parsers throw ConvertError quoting the text as it was typed;
 * only tryParseInteger reports failure by its result.
 */
#include "Types.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace tarvel {

namespace {
// 30.12.1899 as a Julian day: a plain constant, so that other files' static initialisers may use dates.
constexpr qint64 kEpochJulianDay = 2415019;
} // namespace

OverflowError::OverflowError() : Error(QStringLiteral("Переполнение при операции с плавающей точкой")) {}

TDateTime dateToDateTime(const QDate& date) {
    return double(date.toJulianDay() - kEpochJulianDay);
}

TDateTime timeToDateTime(const QTime& time) {
    // The divisor is a double, so the fraction survives: 18:00 is 64800000 / 86400000 = 0.75.
    return time.msecsSinceStartOfDay() / kMSecsPerDay;
}

TDateTime toDateTime(const QDateTime& dt) {
    return dateToDateTime(dt.date()) + timeToDateTime(dt.time());
}

bool isValidDateTime(TDateTime value) {
    // NaN and infinity must go first: dateOf casts the truncated value to qint64, which is
    // undefined for them.
    if (!std::isfinite(value))
        return false;
    const double days = std::trunc(value);
    // QDate covers far more, but a date outside the four-digit years is not a real posting date.
    return days >= double(QDate(1, 1, 1).toJulianDay() - kEpochJulianDay) &&
           days <= double(QDate(9999, 12, 31).toJulianDay() - kEpochJulianDay);
}

QDate dateOf(TDateTime value) {
    if (!isValidDateTime(value))
        return {};
    return QDate::fromJulianDay(kEpochJulianDay + qint64(std::trunc(value)));
}

QTime timeOf(TDateTime value) {
    if (!std::isfinite(value))
        return {};
    // The fraction counts forward from midnight for negative values too: -1.25 is day -1 at 06:00.
    double ms = std::round(std::fabs(value - std::trunc(value)) * kMSecsPerDay);
    // Rounding can reach a full 86400000 ms, which is no valid QTime; the last millisecond of the
    // day is used instead.
    if (ms >= kMSecsPerDay)
        ms = kMSecsPerDay - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

TDateTime dateOnly(TDateTime value) {
    return std::trunc(value);
}

QString formatDate(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yy"));
}

QString formatDate(TDateTime value) {
    return formatDate(dateOf(value));
}

QString formatDateTime(TDateTime value) {
    const QDate d = dateOf(value);
    if (!d.isValid())
        return QString();
    return formatDate(d) + QLatin1Char(' ') + timeOf(value).toString(QStringLiteral("hh:mm:ss"));
}

QDate parseDate(const QString& text, const QDate& today) {
    const auto fail = [&]() -> QDate {
        throw ConvertError(QStringLiteral("'%1' не является допустимой датой").arg(text));
    };
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    const QString t = text.trimmed();
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            // At most four digits a part, which also keeps the int from overflowing.
            if (digits[part] == 4)
                return fail();
            parts[part] = parts[part] * 10 + (c.unicode() - '0');
            ++digits[part];
        } else if (c == QLatin1Char(' ')) {
            continue;
        } else {
            // A separator needs digits before it, and a third one is refused: "5..24" fails.
            if (digits[part] == 0 || part == 2)
                return fail();
            ++part;
        }
    }
    if (part != 2 || digits[2] == 0 || digits[0] > 2 || digits[1] > 2)
        return fail();
    int year = parts[2];
    // With today in 2024, 2024 / 100 * 100 = 2000, so "24" becomes 2024 and "99" becomes 2099.
    if (digits[2] <= 2)
        year += today.year() / 100 * 100;
    const QDate d(year, parts[1], parts[0]);
    // Catches days and months that do not exist, such as 31.02.
    if (!d.isValid())
        return fail();
    return d;
}

QString integerErrorText(const QString& text) {
    return QStringLiteral("'%1' не является допустимым целым числом").arg(text);
}

bool tryParseInteger(const QString& text, qint64* value) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        negative = t.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i == t.size())
        return false;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < '0' || c > '9')
            return false;
        // Tested before multiplying, as signed overflow is undefined. After 922337203685477580 a 7
        // still fits and an 8 is refused. The sign is applied last, so the lowest accepted value
        // is -9223372036854775807.
        if (v > (std::numeric_limits<qint64>::max() - (c - '0')) / 10)
            return false;
        v = v * 10 + (c - '0');
    }
    *value = negative ? -v : v;
    return true;
}

qint64 parseInteger(const QString& text) {
    qint64 v = 0;
    if (!tryParseInteger(text, &v))
        throw ConvertError(integerErrorText(text));
    return v;
}

long double parseAmount(const QString& text) {
    const auto fail = [&]() -> long double {
        throw ConvertError(QStringLiteral("'%1' не является допустимым числом").arg(text));
    };
    QByteArray t = text.trimmed().toLatin1();
    t.replace(',', '.');
    // A sign, digits and one point: what the amount field lets through, nothing of strtold's wider syntax.
    int digits = 0, points = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char c = t.at(i);
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (!(i == 0 && (c == '-' || c == '+')))
            return fail();
    }
    // ".5" and "5." pass; a lone sign or "1,234.50", which has two points by now, fails.
    if (digits == 0 || points > 1)
        return fail();
    // Read to the full 80 bits, so that the amount is rounded only once, to the journal's real.
    static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    char* end = nullptr;
    const long double v = ::strtold_l(t.constData(), &end, c);
    // A run of digits too long for the type's range reads as infinity and is refused.
    if (end != t.constData() + t.size() || !std::isfinite(v))
        return fail();
    return v;
}

} // namespace tarvel
