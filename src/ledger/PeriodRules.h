#pragma once

#include <QDate>
#include <QString>

// The rules a pair of periods must keep, for the period window and tarvel-cli settings alike.
namespace tarvel {

enum class PeriodFault { None, WorkEndBeforeStart, ReportStartBeforeWork, ReportEndAfterWork, ReportEndBeforeStart };

// The checks in their order; the first that fails. Equal dates pass (a one-day period is allowed).
PeriodFault CheckPeriods(const QDate& workStart, const QDate& workEnd, const QDate& reportStart,
                         const QDate& reportEnd);

// The message of a fault; empty for None.
QString periodFaultText(PeriodFault fault);

} // namespace tarvel
