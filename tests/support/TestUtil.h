#pragma once

#include "ledger/JournalRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testutil {

// The Russian locale, as the program uses on a machine without one of its own.
void useRussianLocale();

// A date-time from "dd.mm.yyyy" or "dd.mm.yyyy hh:mm:ss".
TDateTime dt(const QString& text);

struct Posting {
    QString date; // as for dt()
    int debet = 0;
    int credit = 0;
    double sum = 0;
    int analitDebet = 0;
    int analitCredit = 0;
    QString id;
    QString user = QStringLiteral("Иванов");
    bool deleted = false;
    QString numDoc;
    QString comment;
};
TJournalRecord record(const Posting& p);

QByteArray recordBytes(const TJournalRecord& r);
void writeJournal(const QString& path, const QList<TJournalRecord>& records);
QList<TJournalRecord> readJournal(const QString& path);
QByteArray readFile(const QString& path);
// A journal file's bytes with the identifiers of carry-forward records blanked (they are new on every
// closing), so that two closings of the same journal compare equal; a torn end is kept as it stands.
QByteArray journalWithoutNewIds(const QString& path);
// The fixture writers fail the test, naming the path, when they cannot do their part.
void writeFile(const QString& path, const QByteArray& bytes);
void makeDir(const QString& path);
// A reference list as its file holds it: Windows-1251 lines, each ended by CR LF.
QByteArray listBytes(const QStringList& lines);

} // namespace testutil
