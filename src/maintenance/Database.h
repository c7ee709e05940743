#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Session;
class UserDialogs;

namespace tarvel {

inline const QString kArchiveDirName = QStringLiteral("Archive/");
inline const QString kArchiveFolderName = QStringLiteral("Archive");

// The directory part of a chosen path: up to and including its last separator.
QString directoryPart(const QString& path);

// An empty database in the directory (made with its parents when missing): the three empty files and
// the empty Archive and Closed directories. A directory that already holds any of the three files is
// refused and left as it was (Exists); so is one where a file cannot be made (Failed: the files made so
// far go again). The reason, naming the directory or the file, in `error`.
enum class CreateResult { Created, Exists, Failed };
CreateResult CreateDatabase(const QString& dataDir, const QString& journalFileName, QString* error);

// Switches the session to the chosen file as its journal: DataDir its directory, JournalFileName its
// name. The lists whose files are there are read, the others kept; the counterparty list is sorted;
// the settings are written with the new DataDir. The texts to show: lists that could not be read and
// settings that could not be stored.
QStringList OpenDatabase(Session& session, const QString& chosenFile);

// One copy of a database's file: done, or the reason it failed (empty after a cancelled retry).
struct FileCopy {
    bool done = false;
    QString error;
};
struct DatabaseCopy {
    // The user would not replace the database found in the target: nothing was copied.
    bool declined = false;
    FileCopy journal;
    FileCopy planCount;
    FileCopy analitPlan;
    bool complete() const { return journal.done && planCount.done && analitPlan.done; }
};

// The three files copied into the directory, the journal as Journal.zelt, each through a temporary copy
// that replaces an existing file only when whole. A directory that holds a database already is replaced
// only when the user agrees (replaceDatabaseText). The journal is read under its lock and put in place
// under the target journal's lock (a busy one asks kJournalUnavailableText), so that no posting appended
// there meanwhile goes to the replaced file; a target journal with a second name (hard link) is refused.
// Every copy is tried, whatever became of the others.
DatabaseCopy SaveDatabaseAs(const Session& session, const QString& targetDir, UserDialogs& dialogs);
QString replaceDatabaseText(const QString& targetDir);

// Archive/dd.mm.yy.zelt for a copy made on that day.
QString archiveJournalPath(const QString& dataDir, const QDate& today);
// The journal to its dated archive copy of today, the two lists beside it, made like SaveDatabaseAs's,
// in Archive/ opened without following a link (made when missing, but never the data folder). Each
// failure's error says why: the folder, a busy journal given up on, the system's reason.
DatabaseCopy ArchiveDatabase(const Session& session, UserDialogs& dialogs);

} // namespace tarvel
