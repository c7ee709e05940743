// tarvel-cli import: many postings from a CSV or TSV file, every row checked as post checks it before
// any is written, then all appended at once.
#include "CliCommands.h"
#include "CliCommon.h"
#include "CommandLine.h"

#include "ledger/Money.h"
#include "ledger/PostingRules.h"
#include "ledger/Session.h"
#include "ledger/Work.h"

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <vector>

namespace tarvel::cli {

namespace {

// Taken from the record's own field types, so the limits follow the record if a field's size
// changes.
constexpr int kDocCapacity = decltype(TJournalRecord::NumDoc)::capacity;
constexpr int kCommentCapacity = decltype(TJournalRecord::Comment)::capacity;

// The position of a name here is its index in Fields, both in field() and in the slot table of
// importCommand. A column added here therefore needs a larger Fields array as well, now fixed at
// 8.
const QStringList kColumns{QStringLiteral("date"),         QStringLiteral("doc"),    QStringLiteral("debet"),
                           QStringLiteral("analit-debet"), QStringLiteral("credit"), QStringLiteral("analit-credit"),
                           QStringLiteral("sum"),          QStringLiteral("comment")};
// The other four columns (doc, analit-debet, analit-credit, comment) may be left out of the file;
// their fields then stay empty strings in every row.
const QStringList kRequiredColumns{QStringLiteral("date"), QStringLiteral("debet"), QStringLiteral("credit"),
                                   QStringLiteral("sum")};

// The file's text: UTF-8 with or without its byte-order mark, else Windows-1251. Nothing else is
// guessed at: other marks, NUL bytes and the one byte Windows-1251 leaves undefined are refused.
bool decodeFile(const QByteArray& bytes, QString* text, QString* error) {
    // The mark settles the encoding: bad bytes after it are an error and do not lead to a second
    // try as Windows-1251. The decoder is stateless, so a character cut off at the end of the file
    // also counts as an error instead of being held back for a next call.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *text = utf8.decode(QByteArrayView(bytes).sliced(3));
        if (utf8.hasError()) {
            *error = QStringLiteral("Файл с меткой UTF-8 содержит байты, которые не являются текстом UTF-8");
            return false;
        }
        return true;
    }
    // This has to come before the plain UTF-8 attempt, since a NUL byte is valid UTF-8 and would
    // be let through there. It also catches UTF-16 without a mark, where each Latin letter of the
    // header carries a zero byte.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.contains('\0')) {
        *error = QStringLiteral("Файл не в кодировке UTF-8 или Windows-1251 (похоже на UTF-16)");
        return false;
    }
    // UTF-8 is tried first because its rules are strict, while Windows-1251 gives a meaning to
    // almost any byte. The word "да" in Windows-1251 is E4 E0: E4 announces a continuation byte,
    // E0 is not one, so decoding fails and the text goes on to Windows-1251. Pure ASCII reads the
    // same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = utf8.decode(bytes);
    if (!utf8.hasError())
        return true;
    // Tested only once UTF-8 has failed, because 0x98 is common in good UTF-8: the letter "И" is
    // D0 98.
    if (bytes.contains('\x98')) {
        *error = QStringLiteral("Файл не в кодировке UTF-8 или Windows-1251: в нем есть байт 0x98");
        return false;
    }
    *text = cp1251::decode(bytes);
    return true;
}

// One line's fields: split at tabs (TSV), or CSV with its quotes (RFC 4180, a quote doubled inside).
bool splitLine(const QString& line, QChar separator, QStringList* cells, QString* error) {
    cells->clear();
    // In a TSV line quotes are ordinary characters and stay in the cell, so no cell can contain a
    // tab.
    if (separator == QLatin1Char('\t')) {
        *cells = line.split(separator);
        return true;
    }
    QString cell;
    // With ';' as separator, the line "a;""b""";c gives two cells, a;"b" and c: inside quotes the
    // separator is text, a doubled quote adds one quote and skips its twin, and a single one ends
    // the quoted part.
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && cell.isEmpty() && !wasQuoted) {
            // Only a quote at the very start of a cell opens quoting; in a cell such as 5" it is
            // kept as text.
            quoted = wasQuoted = true;
        } else if (c == separator) {
            *cells << cell;
            cell.clear();
            wasQuoted = false;
        } else {
            cell += c;
        }
    }
    // The caller has already cut the text at line ends, so a quoted cell cannot run on to the next
    // line. An unclosed quote is refused here, on its own line, and does not swallow the rows
    // after it.
    if (quoted) {
        *error = QStringLiteral("кавычка не закрыта в конце строки");
        return false;
    }
    *cells << cell;
    return true;
}

// Why one row cannot be entered, as post would refuse it; empty when it can, `record` then holds it.
// The fields of a row in the order of kColumns; a column the file does not have is empty.
using Fields = std::array<QString, 8>;

// The name must be one of kColumns: for any other, indexOf gives -1, which as size_t lies far
// outside the array.
QString field(const Fields& fields, const char* name) {
    return fields[size_t(kColumns.indexOf(QLatin1String(name)))];
}

// Works in stages: the raw text of each column, then the date, then checkPosting with the session,
// and last buildPosting with the date that check found. `record` is assigned only after all of
// them pass, and an Error thrown on the way becomes the returned text.
QString rowRefusal(const Session& session, const Fields& fields, TJournalRecord* record) {
    for (qsizetype i = 0; i < kColumns.size(); ++i) {
        const QString& name = kColumns.at(i);
        // Only doc and comment are measured against a field of the record; the other columns pass
        // -1 in place of a capacity.
        const int capacity = name == QLatin1String("doc")       ? kDocCapacity
                             : name == QLatin1String("comment") ? kCommentCapacity
                                                                : -1;
        if (const QString refusal = textRefusal(QStringLiteral("Столбец ") + name, fields[size_t(i)], capacity);
            !refusal.isEmpty())
            return refusal;
    }
    PostingInput input;
    // The date alone is trimmed here. The codes, document number and comment go on exactly as they
    // stand in the file, and the sum goes through typedAmount.
    input.date = field(fields, "date").trimmed();
    input.numDoc = field(fields, "doc");
    input.debet = field(fields, "debet");
    input.credit = field(fields, "credit");
    input.analitDebet = field(fields, "analit-debet");
    input.analitCredit = field(fields, "analit-credit");
    input.sum = typedAmount(field(fields, "sum"));
    input.comment = field(fields, "comment");
    try {
        // The result is not used: the call is here for the Error it may throw, which ends the row
        // before checkPosting is reached.
        readDate(input.date, session.today());
        const PostingCheck check = checkPosting(session, input);
        if (check.failure != PostingCheck::None)
            return check.message;
        *record = buildPosting(session, input, check.date);
    } catch (const Error& e) {
        return e.text();
    }
    return QString();
}

} // namespace

int importCommand(const QStringList& args) {
    QLocale::setDefault(programLocale());
    const CommandSpec& command = commandSpec(QStringLiteral("import"));
    Options options;
    if (const auto code = readCommandLine(command, args, &options))
        return *code;
    const QString user = options.value(QStringLiteral("user")).trimmed();
    if (const QString refusal = operatorRefusal(user); !refusal.isEmpty())
        return refuse(refusal);

    Session session;
    session.DataDir = dataDirOption(options);
    session.OperatorName = user;
    // One moment for the whole file: its postings are entered together, and the local time is not
    // looked up again for every row.
    const QDateTime now = session.now();
    session.clock = [now] { return now; };
    if (const QString missing = missingDataDirText(session.DataDir); !missing.isEmpty())
        return refuse(missing);
    if (QString error; !readPostingPeriod(options, &session.WorkStart, &session.WorkEnd, &error))
        return refuse(error);

    const QString path = options.args.first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Файл %1 не удается открыть: %2").arg(path, file.errorString()));
    QString text, error;
    if (!decodeFile(file.readAll(), &text, &error))
        return refuse(QStringLiteral("%1: %2. Файл не введен.").arg(path, error));
    file.close();

    // `line` counts from 1, as an editor does. Line breaks inside the reason become spaces, which
    // keeps it on one line; the replacement is made in a copy because replace() changes the string
    // it is called on.
    const auto refuseLine = [&](qsizetype line, const QString& reason) {
        return refuse(QStringLiteral("%1, строка %2: %3\nФайл не введен, журнал не изменен.")
                          .arg(path)
                          .arg(line)
                          .arg(QString(reason).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
    };
    // Cutting at LF and then dropping one trailing CR takes both Unix and Windows line ends. A
    // line end at the close of the file leaves one empty last line, which the row loop skips.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        return refuseLine(1,
                          QStringLiteral("нет строки с названиями столбцов (%1)").arg(kColumns.join(QLatin1Char(','))));

    const QString& headerLine = lines.first();
    // The header decides for the whole file, tab before semicolon before comma; no column name
    // contains any of the three. In a semicolon file a sum of 12,50 stays one cell, while in a
    // comma file it must be quoted.
    const QChar separator = headerLine.contains(QLatin1Char('\t'))  ? QLatin1Char('\t')
                            : headerLine.contains(QLatin1Char(';')) ? QLatin1Char(';')
                                                                    : QLatin1Char(',');
    QStringList header;
    if (!splitLine(headerLine, separator, &header, &error))
        return refuseLine(1, error);
    // Names are normalized in place, so " Date" is stored as "date" and the exact comparisons
    // further down find it.
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QString name = header.at(c).trimmed().toLower();
        header[c] = name;
        if (!kColumns.contains(name)) {
            const QString near = nearestName(name, kColumns);
            return refuseLine(1,
                              QStringLiteral("неизвестный столбец «%1»").arg(header.at(c)) +
                                  (near.isEmpty() ? QStringLiteral("; столбцы: %1").arg(kColumns.join(QLatin1Char(',')))
                                                  : QStringLiteral(". Может быть, %1?").arg(near)));
        }
        // indexOf gives the first place of the name, and the names to the left are already
        // normalized. For date;sum;Date, column 2 finds "date" at 0, and 0 < 2 means a repeat.
        // Without this the later column would silently overwrite the earlier one.
        if (header.indexOf(name) < c)
            return refuseLine(1, QStringLiteral("столбец %1 указан дважды").arg(name));
    }
    for (const QString& name : kRequiredColumns)
        if (!header.contains(name))
            return refuseLine(1, QStringLiteral("нет столбца %1").arg(name));

    // Loaded into the session once, ahead of the rows, since each row is checked with this same
    // session.
    try {
        loadReferenceLists(session.DataDir, &session.PlanCountList, &session.AnalitPlanList);
    } catch (const Error& e) {
        return refuse(e.text());
    }

    // Every row is checked before anything is written.
    std::vector<TJournalRecord> records;
    records.reserve(size_t(lines.size()));
    QStringList cells;
    // Kept across rows: each row overwrites the slots of every column in the header, and the slots
    // of absent columns are never written, so they stay empty.
    Fields fields;
    // Maps a column of the file to its place in kColumns, so columns may come in any order: a
    // header starting sum;date gives 6, 0. Every name is known by now, so no -1 can get in.
    QList<size_t> slot;
    for (const QString& name : header)
        slot << size_t(kColumns.indexOf(name));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        if (!splitLine(line, separator, &cells, &error))
            return refuseLine(i + 1, error);
        // Short rows are not padded and long ones not cut. An unquoted separator inside a comment
        // makes one cell too many, and the row is refused instead of being read with its values
        // shifted. The copy below relies on the equal sizes.
        if (cells.size() != header.size())
            return refuseLine(i + 1,
                              QStringLiteral("столбцов %1, а в первой строке %2").arg(cells.size()).arg(header.size()));
        for (qsizetype c = 0; c < header.size(); ++c)
            fields[slot.at(c)] = cells.at(c);
        TJournalRecord record = TJournalRecord::zero();
        if (const QString refusal = rowRefusal(session, fields, &record); !refusal.isEmpty())
            return refuseLine(i + 1, refusal);
        records.push_back(record);
    }
    if (records.empty())
        return refuse(QStringLiteral("%1: в файле нет проводок").arg(path));

    // All records go in a single call. When it fails without an error text, the reason is taken
    // from the file the dialogs gave up waiting for; otherwise the error is shown as it came.
    RetryingDialogs dialogs;
    if (!AppendRecords(session.journalPath(), records.data(), qsizetype(records.size()), dialogs, &error))
        return refuse(error.isEmpty()
                          ? busyStatement(dialogs.gaveUpOn()) + QStringLiteral("\nФайл не введен, журнал не изменен.")
                          : error);
    out(QStringLiteral("Введено проводок: %1\n").arg(records.size()));
    return Ok;
}

} // namespace tarvel::cli
