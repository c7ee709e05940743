// tarvel-cli dump and check: a journal file read record by record, as it stands.
#include "CliCommon.h"
#include "CliCommands.h"

#include "ledger/Work.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarvel::cli {

namespace {

// Opens a journal for reading only; no lock, since these commands change nothing.
int openJournal(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        err(QStringLiteral("Не удается открыть %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return fd;
}

bool dateInRange(double v) {
    if (!std::isfinite(v))
        return false;
    const QDate d = dateOf(v);
    return d.isValid() && d.year() >= 1900 && d.year() <= 9999;
}

} // namespace

int dumpCommand(const QStringList& args) {
    if (args.size() != 1) {
        err(QStringLiteral("Использование: tarvel-cli dump ФАЙЛ"));
        return Usage;
    }
    const int fd = openJournal(args.at(0));
    if (fd < 0)
        return Refused;
    RecordReader reader(fd);
    QString text = recordTsvHeader();
    while (const TJournalRecord* r = reader.next()) {
        text += recordTsvLine(reader.index() + 1, *r);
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
    return Ok;
}

int checkCommand(const QStringList& args) {
    if (args.size() != 1) {
        err(QStringLiteral("Использование: tarvel-cli check ФАЙЛ"));
        return Usage;
    }
    const int fd = openJournal(args.at(0));
    if (fd < 0)
        return Refused;
    RecordReader reader(fd);
    QStringList problems;
    QHash<QByteArray, qint64> liveIds;
    const auto lengthCheck = [&](qint64 pos, const char* field, int length, int capacity) {
        if (length > capacity)
            problems << QStringLiteral("запись %1: длина поля %2 равна %3, больше %4")
                            .arg(pos)
                            .arg(QLatin1String(field))
                            .arg(length)
                            .arg(capacity);
    };
    qint64 records = 0;
    while (const TJournalRecord* r = reader.next()) {
        const qint64 pos = reader.index() + 1;
        records = pos;
        lengthCheck(pos, "NumDoc", r->NumDoc.length, r->NumDoc.capacity);
        lengthCheck(pos, "Comment", r->Comment.length, r->Comment.capacity);
        lengthCheck(pos, "ID", r->ID.length, r->ID.capacity);
        lengthCheck(pos, "User", r->User.length, r->User.capacity);
        if (!dateInRange(r->Data))
            problems << QStringLiteral("запись %1: Data (%2) не является датой 1900-9999 годов")
                            .arg(pos)
                            .arg(QString::number(r->Data, 'g', 17));
        if (!r->deleted()) {
            const QByteArray id = r->ID.bytes().toByteArray();
            const auto it = liveIds.constFind(id);
            if (it != liveIds.constEnd())
                problems << QStringLiteral("запись %1: ID %2 уже есть у действующей записи %3")
                                .arg(pos)
                                .arg(QString::fromLatin1(id))
                                .arg(it.value());
            else
                liveIds.insert(id, pos);
        }
    }
    const bool failed = reader.failed();
    if (!failed && reader.fragmentBytes() > 0)
        problems << QStringLiteral("в конце файла обрывок записи: %1 байт после записи %2")
                        .arg(reader.fragmentBytes())
                        .arg(records);
    ::close(fd);
    if (failed) {
        err(QStringLiteral("Ошибка чтения %1").arg(args.at(0)));
        return Refused;
    }
    for (const QString& p : problems)
        out(p + QLatin1Char('\n'));
    if (problems.isEmpty()) {
        out(QStringLiteral("Записей: %1, ошибок нет\n").arg(records));
        return Ok;
    }
    return Refused;
}

} // namespace tarvel::cli
