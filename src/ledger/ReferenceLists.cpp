#include "ReferenceLists.h"

#include "ledger/FileLock.h"
#include "ledger/FileUtil.h"
#include "ledger/JournalList.h"
#include "ledger/TextCodec.h"
#include "ledger/Types.h"
#include "ledger/Work.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvel {

namespace {

// The place of one character in the text order, after folding its case: a class, then a rank inside it.
// Cyrillic letters outside the Russian alphabet stand beside their nearest Russian letter where there is
// one (ґ after г, є after ё, і ї after и, ў after у), the rest after я; letters of other scripts last.
struct Weight {
    int cls;
    int rank;
};

int cyrillicRank(char16_t c) {
    constexpr char16_t a = u'а';
    const auto russian = [](char16_t r) { return (r - a) * 4; };
    if (c >= u'а' && c <= u'я')
        return russian(c);
    switch (c) {
    case u'ё':
        return russian(u'е') + 1;
    case u'є':
        return russian(u'е') + 2;
    case u'ґ':
        return russian(u'г') + 1;
    case u'і':
        return russian(u'и') + 1;
    case u'ї':
        return russian(u'и') + 2;
    case u'ў':
        return russian(u'у') + 1;
    default:
        return russian(u'я') + 4 + c;
    }
}

bool isCyrillic(char16_t c) {
    return (c >= 0x0400 && c <= 0x052F);
}

Weight weight(QChar ch) {
    const char16_t c = ch.toLower().unicode();
    if (c == u' ')
        return {0, 0};
    if (c >= u'0' && c <= u'9')
        return {2, c - u'0'};
    if (c >= u'a' && c <= u'z')
        return {3, c - u'a'};
    if (isCyrillic(c) && ch.isLetter())
        return {4, cyrillicRank(c)};
    if (ch.isLetter())
        return {5, c};
    return {1, c};
}

int findCode(const QStringList& list, const QString& text) {
    bool haveArgument = false;
    qint64 argument = 0;
    for (int i = 0; i < list.size(); ++i) {
        const qint64 code = parseInteger(LineCode(list.at(i)));
        if (!haveArgument) {
            argument = parseInteger(text);
            haveArgument = true;
        }
        if (code == argument)
            return i;
    }
    return -1;
}

enum class Side { Account, Analit };

bool inUse(const TJournalList& journal, const QString& text, Side side) {
    if (journal.isEmpty())
        return false;
    const qint64 n = parseInteger(text);
    if (n < 0 || n > 65535)
        return false;
    const auto v = std::uint16_t(n);
    for (const TJournalRecord* r : journal) {
        // A posting deleted during this run stays in the list, marked; it no longer holds the number.
        if (r->deleted())
            continue;
        if (side == Side::Account ? (r->Debet == v || r->Credit == v) : (r->AnalitDebet == v || r->AnalitCredit == v))
            return true;
    }
    return false;
}

[[noreturn]] void writeFailed(const QString& path, const QString& why) {
    throw Error(QStringLiteral("Не удается записать файл %1: %2").arg(path, why));
}

// Any line end: CR, LF or CR LF; a last line without one counts, an empty line is an entry.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// The lines of the file, or false when there is none. Empty lines and a UTF-8 byte-order mark are
// passed over; a line whose code is no whole number is left out and told in `warning`, so that it cannot
// stop the lookups of the lines after it.
bool readLines(const QString& path, QStringList* lines, QString* warning) {
    if (warning)
        warning->clear();
    if (!fileutil::entryExists(path))
        return false;
    QString error;
    fileutil::Fd fd(fileutil::openFile(path, O_RDONLY, &error));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return false;
        throw Error(error);
    }
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0)
        bytes.reserve(qsizetype(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(fileutil::systemError(QStringLiteral("Не удается прочитать файл"), path));
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Saved by an editor as UTF-8: read it so, unless it is not UTF-8 after all.
        bytes.remove(0, 3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = cp1251::decode(bytes);
    } else {
        text = cp1251::decode(bytes);
    }

    QStringList kept;
    QStringList unread;
    const QStringList all = splitLines(text);
    for (int i = 0; i < all.size(); ++i) {
        const QString& line = all.at(i);
        if (line.trimmed().isEmpty())
            continue;
        qint64 code = 0;
        if (tryParseInteger(LineCode(line), &code))
            kept << line;
        else
            unread << QStringLiteral("строка %1: «%2»").arg(i + 1).arg(line);
    }
    if (!unread.isEmpty() && warning) {
        constexpr int kShown = 10;
        QStringList shown = unread.mid(0, kShown);
        if (unread.size() > kShown)
            shown << QStringLiteral("и еще %1").arg(unread.size() - kShown);
        *warning = QStringLiteral("В файле %1 есть строки, которые не удается прочитать как \"номер = наименование\":"
                                  "\r\n%2\r\nОни пропущены и при сохранении справочника не сохранятся.")
                       .arg(path, shown.join(QStringLiteral("\r\n")));
    }
    *lines = std::move(kept);
    return true;
}

void saveLines(const QStringList& list, const QString& path) {
    QByteArray bytes;
    for (const QString& line : list) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            writeFailed(path, QStringLiteral("строка «%1» содержит перевод строки").arg(line));
        bool ok = true;
        const QByteArray encoded = cp1251::encode(line, &ok);
        if (!ok)
            writeFailed(path,
                        QStringLiteral("строка «%1» содержит знаки, которых нет в кодировке Windows-1251").arg(line));
        bytes += encoded;
        bytes += "\r\n";
    }
    QString error;
    if (!fileutil::replaceFile(path, bytes, QStringLiteral("Не удается записать файл"), &error))
        throw Error(error);
}

} // namespace

int CompareText(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ca = a.at(i);
        const QChar cb = b.at(i);
        if (ca == cb)
            continue;
        const Weight wa = weight(ca);
        const Weight wb = weight(cb);
        if (wa.cls != wb.cls)
            return wa.cls < wb.cls ? -1 : 1;
        if (wa.rank != wb.rank)
            return wa.rank < wb.rank ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QString LineCode(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QString LineDescription(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

bool LoadPlanCount(QStringList& list, const QString& path, QString* warning) {
    QStringList lines;
    if (!readLines(path, &lines, warning))
        return false;
    // The order of inserting the lines one by one after their equals is a stable sort; a file saved by
    // the program is in that order already, which one pass sees.
    const auto less = [](const QString& a, const QString& b) { return CompareText(a, b) < 0; };
    if (!std::is_sorted(lines.begin(), lines.end(), less))
        std::stable_sort(lines.begin(), lines.end(), less);
    list = std::move(lines);
    return true;
}

bool LoadAnalitPlan(QStringList& list, const QString& path, QString* warning) {
    QStringList lines;
    if (!readLines(path, &lines, warning))
        return false;
    list = std::move(lines);
    SortAnalitPlan(list);
    return true;
}

void SavePlanCount(const QStringList& list, const QString& path) {
    saveLines(list, path);
}

void SaveAnalitPlan(const QStringList& list, const QString& path) {
    saveLines(list, path);
}

ListUpdate UpdateListFile(QStringList& list, const QString& path, ListLoader load, ListSaver save, UserDialogs& dialogs,
                          const std::function<bool(QStringList&)>& apply, QString* error, QString* warning) {
    if (error)
        error->clear();
    if (warning)
        warning->clear();
    const auto failed = [&](const QString& text) {
        apply(list);
        if (error)
            *error = text;
        return ListUpdate::Failed;
    };
    // The write would make a missing data folder; the lock file beside the list needs it first.
    if (!fileutil::entryExists(QFileInfo(path).absolutePath()))
        (void)fileutil::makePath(QFileInfo(path).absolutePath());
    bool cancelled = false;
    QString lockError;
    const std::unique_ptr<FileLock> lock = lockWithRetry(path, dialogs, kJournalBusyText, &lockError, &cancelled,
                                                         FileLock::Journal::None, QStringLiteral("справочник"));
    if (cancelled)
        return ListUpdate::Cancelled;
    if (!lock)
        return failed(lockError);
    QStringList lines;
    try {
        if (!load(lines, path, warning))
            lines = list;
    } catch (const Error& e) {
        return failed(e.text());
    }
    const bool write = apply(lines);
    list = lines;
    if (!write)
        return ListUpdate::Unchanged;
    try {
        save(lines, path);
    } catch (const Error& e) {
        if (error)
            *error = e.text();
        return ListUpdate::Failed;
    }
    return ListUpdate::Written;
}

namespace {
QString reread(const QString& outcome) {
    return outcome.isEmpty() ? QStringLiteral("Справочник прочитан заново.")
                             : outcome + QStringLiteral(", справочник прочитан заново.");
}
} // namespace

QString lineDeletedElsewhereText(const QString& line, const QString& outcome) {
    return QStringLiteral("Запись «%1» уже удалена на другом рабочем месте!\r\n").arg(line) + reread(outcome);
}

QString lineChangedElsewhereText(const QString& now, const QString& outcome) {
    return QStringLiteral("Запись изменена на другом рабочем месте, теперь она такова:\r\n%1\r\n").arg(now) +
           reread(outcome);
}

int InsertPlanCountLine(QStringList& list, const QString& line) {
    // After the lines that compare equal, so that such lines keep the order in which they came.
    const auto it = std::upper_bound(list.begin(), list.end(), line,
                                     [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
    const int index = int(it - list.begin());
    list.insert(index, line);
    return index;
}

void SortAnalitPlan(QStringList& list) {
    QStringList keys;
    keys.reserve(list.size());
    for (const QString& line : list)
        keys << LineDescription(line) + QLatin1Char('=') + LineCode(line);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
    // The key's first "=" is taken as the end of the description, so a description holding "=" is split
    // there: what follows it becomes part of the code.
    for (QString& key : keys) {
        const qsizetype eq = key.indexOf(QLatin1Char('='));
        key = key.mid(eq + 1) + QStringLiteral(" = ") + key.left(eq);
    }
    list = std::move(keys);
}

int FindAccount(const QStringList& planCount, const QString& text) {
    return findCode(planCount, text);
}

int FindAnalit(const QStringList& analitPlan, const QString& text) {
    return findCode(analitPlan, text);
}

bool AccountExists(const QStringList& planCount, const QString& text) {
    return findCode(planCount, text) >= 0;
}

bool AnalitExists(const QStringList& analitPlan, const QString& text) {
    return findCode(analitPlan, text) >= 0;
}

bool AccountInUse(const TJournalList& journal, const QString& text) {
    return inUse(journal, text, Side::Account);
}

bool AnalitInUse(const TJournalList& journal, const QString& text) {
    return inUse(journal, text, Side::Analit);
}

QString accountMissingText(const QString& text) {
    return QStringLiteral("Счет ") + text + QStringLiteral(" в справочнике счетов отсутствует!");
}

QString analitMissingText(const QString& text) {
    return QStringLiteral("Код ") + text + QStringLiteral(" в справочнике контрагентов отсутствует!");
}

int SearchAccount(const QStringList& planCount, const QString& text) {
    for (int i = 0; i < planCount.size(); ++i)
        if (LineCode(planCount.at(i)).left(text.size()) == text)
            return i;
    return -1;
}

int SearchAnalit(const QStringList& analitPlan, const QString& text) {
    if (text.isEmpty())
        return -1;
    const QString wanted = text.toUpper();
    for (int i = 0; i < analitPlan.size(); ++i)
        if (LineDescription(analitPlan.at(i)).toUpper().startsWith(wanted))
            return i;
    return -1;
}

QString CaptionDescription(const QStringList& list, const QString& name) {
    const QString key = name + QLatin1Char(' ');
    for (const QString& line : list) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

} // namespace tarvel
