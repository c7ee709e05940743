#include "TrainingDatabase.h"

#include "ledger/ReferenceLists.h"
#include "ledger/TextCodec.h"
#include "ledger/Types.h"
#include "ledger/Work.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTime>

namespace tarvel {

namespace {

struct SourceLine {
    int number; // 1-based, for the messages
    QString text;
};

// The lines of a training file that are not comments, with their line numbers.
std::vector<SourceLine> readSourceLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удается прочитать файл учебной базы %1: %2").arg(path, file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    std::vector<SourceLine> result;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
            result.push_back({i + 1, trimmed});
    }
    return result;
}

[[noreturn]] void badLine(const QString& path, const SourceLine& line, const QString& why) {
    throw Error(QStringLiteral("Файл учебной базы %1, строка %2: %3")
                    .arg(QFileInfo(path).fileName())
                    .arg(line.number)
                    .arg(why));
}

void requireCodePage(const QString& path, const SourceLine& line, const QString& text) {
    if (!cp1251::canEncode(text))
        badLine(path, line, QStringLiteral("знаки, которых нет в кодировке Windows-1251: %1").arg(text));
}

// A number of the reference lists or a posting: 1..65535, or 0 where `zeroAllowed`.
quint16 readCode(const QString& path, const SourceLine& line, const QString& text, bool zeroAllowed) {
    qint64 value = 0;
    if (!tryParseInteger(text, &value) || value < (zeroAllowed ? 0 : 1) || value > 65535)
        badLine(path, line,
                QStringLiteral("«%1» не номер от %2 до 65535")
                    .arg(text, zeroAllowed ? QStringLiteral("0") : QStringLiteral("1")));
    return quint16(value);
}

// Lines of a code, "=" and a description; the codes, each once.
QStringList readList(const QString& path, QSet<quint16>* codes) {
    QStringList list;
    for (const SourceLine& line : readSourceLines(path)) {
        if (!line.text.contains(QLatin1Char('=')))
            badLine(path, line, QStringLiteral("нет знака «=» между кодом и названием"));
        requireCodePage(path, line, line.text);
        const quint16 code = readCode(path, line, LineCode(line.text), false);
        if (codes->contains(code))
            badLine(path, line, QStringLiteral("код %1 уже есть в списке").arg(code));
        if (LineDescription(line.text).contains(QLatin1Char('=')))
            badLine(path, line, QStringLiteral("в названии не может быть знака «=»"));
        codes->insert(code);
        list << LineCode(line.text) + QStringLiteral(" = ") + LineDescription(line.text);
    }
    return list;
}

} // namespace

QString TrainingDataDir(const QString& programDir) {
    for (const QString& candidate :
         {programDir + QStringLiteral("/data/training"), programDir + QStringLiteral("/../share/tarvel/training")}) {
        if (QFileInfo::exists(candidate + QLatin1Char('/') + kTrainingPostingsFile))
            return QDir::cleanPath(candidate);
    }
    return {};
}

TrainingData ReadTrainingData(const QString& dir) {
    TrainingData data;
    QSet<quint16> accounts, analits;
    for (const QString& line : readList(dir + QLatin1Char('/') + kTrainingPlanCountFile, &accounts))
        InsertPlanCountLine(data.planCount, line);
    data.analitPlan = readList(dir + QLatin1Char('/') + kTrainingAnalitPlanFile, &analits);
    SortAnalitPlan(data.analitPlan);

    const QString path = dir + QLatin1Char('/') + kTrainingPostingsFile;
    for (const SourceLine& line : readSourceLines(path)) {
        // The comment is the rest of the line, so that it may hold "|" itself.
        QStringList fields = line.text.split(QLatin1Char('|'));
        if (fields.size() < 9)
            badLine(path, line, QStringLiteral("нужно девять полей через «|»"));
        fields[8] = fields.mid(8).join(QLatin1Char('|'));
        fields.resize(9);
        for (QString& f : fields)
            f = f.trimmed();

        TrainingPosting p;
        qint64 month = 0, day = 0;
        if (!tryParseInteger(fields[0], &month) || month < 1 || month > 3)
            badLine(path, line, QStringLiteral("месяц квартала «%1» не 1, 2 или 3").arg(fields[0]));
        if (!tryParseInteger(fields[1], &day) || day < 1 || day > 31)
            badLine(path, line, QStringLiteral("день «%1» не число от 1 до 31").arg(fields[1]));
        p.month = int(month);
        p.day = int(day);
        p.numDoc = fields[2];
        p.debet = readCode(path, line, fields[3], false);
        p.analitDebet = readCode(path, line, fields[4], true);
        p.credit = readCode(path, line, fields[5], false);
        p.analitCredit = readCode(path, line, fields[6], true);
        if (!accounts.contains(p.debet) || !accounts.contains(p.credit))
            badLine(path, line,
                    QStringLiteral("счета %1 нет в плане счетов").arg(accounts.contains(p.debet) ? p.credit : p.debet));
        for (const quint16 code : {p.analitDebet, p.analitCredit}) {
            if (code != 0 && !analits.contains(code))
                badLine(path, line, QStringLiteral("контрагента %1 нет в списке контрагентов").arg(code));
        }
        try {
            p.sum = parseAmount(fields[7]);
        } catch (const ConvertError& e) {
            badLine(path, line, e.text());
        }
        p.comment = fields[8];
        if (p.numDoc.size() > 20)
            badLine(path, line, QStringLiteral("номер документа длиннее 20 знаков"));
        if (p.comment.size() > 50)
            badLine(path, line, QStringLiteral("комментарий длиннее 50 знаков"));
        requireCodePage(path, line, p.numDoc + p.comment);
        data.postings.push_back(p);
    }
    return data;
}

QDate TrainingQuarterStart(const QDate& today) {
    return QDate(today.year(), today.month(), 1).addMonths(-3);
}

std::vector<TJournalRecord> PlaceTrainingPostings(const TrainingData& data, const QDate& quarterStart) {
    std::vector<TJournalRecord> records;
    records.reserve(data.postings.size());
    QHash<QDate, int> perDay;
    for (const TrainingPosting& p : data.postings) {
        const QDate month = quarterStart.addMonths(p.month - 1);
        const QDate date(month.year(), month.month(), std::min(p.day, month.daysInMonth()));
        // 09:00 and a minute more for each earlier posting of the day; a day never holds 900 of them.
        const int order = perDay[date]++;
        TJournalRecord r = TJournalRecord::zero();
        r.Data = dateToDateTime(date) + timeToDateTime(QTime(9, 0).addSecs(60 * std::min(order, 899)));
        r.NumDoc.setText(p.numDoc);
        r.Debet = p.debet;
        r.AnalitDebet = p.analitDebet;
        r.Credit = p.credit;
        r.AnalitCredit = p.analitCredit;
        r.setSum(Real48::fromLongDouble(p.sum));
        r.Comment.setText(p.comment);
        r.ID.setText(NewRecordID());
        r.User.setText(kTrainingUser);
        records.push_back(r);
    }
    return records;
}

void WriteTrainingDatabase(const TrainingData& data, const QString& dataDir, const QDate& quarterStart,
                           UserDialogs& dialogs) {
    const QString journal = dataDir + kJournalFileName;
    if (QFileInfo(journal).size() > 0)
        throw Error(QStringLiteral("Журнал %1 уже содержит проводки: учебная база не записана.").arg(journal));
    const std::vector<TJournalRecord> records = PlaceTrainingPostings(data, quarterStart);
    SavePlanCount(data.planCount, dataDir + kPlanCountFileName);
    SaveAnalitPlan(data.analitPlan, dataDir + kAnalitPlanFileName);
    // One sync at the end covers every record before it.
    for (size_t i = 0; i < records.size(); ++i) {
        QString error;
        const Durability durability = i + 1 == records.size() ? Durability::Synced : Durability::Unsynced;
        if (!AppendRecord(journal, records[i], dialogs, &error, durability))
            throw Error(QStringLiteral("Учебная база записана не полностью (%1 проводок из %2)%3")
                            .arg(i)
                            .arg(records.size())
                            .arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    }
}

} // namespace tarvel
