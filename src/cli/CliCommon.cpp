#include "CliCommon.h"

#include "ledger/PeriodRules.h"
#include "ledger/ReferenceLists.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

namespace tarvel::cli {

void out(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString& text) {
    const QByteArray b = text.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

int refuse(const QString& text) {
    err(text);
    return Refused;
}

QString tsvEscape(const QString& text) {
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
            s += c;
        }
    }
    return s;
}

QString recordTsvHeader() {
    return QStringLiteral("position\tData\tNumDoc\tDebet\tAnalitDebet\tCredit\tAnalitCredit\tSum\tSumBytes\t"
                          "Comment\tID\tIfDel\tUser\n");
}

QString recordTsvLine(qint64 position, const TJournalRecord& r, YearDigits year) {
    QString date = formatDateTime(r.Data);
    if (year == YearDigits::Four && !date.isEmpty())
        date = dateOf(r.Data).toString(QStringLiteral("dd.MM.yyyy ")) + date.mid(9);
    if (date.isEmpty())
        date = QStringLiteral("?") + QString::number(r.Data, 'g', 17);
    const Real48 sum = r.sum();
    QString sumText = QString::number(sum.toDouble(), 'g', QLocale::FloatingPointShortest);
    const auto& b = sum.bytes();
    const QString bytes = QByteArray(reinterpret_cast<const char*>(b.data()), 6).toHex().toUpper();
    QStringList cells{QString::number(position),
                      date,
                      tsvEscape(r.NumDoc.text()),
                      QString::number(r.Debet),
                      QString::number(r.AnalitDebet),
                      QString::number(r.Credit),
                      QString::number(r.AnalitCredit),
                      sumText,
                      bytes,
                      tsvEscape(r.Comment.text()),
                      tsvEscape(r.ID.text()),
                      QString::number(r.IfDel),
                      tsvEscape(r.User.text())};
    return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

bool parseOptions(const QStringList& words, const QHash<QString, int>& arity, Options* options, QString* error) {
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (!w.startsWith(QStringLiteral("--")) || w.size() == 2) {
            options->args << w;
            continue;
        }
        const QString name = w.mid(2);
        if (!arity.contains(name)) {
            *error = QStringLiteral("Неизвестный параметр %1").arg(w);
            return false;
        }
        const int n = arity.value(name);
        if (n == 0) {
            options->flags << name;
            continue;
        }
        if (i + n >= words.size()) {
            *error = QStringLiteral("После %1 не хватает значений").arg(w);
            return false;
        }
        options->values[name] = words.mid(i + 1, n);
        i += n;
    }
    return true;
}

QString dataDirOption(const Options& options) {
    QString dir = options.value(QStringLiteral("data"));
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QDate readDate(const QString& text, const QDate& today) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{2}$"));
    if (!form.match(text).hasMatch())
        throw ConvertError(QStringLiteral("'%1' не является допустимой датой").arg(text));
    return parseDate(text, today);
}

namespace {

bool readDates(const Options& options, const QString& name, QDate* from, QDate* to, QString* error) {
    try {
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
TDateTime endOf(const QDate& d) {
    return dateToDateTime(d) + kEndOfDay;
}

} // namespace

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

QString missingDataDirText(const QString& dir) {
    if (QFileInfo(dir).isDir())
        return QString();
    return QStringLiteral("Каталог данных %1 не найден").arg(dir);
}

void loadReferenceLists(const QString& dir, QStringList* planCount, QStringList* analitPlan) {
    QString warning;
    LoadPlanCount(*planCount, dir + kPlanCountFileName, &warning);
    if (!warning.isEmpty())
        err(warning);
    LoadAnalitPlan(*analitPlan, dir + kAnalitPlanFileName, &warning);
    if (!warning.isEmpty())
        err(warning);
}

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
    if (const QString missing = missingDataDirText(dir); !missing.isEmpty())
        return refuse(missing);
    RetryingDialogs dialogs;
    QString error;
    switch (load(dir + kJournalFileName, dialogs, &error)) {
    case LoadResult::Cancelled:
        return refuse(dialogs.gaveUpOn());
    case LoadResult::Failed:
        return refuse(error);
    case LoadResult::Loaded:
    case LoadResult::NoFile:
        break;
    }
    return Ok;
}

} // namespace

int loadDataJournal(TJournalList& list, const QString& dir, TDateTime workStart, TDateTime workEnd, LoadMode mode) {
    return loadData(dir, [&](const QString& path, UserDialogs& dialogs, QString* error) {
        return LoadJournal(list, path, workStart, workEnd, mode, dialogs, error);
    });
}

int loadDataFigures(TJournalFigures& figures, const QString& dir, TDateTime workStart, TDateTime workEnd,
                    LoadMode mode) {
    return loadData(dir, [&](const QString& path, UserDialogs& dialogs, QString* error) {
        return LoadJournalFigures(figures, path, workStart, workEnd, mode, dialogs, error);
    });
}

} // namespace tarvel::cli
