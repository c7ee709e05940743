// tarvel-cli dump and check: a journal file read record by record, as it stands.
#include "CliCommands.h"
#include "CliCommon.h"
#include "CommandLine.h"

#include "ledger/FileUtil.h"
#include "ledger/PostingRules.h"
#include "ledger/TextCodec.h"
#include "ledger/Work.h"

#include <QFile>
#include <QHash>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace tarvel::cli {

namespace {

// Opens a journal for reading only; no lock, since these commands change nothing.
int openJournal(const QString& path) {
    QString error;
    const int fd = fileutil::openFile(path, O_RDONLY, &error);
    if (fd < 0)
        err(error);
    return fd;
}

bool dateInRange(double v) {
    if (!std::isfinite(v))
        return false;
    const QDate d = dateOf(v);
    return d.isValid() && d.year() >= 1900 && d.year() <= 9999;
}

} // namespace

int dumpCommand(const QStringList& words) {
    Options options;
    if (const auto code = readCommandLine(commandSpec(QStringLiteral("dump")), words, &options))
        return *code;
    const QStringList& args = options.args;
    const int fd = openJournal(args.at(0));
    if (fd < 0)
        return Refused;
    RecordReader reader(fd);
    QString text = recordTsvHeader();
    while (const TJournalRecord* r = reader.next()) {
        text += recordTsvLine(reader.index() + 1, *r, YearDigits::Four);
        if (text.size() > (1 << 20)) {
            out(text);
            text.clear();
        }
    }
    out(text);
    const bool failed = reader.failed();
    ::close(fd);
    if (failed) {
        err(QStringLiteral("Ошибка чтения %1").arg(args.at(0)));
        return Refused;
    }
    if (reader.fragmentBytes() > 0)
        err(QStringLiteral("В конце файла %1 обрывок записи: %2 байт после записи %3; он не показан")
                .arg(args.at(0))
                .arg(reader.fragmentBytes())
                .arg(reader.index() + 1));
    return Ok;
}

namespace {

// The first live record of each identifier. The program's identifiers are GUIDs in registry form and are
// kept as their 16 bytes, so that a journal of millions of records stays small in memory; any other
// identifier (empty, hand-made) is kept as it is.
class FirstLiveIds {
public:
    // 0 when the identifier is new (it is then remembered at `pos`), else the first record that has it.
    qint64 firstOrAdd(const QByteArray& id, qint64 pos) {
        if (id.size() == 38) {
            const QUuid uuid = QUuid::fromString(QLatin1StringView(id));
            if (!uuid.isNull() && uuid.toByteArray(QUuid::WithBraces).toUpper() == id)
                return firstOrAdd(m_guids, uuid, pos);
        }
        return firstOrAdd(m_others, id, pos);
    }

private:
    template <typename Map, typename Key> static qint64 firstOrAdd(Map& map, const Key& key, qint64 pos) {
        const auto it = map.constFind(key);
        if (it != map.constEnd())
            return it.value();
        map.insert(key, pos);
        return 0;
    }

    QHash<QUuid, qint64> m_guids;
    QHash<QByteArray, qint64> m_others;
};

// Problems go out as they are found, so that a hostile file cannot fill the memory with them.
class ProblemStream {
public:
    ~ProblemStream() { flush(); }
    void add(const QString& text) {
        ++m_count;
        m_text += text;
        m_text += QLatin1Char('\n');
        if (m_text.size() > (1 << 16))
            flush();
    }
    void flush() {
        out(m_text);
        m_text.clear();
        std::fflush(stdout);
    }
    qint64 count() const { return m_count; }

private:
    QString m_text;
    qint64 m_count = 0;
};

} // namespace

int checkCommand(const QStringList& words) {
    Options options;
    if (const auto code = readCommandLine(commandSpec(QStringLiteral("check")), words, &options))
        return *code;
    const QStringList& args = options.args;
    const int fd = openJournal(args.at(0));
    if (fd < 0)
        return Refused;
    RecordReader reader(fd);
    ProblemStream problems;
    FirstLiveIds liveIds;
    const auto lengthCheck = [&](qint64 pos, const char* field, int length, int capacity) {
        if (length > capacity)
            problems.add(QStringLiteral("запись %1: длина поля %2 равна %3, больше %4")
                             .arg(pos)
                             .arg(QLatin1String(field))
                             .arg(length)
                             .arg(capacity));
    };
    qint64 records = 0;
    while (const TJournalRecord* r = reader.next()) {
        const qint64 pos = reader.index() + 1;
        records = pos;
        lengthCheck(pos, "NumDoc", r->NumDoc.length, r->NumDoc.capacity);
        lengthCheck(pos, "Comment", r->Comment.length, r->Comment.capacity);
        lengthCheck(pos, "ID", r->ID.length, r->ID.capacity);
        lengthCheck(pos, "User", r->User.length, r->User.capacity);
        // What the windows and post refuse to store, written into the file by other hands; a field whose
        // length is wrong is told as such above.
        const auto controlCheck = [&](const char* field, const auto& text) {
            if (text.length > text.capacity)
                return;
            const QString t = text.text();
            if (std::any_of(t.begin(), t.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
                problems.add(QStringLiteral("запись %1: поле %2 содержит управляющие знаки: %3")
                                 .arg(pos)
                                 .arg(QLatin1String(field), tsvEscape(t)));
        };
        controlCheck("NumDoc", r->NumDoc);
        controlCheck("Comment", r->Comment);
        controlCheck("User", r->User);
        if (const long double sum = r->sum().toLongDouble(); std::fabs(sum) > kLargestExactAmount)
            problems.add(QStringLiteral("запись %1: сумма %2 больше %3, журнал не хранит ее до копейки")
                             .arg(pos)
                             .arg(plainAmount(sum), plainAmount(kLargestExactAmount)));
        if (!dateInRange(r->Data))
            problems.add(QStringLiteral("запись %1: Data (%2) не является датой 1900-9999 годов")
                             .arg(pos)
                             .arg(QString::number(r->Data, 'g', 17)));
        if (!r->deleted()) {
            const QByteArray id = r->ID.bytes().toByteArray();
            if (const qint64 first = liveIds.firstOrAdd(id, pos))
                problems.add(QStringLiteral("запись %1: ID %2 уже есть у действующей записи %3")
                                 .arg(pos)
                                 .arg(tsvEscape(cp1251::decode(id)))
                                 .arg(first));
        }
    }
    const bool failed = reader.failed();
    if (!failed && reader.fragmentBytes() > 0)
        problems.add(QStringLiteral("в конце файла обрывок записи: %1 байт после записи %2")
                         .arg(reader.fragmentBytes())
                         .arg(records));
    ::close(fd);
    problems.flush();
    if (failed) {
        err(QStringLiteral("Ошибка чтения %1").arg(args.at(0)));
        return Refused;
    }
    if (problems.count() == 0) {
        out(QStringLiteral("Записей: %1, ошибок нет\n").arg(records));
        return Ok;
    }
    return Refused;
}

} // namespace tarvel::cli
