/*
 * Holds what the reports and their dialogs share: the listing's column layout, number reading,
 * label texts and the checks made before a build. startListing fixes the columns that
 * fillPostingColumns and writeBalance fill by index, so the three have to change together. The
 * checks return a message for a refused input, while a number that cannot be read leaves as a
 * ConvertError.
 */
#include "ReportTables.h"

#include "ReportListing.h"

#include "ledger/ReferenceLists.h"

#include <limits>

namespace tarvel {

namespace report {

void startListing(TextTable& table) {
    table.header = QStringList{QStringLiteral("Дата"),
                               QStringLiteral("Документ"),
                               QStringLiteral("ДТ"),
                               QStringLiteral("КТ"),
                               QStringLiteral("СумДТ"),
                               QStringLiteral("СумКТ"),
                               QStringLiteral("Сальдо +(ДТ)/-(КТ)"),
                               QStringLiteral("НаимДТ"),
                               QStringLiteral("НаимКТ"),
                               QStringLiteral("Комментарий"),
                               QString()};
    table.hiddenColumns = {kIdColumn};
    // Indexes into the header above; the grid model aligns these columns right.
    table.amountColumns = {4, 5, 6};
    table.rows.clear();
}

// The row must already have all eleven cells. The listing from figures reuses one row for many
// postings, so each column outside 4 to 6 is assigned every time, even when its text is empty.
void fillPostingColumns(QStringList& row, const TJournalRecord& r) {
    row[0] = dateText(r.Data);
    row[1] = r.NumDoc.text();
    row[2] = QString::number(r.Debet);
    row[3] = QString::number(r.Credit);
    row[7] = formatAnalit(r.AnalitDebet);
    row[8] = formatAnalit(r.AnalitCredit);
    row[9] = r.Comment.text();
    row[kIdColumn] = r.ID.text();
}

int toInt32(const QString& text) {
    qint64 value = 0;
    // Parsed as 64 bits first, so that 2147483648 is refused by the range test instead of being
    // changed by the cast.
    if (!tryParseInteger(text, &value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        throw ConvertError(integerErrorText(text));
    return int(value);
}

// Clears neither column, so the caller passes a row with 4 and 5 still empty. A balance of -150
// puts the amount 150 in column 5.
void writeBalance(QStringList& row, Real48 balance) {
    if (positive(balance))
        row[4] = money(balance);
    else if (negative(balance))
        row[5] = money(-balance);
}

} // namespace report

QString PeriodLabel(TDateTime reportStart, TDateTime reportEnd) {
    return QStringLiteral("период с ") + formatDate(reportStart) + QStringLiteral(" по ") + formatDate(reportEnd);
}

QString SideSuffix(SideFlags flags) {
    if (flags.debit && !flags.credit)
        return QStringLiteral(" дебетовые");
    if (flags.credit && !flags.debit)
        return QStringLiteral(" кредитовые");
    return {};
}

int ReadReportNumber(const QString& text) {
    // toInt32 accepts blanks on both sides, so the one after the number is caught here: " 60"
    // gives 60, "60 " throws.
    if (!text.isEmpty() && text.back().isSpace())
        throw ConvertError(integerErrorText(text));
    return report::toInt32(text);
}

namespace {

const QString kNoSideText = QStringLiteral("Следует указать дебет или кредит счета!");

} // namespace

QString CheckAccountReport(const QStringList& planCount, const QString& accountText, SideFlags flags) {
    // Tested before the lookup, so with both sides off even an unreadable account gets this
    // message and no ConvertError.
    if (!flags.debit && !flags.credit)
        return kNoSideText;
    if (!AccountExists(planCount, accountText))
        return accountMissingText(accountText);
    return {};
}

QString CheckCounterpartyCard(const QStringList& analitPlan, const QString& codeText, SideFlags flags) {
    if (!flags.debit && !flags.credit)
        return kNoSideText;
    // A blank code gets its own message before the lookup tries to read it as a number.
    if (codeText.trimmed().isEmpty())
        return QStringLiteral("Выберите код контрагента!");
    if (!AnalitExists(analitPlan, codeText))
        return analitMissingText(codeText);
    return {};
}

QString CheckCorrespondenceReport(const QStringList& planCount, const QStringList& analitPlan, bool sourceIsAccount,
                                  const QString& sourceText, bool destIsAccount, const QString& destText,
                                  SideFlags flags) {
    if (!flags.debit && !flags.credit)
        return kNoSideText;
    const auto check = [&](bool isAccount, const QString& text) -> QString {
        if (isAccount)
            return AccountExists(planCount, text) ? QString() : accountMissingText(text);
        return AnalitExists(analitPlan, text) ? QString() : analitMissingText(text);
    };
    // The source is judged first; the destination is looked up only once the source has passed.
    const QString source = check(sourceIsAccount, sourceText);
    if (!source.isEmpty())
        return source;
    return check(destIsAccount, destText);
}

int CorrespondenceModeOf(bool sourceIsAccount, bool destIsAccount) {
    // The source adds 0 or 2 and the destination 0 or 1: counterparty against account is 2 + 0 + 1
    // = 3.
    return (sourceIsAccount ? 0 : 2) + (destIsAccount ? 0 : 1) + 1;
}

} // namespace tarvel
