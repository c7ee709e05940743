#pragma once

#include <QString>
#include <QStringList>

class TJournalList;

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
