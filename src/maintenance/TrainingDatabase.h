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
    long double sum = 0;
    QString comment;
};

struct TrainingData {
    QStringList planCount;  // in the chart's text order
    QStringList analitPlan; // sorted as the program keeps it
    std::vector<TrainingPosting> postings;
};

// The folder of the training files: data/training beside the program (the build tree), else
// share/tarvel/training of the installed layout; empty when neither holds them.
QString TrainingDataDir(const QString& programDir);

// Reads the three files (UTF-8; "#" lines and empty lines are comments). Throws Error naming the file
// and line of anything the program could not store as it stands.
TrainingData ReadTrainingData(const QString& dir);

// The first day of the three months that end with the last full month before `today`.
QDate TrainingQuarterStart(const QDate& today);

// The journal records of the quarter that begins at `quarterStart`. Postings of one day get the times
// 09:00, 09:01, ... in file order, so that the journal shows them in that order.
std::vector<TJournalRecord> PlaceTrainingPostings(const TrainingData& data, const QDate& quarterStart);

// Fills the database in `dataDir` (ending with a separator): both reference files, then the postings
// appended to its journal. Refuses, changing nothing, a journal that already holds records. Throws
// Error with the reason; `dialogs` answers a busy journal.
void WriteTrainingDatabase(const TrainingData& data, const QString& dataDir, const QDate& quarterStart,
                           UserDialogs& dialogs);

} // namespace tarvel
