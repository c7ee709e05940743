#pragma once

#include "ledger/JournalRecord.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tarvel::cli {

enum ExitCode { Ok = 0, Refused = 1, Usage = 2 };

void out(const QString& text); // UTF-8 on stdout
void err(const QString& text); // UTF-8 on stderr, with a line end

// The dump form of records: a header line, then one line per record, tab-separated.
QString recordTsvHeader();
QString recordTsvLine(qint64 position, const TJournalRecord& r);
QString tsvEscape(const QString& text);

// Options of the form --name value; `flags` are options without a value. Positional words stay in `args`.
struct Options {
    QStringList args;
    QHash<QString, QStringList> values;
    QStringList flags;
    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
    QString value(const QString& name, int i = 0) const { return values.value(name).value(i); }
};
// `arity` tells how many values each option takes; an unknown option or a missing value is a usage error.
bool parseOptions(const QStringList& words, const QHash<QString, int>& arity, Options* options, QString* error);

} // namespace tarvel::cli
