#pragma once

#include "JournalList.h"
#include "Types.h"

#include <QString>

#include <functional>
#include <vector>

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

// Whole records read back from the journal by the places a figures load found them at, while that load
// still holds the journal's read lock; see LoadJournalFigures.
class JournalRecordsAt {
public:
    JournalRecordsAt(int fd, const QString& path, const TJournalFigures& figures)
        : m_fd(fd), m_path(path), m_figures(figures) {}

    // The records of these postings (indices into the figures), each as LoadJournal would hold it: the
    // record at its place with the posting's date and amount (an opening record's are its own, its
    // texts its first posting's). Reads neighbours at once. Throws Error when the file cannot be read or
    // holds another record there.
    std::vector<TJournalRecord> read(const std::vector<int>& postings) const;

private:
    int m_fd;
    const QString& m_path;
    const TJournalFigures& m_figures;
};

// The same load keeping only each record's figures (no texts), in the same order: for a report that
// reads nothing else. The file is read once. With `whileLocked`, the figures carry their places and it
// is called before the lock is let go, to read back the records it needs; what it throws ends the load
// as a failed one would, and is thrown on.
LoadResult LoadJournalFigures(TJournalFigures& figures, const QString& journalPath, TDateTime workStart,
                              TDateTime workEnd, LoadMode mode, UserDialogs& dialogs, QString* error = nullptr,
                              const std::function<void(const JournalRecordsAt&)>& whileLocked = {});

// Orders the list by Data with the program's own quicksort: the order of records with equal dates is
// part of what the journal and the reports show, so it must not be replaced by a library sort.
void SortJournal(TJournalList& list);

} // namespace tarvel
