#pragma once

#include "ledger/JournalRecord.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class UserDialogs;

// The training database ("Учебная база"): a chart, a counterparty list and one quarter of postings,
// shipped as text files and placed in time when a database is made from them.
namespace tarvel {

// The operator of the training postings: who logs in under this name may change them.
inline const QString kTrainingUser = QStringLiteral("Бухгалтер");

inline const QString kTrainingPlanCountFile = QStringLiteral("PlanCount.txt");
inline const QString kTrainingAnalitPlanFile = QStringLiteral("AnalitPlan.txt");
inline const QString kTrainingPostingsFile = QStringLiteral("Postings.txt");
// Postings booked only when the quarter is the fourth: the year's closing.
inline const QString kTrainingYearEndFile = QStringLiteral("YearEnd.txt");
inline const QString kTrainingRatesFile = QStringLiteral("Rates.txt");

// How a training posting's amount is found when the base is placed in time.
enum class TrainingAmount {
    Fixed,     // the amount as written
    Vat,       // VAT at the rate of the posting's date on the base written
    WithVat,   // the base written plus that VAT
    Balance,   // what brings the balance of `balanceAccount` to zero (the sides turned round if need be)
    ProfitTax, // profit tax at the rate of the date on the credit balance of `balanceAccount`
};

// A tax rate in force from a date on.
struct TaxRate {
    QDate from;
    int percent = 0;
};

// A posting dated relative to its quarter: the month of the quarter (1..3) and the day of that month,
// a day past the month's end meaning its last day.
struct TrainingPosting {
    int month = 0;
    int day = 0;
    QString numDoc;
    quint16 debet = 0;
    quint16 analitDebet = 0;
    quint16 credit = 0;
    quint16 analitCredit = 0;
    TrainingAmount amount = TrainingAmount::Fixed;
    qint64 kopecks = 0;         // the amount or the base, for Fixed, Vat and WithVat
    quint16 balanceAccount = 0; // for Balance and ProfitTax: one of the posting's two accounts
    QString comment;            // "{ставка}" stands for the rate the amount was found with
};

struct TrainingData {
    QStringList planCount;  // in the chart's text order
    QStringList analitPlan; // sorted as the program keeps it
    std::vector<TrainingPosting> postings;
    std::vector<TrainingPosting> yearEnd; // after the postings, when the quarter ends on 31.12
    std::vector<TaxRate> vatRates;        // ascending by date
    std::vector<TaxRate> profitTaxRates;
};

// The percent in force on `date`; throws Error when the table starts later.
int TaxRateOn(const std::vector<TaxRate>& rates, const QDate& date, const QString& taxName);

// VAT on a base in kopecks at `percent`, to the kopeck (half a kopeck up).
qint64 TaxOn(qint64 baseKopecks, int percent);

// The folder of the training files: data/training beside the program (the build tree), else
// share/tarvel/training of the installed layout; empty when neither holds them.
QString TrainingDataDir(const QString& programDir);

// Reads the five files (UTF-8; "#" lines and empty lines are comments). Throws Error naming the file
// and line of anything the program could not store as it stands.
TrainingData ReadTrainingData(const QString& dir);

// The first day of the last full calendar quarter before `today`.
QDate TrainingQuarterStart(const QDate& today);

// The periods a training base starts with: the working period from the quarter's start, the reporting
// period from the quarter's last month, both to the end of the current month, so that today lies in both.
struct TrainingPeriods {
    QDate workStart, reportStart, end;
};
TrainingPeriods TrainingPeriodsFor(const QDate& today);

// The journal records of the quarter that begins at `quarterStart`. Postings of one day get the times
// 09:00, 09:01, ... in file order, so that the journal shows them in that order. Amounts are found in file
// order from the balances of the postings before; a balance amount of zero books nothing. Throws Error
// when a date has no rate.
std::vector<TJournalRecord> PlaceTrainingPostings(const TrainingData& data, const QDate& quarterStart);

// Fills the database in `dataDir` (ending with a separator): both reference files, then the postings
// appended to its journal. Refuses, changing nothing, a journal that already holds records. Throws
// Error with the reason; `dialogs` answers a busy journal. Returns the number of postings written.
int WriteTrainingDatabase(const TrainingData& data, const QString& dataDir, const QDate& quarterStart,
                          UserDialogs& dialogs);

// What a new training database holds: its postings and the quarter they lie in.
struct TrainingMade {
    int postings = 0;
    QDate start, end;
};

// A new database in `dataDir` (ending with a separator) filled with the training files of `sourceDir`
// for the quarter of `today`. The files are read before anything is made, so that a damaged file leaves
// nothing behind. Throws Error with the reason (and, once the database exists, what to remove).
TrainingMade CreateTrainingDatabase(const QString& sourceDir, const QString& dataDir, const QString& journalFileName,
                                    const QDate& today, UserDialogs& dialogs);

// Asked on a first start that finds no database: where the data are kept, and the offer.
QString TrainingOfferText(const QString& dataDir);
// Told once the training database is made: where, which quarter, and under which name to log in.
QString TrainingMadeText(const QString& dataDir, const TrainingMade& made);

} // namespace tarvel
