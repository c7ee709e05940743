/*
 * Holds what the command-line commands share: UTF-8 output, refusals with an exit code,
 * tab-separated record lines, checks of typed values, and loading of the data. The checks answer
 * with a text, empty when the value is accepted, while the period readers return false and fill
 * the error string. Journal loads pass through loadData(), which retries a busy file through
 * RetryingDialogs and turns the outcome into an exit code. The reference lists may be read on
 * another thread; their warnings and failure are kept until the caller takes them.
 */
#include "CliCommon.h"

#include "ledger/Money.h"
#include "ledger/PeriodRules.h"
#include "ledger/ReferenceLists.h"
#include "ledger/TextCodec.h"
#include "ledger/Work.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace tarvel::cli {

// Adds no line end, unlike err(): the caller's text brings its own.
void out(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString& text) {
    const QByteArray b = text.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// Lets a command print its reason and leave in one statement, return refuse(text).
int refuse(const QString& text) {
    err(text);
    return Refused;
}

namespace {

void appendHex(QString& s, QChar c) {
    // U+0007 becomes \x07. Two digits are enough, as the control characters end at U+009F.
    s += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0'));
}

} // namespace

// Keeps a cell within its column and line. The backslash is doubled so that a typed \t stays
// distinct from an escaped tab.
QString tsvEscape(const QString& text) {
    // Most texts need no escape at all and are given back shared, not copied: the control characters
    // (category Cc) are U+0000-U+001F and U+007F-U+009F.
    const auto plain = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u != '\\' && (u < 0x7F || u > 0x9F);
    };
    if (std::all_of(text.begin(), text.end(), plain))
        return text;
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            s += QStringLiteral("\\\\");
            break;
        case '\t':
            s += QStringLiteral("\\t");
            break;
        case '\n':
            s += QStringLiteral("\\n");
            break;
        case '\r':
            s += QStringLiteral("\\r");
            break;
        default:
            if (c.category() == QChar::Other_Control)
                appendHex(s, c);
            else
                s += c;
        }
    }
    return s;
}

// For text that keeps its layout: tabs and line breaks stay. Backslashes are not doubled, so a
// typed \x07 and an escaped U+0007 look the same here.
QString controlEscape(const QString& text) {
    const auto control = [](QChar c) {
        return c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
               c != QLatin1Char('\r');
    };
    if (std::none_of(text.begin(), text.end(), control))
        return text;
    QString s;
    for (QChar c : text) {
        if (control(c))
            appendHex(s, c);
        else
            s += c;
    }
    return s;
}

// Takes the C locale's group separator, the comma, out of the formatted sum: 1,234.50 becomes
// 1234.50.
QString plainAmount(long double value) {
    static const QLocale c = QLocale::c();
    return FormatMoney(value, c).remove(c.groupSeparator());
}

// Joins digit groups only where they are well formed: "1 234,50" gives "1234,50", while "12 34"
// comes back as typed instead of turning into 1234.
QString typedAmount(const QString& text) {
    // One to three digits, then one or more groups of exactly three, each after a space, a
    // no-break space or a narrow no-break space.
    static const QRegularExpression grouped(
        QStringLiteral("^\\s*[-+]?[0-9]{1,3}([ \\x{00A0}\\x{202F}][0-9]{3})+([.,][0-9]*)?\\s*$"));
    if (!grouped.match(text).hasMatch())
        return text;
    QString s = text.trimmed();
    s.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    return s;
}

// Empty means accepted. A negative capacity sets no limit on the length.
QString textRefusal(const QString& what, const QString& value, int capacity) {
    if (!cp1251::canEncode(value))
        return QStringLiteral("%1 содержит знаки, которых нет в кодировке Windows-1251: %2").arg(what, value);
    // Control codes would come out raw on a terminal: the value is not echoed.
    if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("%1 содержит управляющие знаки").arg(what);
    // Each character is known by now to exist in Windows-1251, one byte each, so the length in
    // characters is also the length in bytes.
    if (capacity >= 0 && value.size() > capacity)
        return QStringLiteral("%1 длиннее %2 знаков: %3").arg(what).arg(capacity).arg(value);
    return QString();
}

QString textOptionRefusal(const QString& name, const QString& value, int capacity) {
    return textRefusal(QStringLiteral("Параметр --") + name, value, capacity);
}

QString operatorRefusal(const QString& user) {
    if (user.isEmpty())
        return QStringLiteral("Не указано имя оператора!");
    // The limit is taken from the journal record's own User field, so it follows the field if that
    // is resized.
    if (const QString refusal =
            textOptionRefusal(QStringLiteral("user"), user, decltype(TJournalRecord::User)::capacity);
        !refusal.isEmpty())
        return refusal;
    if (user == kCarryForwardUser)
        return QStringLiteral("Имя оператора «%1» отведено для записей переноса остатков!").arg(user);
    return QString();
}

// Turns a dialog's question into a statement by dropping the closing lines that ask: "Файл
// занят.\r\nПовторить?" gives "Файл занят." The first line is kept even if it is a question
// itself.
QString busyStatement(const QString& question) {
    QStringList lines = question.split(QStringLiteral("\r\n"));
    while (lines.size() > 1 && lines.last().trimmed().endsWith(QLatin1Char('?')))
        lines.removeLast();
    const QString text = lines.join(QLatin1Char(' ')).trimmed();
    return text.isEmpty() ? QStringLiteral("База недоступна!") : text;
}

// The thirteen columns must stay in the order in which recordCells() returns its cells.
QString recordTsvHeader() {
    return QStringLiteral("position\tData\tNumDoc\tDebet\tAnalitDebet\tCredit\tAnalitCredit\tSum\tSumBytes\t"
                          "Comment\tID\tIfDel\tUser\n");
}

// The cells come back unescaped; recordTsvLine() escapes them.
QStringList recordCells(qint64 position, const TJournalRecord& r, YearDigits year, SumText sumText) {
    QString date = formatDateTime(r.Data);
    // The short date and the space after it take nine characters: "05.01.27 10:30:00" becomes
    // "05.01.2027 " and "10:30:00".
    if (year == YearDigits::Four && !date.isEmpty())
        date = dateOf(r.Data).toString(QStringLiteral("dd.MM.yyyy ")) + date.mid(9);
    // A date with no text form is shown as "?" and its raw number; 17 significant digits are
    // enough to restore the same double.
    if (date.isEmpty())
        date = QStringLiteral("?") + QString::number(r.Data, 'g', 17);
    const Real48 sum = r.sum();
    const auto& b = sum.bytes();
    // The six stored bytes as twelve hex digits, which tell apart sums that look the same once
    // formatted.
    const QString bytes = QByteArray(reinterpret_cast<const char*>(b.data()), 6).toHex().toUpper();
    return {QString::number(position),
            date,
            r.NumDoc.text(),
            QString::number(r.Debet),
            QString::number(r.AnalitDebet),
            QString::number(r.Credit),
            QString::number(r.AnalitCredit),
            sumText == SumText::Money ? FormatMoney(sum.toLongDouble()) : plainAmount(sum.toLongDouble()),
            bytes,
            r.Comment.text(),
            r.ID.text(),
            QString::number(r.IfDel),
            r.User.text()};
}

QString recordTsvLine(qint64 position, const TJournalRecord& r, YearDigits year, SumText sum) {
    QStringList cells = recordCells(position, r, year, sum);
    for (QString& c : cells)
        c = tsvEscape(c);
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

// A given directory ends in a slash, since file names are appended to it directly; an absent
// option stays empty.
QString dataDirOption(const Options& options) {
    QString dir = options.value(QStringLiteral("data"));
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// The shape is checked before the value: 5.1.27 is refused here, while 31.02.27 has the right
// shape and is left to parseDate(). Both refusals carry the same hint.
QDate readDate(const QString& text, const QDate& today) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}$"));
    const QString hint = QStringLiteral("; ожидается дд.мм.гг, например 05.01.27");
    if (!form.match(text).hasMatch())
        throw ConvertError(QStringLiteral("'%1' не является допустимой датой").arg(text) + hint);
    try {
        return parseDate(text, today);
    } catch (const ConvertError& e) {
        throw ConvertError(e.text() + hint);
    }
}

namespace {

bool readDates(const Options& options, const QString& name, QDate* from, QDate* to, QString* error) {
    try {
        // Taken once, so that both dates are read against the same day even around midnight.
        const QDate today = QDate::currentDate();
        *from = readDate(options.value(name, 0), today);
        *to = readDate(options.value(name, 1), today);
        return true;
    } catch (const ConvertError& e) {
        *error = e.text();
        return false;
    }
}

TDateTime startOf(const QDate& d) {
    return dateToDateTime(d);
}
// Reaches to the end of the day, so that the period includes its last day.
TDateTime endOf(const QDate& d) {
    return dateToDateTime(d) + kEndOfDay;
}

} // namespace

// Without --work the bounds are the lowest and highest finite doubles, so the period leaves no
// finite date out.
bool readPostingPeriod(const Options& options, TDateTime* start, TDateTime* end, QString* error) {
    if (options.has(QStringLiteral("work")))
        return readPeriod(options, QStringLiteral("work"), start, end, error);
    *start = std::numeric_limits<double>::lowest();
    *end = std::numeric_limits<double>::max();
    return true;
}

// Equal dates make a period of one day. The bounds are written only on success.
bool readPeriod(const Options& options, const QString& name, TDateTime* start, TDateTime* end, QString* error) {
    QDate from, to;
    if (!readDates(options, name, &from, &to, error))
        return false;
    if (from > to) {
        *error = name == QLatin1String("work")     ? periodFaultText(PeriodFault::WorkEndBeforeStart)
                 : name == QLatin1String("report") ? periodFaultText(PeriodFault::ReportEndBeforeStart)
                                                   : QStringLiteral("Начало периода --%1 позже его конца").arg(name);
        return false;
    }
    *start = startOf(from);
    *end = endOf(to);
    return true;
}

// All four dates are read before CheckPeriods() judges them together; an empty fault text means
// they agree. The four bounds are written only then.
bool readPeriods(const Options& options, TDateTime* workStart, TDateTime* workEnd, TDateTime* reportStart,
                 TDateTime* reportEnd, QString* error) {
    QDate ws, we, rs, re;
    if (!readDates(options, QStringLiteral("work"), &ws, &we, error) ||
        !readDates(options, QStringLiteral("report"), &rs, &re, error))
        return false;
    *error = periodFaultText(CheckPeriods(ws, we, rs, re));
    if (!error->isEmpty())
        return false;
    *workStart = startOf(ws);
    *workEnd = endOf(we);
    *reportStart = startOf(rs);
    *reportEnd = endOf(re);
    return true;
}

// Empty when the directory is there; a plain file under that name counts as not found.
QString missingDataDirText(const QString& dir) {
    if (QFileInfo(dir).isDir())
        return QString();
    return QStringLiteral("Каталог данных %1 не найден").arg(dir);
}

// Prints nothing and lets no load error out, since it may run on another thread: warnings and the
// exception are kept for tell(). If the first list fails, the second is not read.
ReferenceListsLoad::Read::Read(const QString& dir) {
    try {
        QString warning;
        LoadPlanCount(planCount, dir + kPlanCountFileName, &warning);
        if (!warning.isEmpty())
            warnings << warning;
        LoadAnalitPlan(analitPlan, dir + kAnalitPlanFileName, &warning);
        if (!warning.isEmpty())
            warnings << warning;
    } catch (...) {
        failure = std::current_exception();
    }
}

// Warnings gathered before a failure are still printed, then the failure is thrown again in the
// caller's thread with the caller's lists untouched. The lists are moved out, so this works once.
void ReferenceListsLoad::Read::tell(QStringList* plan, QStringList* analit) {
    for (const QString& warning : std::as_const(warnings))
        err(warning);
    if (failure)
        std::rethrow_exception(failure);
    *plan = std::move(planCount);
    *analit = std::move(analitPlan);
}

void loadReferenceLists(const QString& dir, QStringList* planCount, QStringList* analitPlan) {
    ReferenceListsLoad::Read(dir).tell(planCount, analitPlan);
}

ReferenceListsLoad::ReferenceListsLoad(const QString& dir) {
    // The directory is captured by value, as the read may go on after the constructor's argument
    // is gone.
    const auto read = [dir] { return Read(dir); };
    try {
        m_read = std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        m_read = std::async(std::launch::deferred, read); // no thread to be had: read when taken
    }
}

// Waits for the read, or runs it here if it was deferred. To be called once, because get() empties
// the future.
void ReferenceListsLoad::take(QStringList* planCount, QStringList* analitPlan) {
    m_read.get().tell(planCount, analitPlan);
}

// True means try again. The count is never reset here, so all questions put to one object share
// the kRetries attempts; the question that exceeds them is kept for busyStatement().
bool RetryingDialogs::question(const QString& text) {
    if (m_retries < kRetries) {
        ++m_retries;
        QThread::msleep(kRetryPauseMs);
        return true;
    }
    m_gaveUpOn = text;
    return false;
}

namespace {

template <class Load> int loadData(const QString& dir, Load load) {
    // Checked first, because a missing directory could otherwise pass for one without a journal,
    // which is accepted below.
    if (const QString missing = missingDataDirText(dir); !missing.isEmpty())
        return refuse(missing);
    RetryingDialogs dialogs;
    QString error;
    switch (load(dir + kJournalFileName, dialogs, &error)) {
    case LoadResult::Cancelled:
        return refuse(busyStatement(dialogs.gaveUpOn()));
    case LoadResult::Failed:
        return refuse(error);
    case LoadResult::Loaded:
    // A directory without a journal file is no error: the command goes on with what the load left
    // in its target.
    case LoadResult::NoFile:
        break;
    }
    return Ok;
}

} // namespace

// The lambda may capture by reference, as loadData() calls it before returning.
int loadDataJournal(TJournalList& list, const QString& dir, TDateTime workStart, TDateTime workEnd, LoadMode mode) {
    return loadData(dir, [&](const QString& path, UserDialogs& dialogs, QString* error) {
        return LoadJournal(list, path, workStart, workEnd, mode, dialogs, error);
    });
}

// Works as loadDataJournal() does, but fills figures; whileLocked is handed on to
// LoadJournalFigures().
int loadDataFigures(TJournalFigures& figures, const QString& dir, TDateTime workStart, TDateTime workEnd, LoadMode mode,
                    const std::function<void(const JournalRecordsAt&)>& whileLocked) {
    return loadData(dir, [&](const QString& path, UserDialogs& dialogs, QString* error) {
        return LoadJournalFigures(figures, path, workStart, workEnd, mode, dialogs, error, whileLocked);
    });
}

} // namespace tarvel::cli
