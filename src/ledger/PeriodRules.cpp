/*
 * Compares the ends of a working and a reporting period and turns the first broken rule into a
 * message for the user. The comparisons and the texts meet in PeriodFault, so a new rule needs a
 * value there, a check and a case.
 */
#include "PeriodRules.h"

namespace tarvel {

PeriodFault CheckPeriods(const QDate& workStart, const QDate& workEnd, const QDate& reportStart,
                         const QDate& reportEnd) {
    if (workEnd < workStart)
        return PeriodFault::WorkEndBeforeStart;
    if (reportStart < workStart)
        return PeriodFault::ReportStartBeforeWork;
    if (reportEnd > workEnd)
        return PeriodFault::ReportEndAfterWork;
    // Not covered by the checks above: with a working period from the 1st to the 31st, a report
    // from the 20th to the 10th passes them all.
    if (reportEnd < reportStart)
        return PeriodFault::ReportEndBeforeStart;
    return PeriodFault::None;
}

QString periodFaultText(PeriodFault fault) {
    switch (fault) {
    case PeriodFault::None:
        return {};
    case PeriodFault::WorkEndBeforeStart:
        return QStringLiteral(
            "Начальная дата расчетного периода больше конечной!\r\nПравильно настройте рабочий период!");
    case PeriodFault::ReportStartBeforeWork:
        return QStringLiteral("Начальная дата отчетного периода меньше начала рабочего периода!\r\n"
                              "Правильно настройте отчетный период!");
    case PeriodFault::ReportEndAfterWork:
        return QStringLiteral("Конечная дата отчетного периода больше конца рабочего периода!\r\n"
                              "Правильно настройте отчетный период!");
    case PeriodFault::ReportEndBeforeStart:
        return QStringLiteral(
            "Конечная дата отчетного периода меньше начальной!\r\nПравильно настройте отчетный период!");
    }
    // Reached by a value outside the enumerators, since each case returns.
    return {};
}

} // namespace tarvel
