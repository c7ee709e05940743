#pragma once

#include "ledger/JournalRecord.h"
#include "ledger/Loading.h"
#include "ledger/UserDialogs.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <future>

namespace tarvel::cli {

enum ExitCode { Ok = 0, Refused = 1, Usage = 2 };

void out(const QString& text); // UTF-8 on stdout
void err(const QString& text); // UTF-8 on stderr, with a line end
// The text on stderr; the exit code of a command that was refused.
int refuse(const QString& text);

// The dump form of records: a header line, then one line per record, tab-separated.
QString recordTsvHeader();
// Dates as the program shows them ("dd.mm.yy hh:mm:ss"), or with the four digits of the year, so that a
// diagnostic shows 1899, 0124 and 2024 apart.
enum class YearDigits { Two, Four };
// The amount of the Sum column: as the windows show it ("1 000,50"), or a plain decimal to the kopeck
// ("1000.50") for programs and for diagnosis.
enum class SumText { Money, Plain };
QStringList recordCells(qint64 position, const TJournalRecord& r, YearDigits year, SumText sum);
QString recordTsvLine(qint64 position, const TJournalRecord& r, YearDigits year = YearDigits::Two,
                      SumText sum = SumText::Plain);
// Backslash, tab, line breaks and every other control character written as escapes (\\, \t, \n, \r,
// \xHH), so that a text of the journal cannot act on a terminal or break a line of a table.
QString tsvEscape(const QString& text);
// Control characters other than tab and line breaks as \xHH; the rest stays.
QString controlEscape(const QString& text);
// "1234.50", "-0.75": two decimals after a point, no group separators, never an exponent.
QString plainAmount(long double value);

// An amount as people type it and as the program prints it: blanks or no-break spaces between groups of
// three digits are dropped ("1 000,50" -> "1000,50"); what is left is read by the posting rules.
QString typedAmount(const QString& text);

// Empty, or the refusal of the text of an option that the window's field would not take in: characters
// outside Windows-1251, control characters (not echoed), more than `capacity` characters (-1: any).
QString textOptionRefusal(const QString& name, const QString& value, int capacity = -1);
// The same for a text named by `what` ("Параметр --doc", "Столбец doc").
QString textRefusal(const QString& what, const QString& value, int capacity = -1);
// Empty, or why the (trimmed) operator name cannot sign postings: none, too long, the carry-forward name.
QString operatorRefusal(const QString& user);

// A refusal of a busy journal at a command line: the window's question as a statement, without the
// question and the line break ("База недоступна!").
QString busyStatement(const QString& question);

// The options a command was given (CommandLine.h reads them). Positional words stay in `args`.
struct Options {
    QStringList args;
    QHash<QString, QStringList> values;
    QStringList flags;
    QStringList fromSettings; // the options taken from the settings
    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
    QString value(const QString& name, int i = 0) const { return values.value(name).value(i); }
};

// The value of --data as a data directory: it always ends with a path separator.
QString dataDirOption(const Options& options);

// A date exactly as the windows take it: "dd.mm.yy", the year in the current century of `today`. Throws
// ConvertError with the date conversion message for anything else.
QDate readDate(const QString& text, const QDate& today);

// The two dates of a period option (readDate): start at 00:00, end at 23:59:59 of its day. False with
// the reason in `error` for a date that cannot be read or a start after the end, in the period window's
// words for --work and --report.
bool readPeriod(const Options& options, const QString& name, TDateTime* start, TDateTime* end, QString* error);
// The working period a posting's date must lie in: --work when given, otherwise any date.
bool readPostingPeriod(const Options& options, TDateTime* start, TDateTime* end, QString* error);
// --work and --report together, checked as the period window checks them.
bool readPeriods(const Options& options, TDateTime* workStart, TDateTime* workEnd, TDateTime* reportStart,
                 TDateTime* reportEnd, QString* error);

// Empty when the data directory of --data exists, otherwise the refusal naming it.
QString missingDataDirText(const QString& dir);

// The chart and the counterparty list of the data directory; lines that cannot be read are told on stderr
// and left out. Throws tarvel::Error for a file that cannot be read.
void loadReferenceLists(const QString& dir, QStringList* planCount, QStringList* analitPlan);

// The same lists read on a thread of their own, while the journal loads. take() waits for them and tells
// what loadReferenceLists would have told, in its order, or throws what it would have thrown; a reading
// never taken (the journal could not be loaded) tells nothing.
class ReferenceListsLoad {
public:
    explicit ReferenceListsLoad(const QString& dir);
    void take(QStringList* planCount, QStringList* analitPlan);

    // Both lists with what reading them has to tell, up to what it threw.
    struct Read {
        QStringList planCount, analitPlan;
        QStringList warnings;
        std::exception_ptr failure;

        explicit Read(const QString& dir);
        // Tells the warnings, then throws the failure or hands the lists over.
        void tell(QStringList* plan, QStringList* analit);
    };

private:
    std::future<Read> m_read;
};

// No one to ask at a command line: a busy journal is tried again a few times, then given up. Other
// messages go to stderr.
class RetryingDialogs : public UserDialogs {
public:
    void information(const QString& text) override { err(text); }
    void error(const QString& text) override { err(text); }
    bool question(const QString& text) override;
    // The question that was finally answered with Cancel; empty while none was.
    const QString& gaveUpOn() const { return m_gaveUpOn; }

private:
    static constexpr int kRetries = 10;
    static constexpr unsigned long kRetryPauseMs = 200;
    int m_retries = 0;
    QString m_gaveUpOn;
};

// The journal of the data directory as the program loads it, a busy one tried again a few times. Ok, or
// Refused with the reason told on stderr (a missing directory, the busy question given up on, a failed
// read); a journal that cannot be converted throws as LoadJournal does.
int loadDataJournal(TJournalList& list, const QString& dir, TDateTime workStart, TDateTime workEnd, LoadMode mode);
// The same with the records' figures only.
// With whileLocked: see LoadJournalFigures.
int loadDataFigures(TJournalFigures& figures, const QString& dir, TDateTime workStart, TDateTime workEnd, LoadMode mode,
                    const std::function<void(const JournalRecordsAt&)>& whileLocked = {});

} // namespace tarvel::cli
