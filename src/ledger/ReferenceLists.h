#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TJournalList;
class UserDialogs;

// The chart of accounts and the counterparty list: lines of a code, " = " and a description.
namespace tarvel {

// The text order of whole lines: case-insensitive; the blank, then other punctuation (by code point),
// then digits by value, then letters: Latin, then Cyrillic with Ё as a letter of its own right after Е,
// then letters of other scripts; a line that begins another comes first. 0 for lines equal but for case.
int CompareText(const QString& a, const QString& b);

// The code (before the first "=") and the description (after it), without the blanks around them;
// both empty for a line without "=".
QString LineCode(const QString& line);
QString LineDescription(const QString& line);

// Replace the list by the file's lines; false (list untouched) when the file does not exist.
// LoadPlanCount keeps the chart in text order; LoadAnalitPlan sorts with SortAnalitPlan.
// Empty lines and a UTF-8 byte-order mark are passed over (a file with the mark is read as UTF-8). A line
// whose code is no whole number is left out, so that the lookups of the other lines work; `warning` then
// names the file and the numbers of such lines, to be told once. A file that exists but cannot be read
// (or is a link or no regular file) throws tarvel::Error naming it.
bool LoadPlanCount(QStringList& list, const QString& path, QString* warning = nullptr);
bool LoadAnalitPlan(QStringList& list, const QString& path, QString* warning = nullptr);
// Rewrite the whole file (Windows-1251, CR LF after every line) through a new file renamed over the old;
// throw tarvel::Error naming the file, the old file left as it was. A line with a character outside
// Windows-1251 or a line end is refused rather than stored changed.
void SavePlanCount(const QStringList& list, const QString& path);
void SaveAnalitPlan(const QStringList& list, const QString& path);

// One add, change or deletion of a line, applied to the file as it stands now rather than to the list in
// memory, so that what another workstation wrote meanwhile is neither lost nor brought back. Under the
// exclusive lock of path + ".lck" (a busy lock asks kJournalBusyText, OK retrying) the file is read anew
// with `load`; `apply` changes those lines and returns whether to write them, and they are written with
// `save` before the lock goes. `apply` must ask nothing: the other workstations wait while it runs.
// Without a file the list in memory is the one to change (nothing else can have written one).
// On return `list` holds the lines read with the change. When the lock cannot be taken or the file
// cannot be read, `apply` runs on `list` itself, so that the change stays in memory as after a failed
// write; `error` then says why, naming the file. A cancelled question leaves `list` untouched.
// `warning` is the load's note of lines it could not read.
enum class ListUpdate { Written, Unchanged, Cancelled, Failed };
using ListLoader = bool (*)(QStringList&, const QString&, QString*);
using ListSaver = void (*)(const QStringList&, const QString&);
ListUpdate UpdateListFile(QStringList& list, const QString& path, ListLoader load, ListSaver save, UserDialogs& dialogs,
                          const std::function<bool(QStringList&)>& apply, QString* error, QString* warning = nullptr);

// What the reference windows say of a line that another workstation has deleted, or changed into `now`,
// since the list was shown; `outcome` is what did not happen ("Изменение не сохранено"), empty for none.
QString lineDeletedElsewhereText(const QString& line, const QString& outcome);
QString lineChangedElsewhereText(const QString& now, const QString& outcome);

// Puts a line into the chart at its place in text order; returns its index.
int InsertPlanCountLine(QStringList& list, const QString& line);
void SortAnalitPlan(QStringList& list);

// Lookups by number. They throw ConvertError (quoting the text as given, or a line's code without the
// blanks around it) when the text or a line's code is no whole number, exactly where the walk first converts it: never
// on an empty list or an empty journal. Postings marked deleted are not in use.
int FindAccount(const QStringList& planCount, const QString& text);
int FindAnalit(const QStringList& analitPlan, const QString& text);
bool AccountExists(const QStringList& planCount, const QString& text);
bool AnalitExists(const QStringList& analitPlan, const QString& text);
bool AccountInUse(const TJournalList& journal, const QString& text);
bool AnalitInUse(const TJournalList& journal, const QString& text);

// What the posting window and the report dialogs say of a number the list does not hold, as typed.
QString accountMissingText(const QString& text);
QString analitMissingText(const QString& text);

// Incremental searches of the reference windows; they never fail.
int SearchAccount(const QStringList& planCount, const QString& text);
int SearchAnalit(const QStringList& analitPlan, const QString& text);

// The description for a report caption: everything after the first "=" of the first line whose text
// before that "=" equals name + one blank (case-insensitive), exactly as stored; empty when none.
QString CaptionDescription(const QStringList& list, const QString& name);

} // namespace tarvel
