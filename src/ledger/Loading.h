#pragma once

#include "JournalList.h"
#include "Types.h"

#include <QString>

class TJournalFigures;
class UserDialogs;

namespace tarvel {

inline const QString kJournalUnavailableText = QStringLiteral("База недоступна!\r\nПовторить попытку?");

// Which records a load takes from the file.
enum class LoadMode : quint8 { Live = 0, Deleted = 1, All = 2 };

enum class LoadResult {
    Loaded,    // the list holds the working period's records and the opening records
    NoFile,    // no journal file: the list was left as it was
    Cancelled, // the journal stayed busy and the user gave up: the list is empty
    Failed,    // the file could not be read: the list is empty; `error` says why
};

// Empties the list and fills it from the journal for the working period: records before workStart
// are summed into opening records dated workStart - 1, records after workEnd are left out; then
// SortJournal. A busy journal asks kJournalUnavailableText (OK retries). Throws OverflowError when an
// opening sum leaves the range of the amounts; the list is then empty, as after any failed load.
LoadResult LoadJournal(TJournalList& list, const QString& journalPath, TDateTime workStart, TDateTime workEnd,
                       LoadMode mode, UserDialogs& dialogs, QString* error = nullptr);

// The same load keeping only each record's figures (no texts), in the same order: for a report that
// reads nothing else. The file is read once.
LoadResult LoadJournalFigures(TJournalFigures& figures, const QString& journalPath, TDateTime workStart,
                              TDateTime workEnd, LoadMode mode, UserDialogs& dialogs, QString* error = nullptr);

// Orders the list by Data with the program's own quicksort: the order of records with equal dates is
// part of what the journal and the reports show, so it must not be replaced by a library sort.
void SortJournal(TJournalList& list);

} // namespace tarvel
