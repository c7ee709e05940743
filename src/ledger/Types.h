#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <stdexcept>

// Dates are days since 30.12.1899 with the time of day as the fraction.
using TDateTime = double;

namespace tarvel {

inline const QString kDefaultDataDir = QStringLiteral("Data/");
inline const QString kJournalFileName = QStringLiteral("Journal.zelt");
inline const QString kPlanCountFileName = QStringLiteral("PlanCount.bin");
inline const QString kAnalitPlanFileName = QStringLiteral("AnalitPlan.bin");

// The marker in User of carry-forward records written by period closing.
inline const QString kCarryForwardUser = QStringLiteral("±");

constexpr double kMSecsPerDay = 86400000.0;
// 23:59:59 as a fraction of a day: the end of a period's last day.
constexpr double kEndOfDay = (23.0 * 3600000.0 + 59.0 * 60000.0 + 59.0 * 1000.0) / kMSecsPerDay;

// A command stopped on bad input or a failed operation; the text is for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// A typed number or date that could not be read; the message quotes the text.
class ConvertError : public Error {
public:
    using Error::Error;
};

class OverflowError : public Error {
public:
    OverflowError();
};

TDateTime dateToDateTime(const QDate& date);
TDateTime timeToDateTime(const QTime& time);
TDateTime toDateTime(const QDateTime& dt);
QDate dateOf(TDateTime value);
QTime timeOf(TDateTime value);
// Whole days only: the date part of a date-time at 00:00.
TDateTime dateOnly(TDateTime value);
bool isValidDateTime(TDateTime value);

QString formatDate(TDateTime value);     // "dd.mm.yy"
QString formatDate(const QDate& date);   // "dd.mm.yy", empty for an invalid date
QString formatDateTime(TDateTime value); // "dd.mm.yy hh:mm:ss"
// A counterparty code as the grids and the posting window show it: empty for none (0).
inline QString formatAnalit(quint16 code) {
    return code == 0 ? QString() : QString::number(code);
}

// Reads "dd.mm.yy" (any single non-digit separator, blanks around it allowed), a two-digit year in the
// current century of `today`; throws ConvertError quoting the text.
QDate parseDate(const QString& text, const QDate& today);

// A decimal whole number with blanks around it; throws ConvertError quoting the text.
qint64 parseInteger(const QString& text);
// Converts like parseInteger but reports failure instead of throwing.
bool tryParseInteger(const QString& text, qint64* value);
// An amount with "," or "." as decimal separator, read to the full precision of long double; throws
// ConvertError quoting the text.
long double parseAmount(const QString& text);

QString integerErrorText(const QString& text);

} // namespace tarvel
