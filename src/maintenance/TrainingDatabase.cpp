/*
 * Turns the training text files into a ready accounting database whose postings fall in the last
 * full quarter before today. CreateTrainingDatabase drives the work: it reads and checks the files
 * first, then creates the database, then has WriteTrainingDatabase place the postings in time and
 * append them to the journal. The two reference lists must be read before the postings, because
 * their code sets decide which accounts and counterparties a posting may name. Placement runs in
 * file order over shared running balances, so an amount defined as a balance or a profit tax
 * depends on the postings before it. Failures travel as Error, and those found in a line name the
 * file and the line.
 */
#include "TrainingDatabase.h"

#include "Database.h"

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

#include <cmath>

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

// Being noreturn lets callers use a value straight after a failed check: readKopecks needs no
// value after its catch, and readRates can rely on its pointer being set.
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
    // The range is checked on the 64-bit value before narrowing; cast first, 65536 would become 0
    // and pass as "no counterparty".
    if (!tryParseInteger(text, &value) || value < (zeroAllowed ? 0 : 1) || value > 65535)
        badLine(path, line,
                QStringLiteral("«%1» не номер от %2 до 65535")
                    .arg(text, zeroAllowed ? QStringLiteral("0") : QStringLiteral("1")));
    return quint16(value);
}

// Lines of a code, "=" and a description; the codes, each once.
QStringList readList(const QString& path, QSet<quint16>* codes) {
    // Fills the caller's set along with the list, so that readPostings can later check codes by
    // number without parsing the lines again.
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
        // Each line is rebuilt from its two parts with one fixed separator, whatever spacing the
        // file had around the sign.
        list << LineCode(line.text) + QStringLiteral(" = ") + LineDescription(line.text);
    }
    return list;
}

const QString kRatePlaceholder = QStringLiteral("{ставка}");

// An amount of the files in kopecks: positive, at most two decimals.
qint64 readKopecks(const QString& path, const SourceLine& line, const QString& text) {
    long double value = 0;
    try {
        value = parseAmount(text);
    } catch (const ConvertError& e) {
        badLine(path, line, e.text());
    }
    // The check compares the scaled amount with its nearest whole number. 12.34 gives 1234 and
    // passes; 12.345 gives 1234.5, which rounds to 1235, misses by 0.5 and is refused. The small
    // tolerance absorbs the binary rounding of decimal fractions.
    const long double hundredths = value * 100;
    const qint64 kopecks = qint64(std::llround(double(hundredths)));
    if (kopecks <= 0 || std::fabs(double(hundredths - kopecks)) > 1e-6)
        badLine(path, line, QStringLiteral("сумма «%1» не число рублей больше нуля с копейками").arg(text));
    return kopecks;
}

// The amount field: a sum, "НДС сумма", "с НДС сумма", "сальдо счет" or "налог на прибыль счет".
void readAmount(const QString& path, const SourceLine& line, const QString& text, TrainingPosting* p) {
    // Each keyword includes its trailing space, so cutting by its length leaves just the sum or
    // the account number.
    const auto rest = [&text](const QString& word) { return text.mid(word.size()).trimmed(); };
    // Needs the posting's debit and credit to be filled already. PlaceTrainingPostings relies on
    // this check: a balance account that is not the debit is taken there to be the credit.
    const auto accountOfPosting = [&](const QString& number) {
        const quint16 account = readCode(path, line, number, false);
        if (account != p->debet && account != p->credit)
            badLine(path, line, QStringLiteral("счет %1 — не дебет и не кредит этой проводки").arg(account));
        return account;
    };
    const QString vat = QStringLiteral("НДС "), withVat = QStringLiteral("с НДС "), balance = QStringLiteral("сальдо "),
                  profitTax = QStringLiteral("налог на прибыль ");
    if (text.startsWith(vat)) {
        p->amount = TrainingAmount::Vat;
        p->kopecks = readKopecks(path, line, rest(vat));
    } else if (text.startsWith(withVat)) {
        p->amount = TrainingAmount::WithVat;
        p->kopecks = readKopecks(path, line, rest(withVat));
    } else if (text.startsWith(balance)) {
        p->amount = TrainingAmount::Balance;
        p->balanceAccount = accountOfPosting(rest(balance));
    } else if (text.startsWith(profitTax)) {
        p->amount = TrainingAmount::ProfitTax;
        p->balanceAccount = accountOfPosting(rest(profitTax));
    } else {
        // Text without a known keyword is read as a plain sum.
        p->amount = TrainingAmount::Fixed;
        p->kopecks = readKopecks(path, line, text);
    }
}

// Serves the ordinary postings and the year-end ones alike. Dates stay relative here and amounts
// unresolved, since both depend on the quarter chosen later.
std::vector<TrainingPosting> readPostings(const QString& path, const QSet<quint16>& accounts,
                                          const QSet<quint16>& analits) {
    std::vector<TrainingPosting> postings;
    for (const SourceLine& line : readSourceLines(path)) {
        // The comment is the rest of the line, so that it may hold "|" itself.
        QStringList fields = line.text.split(QLatin1Char('|'));
        if (fields.size() < 9)
            badLine(path, line, QStringLiteral("нужно девять полей через «|»"));
        // Joined before the list is cut to nine, otherwise everything after a "|" inside the
        // comment would be lost.
        fields[8] = fields.mid(8).join(QLatin1Char('|'));
        fields.resize(9);
        for (QString& f : fields)
            f = f.trimmed();

        TrainingPosting p;
        qint64 month = 0, day = 0;
        if (!tryParseInteger(fields[0], &month) || month < 1 || month > 3)
            badLine(path, line, QStringLiteral("месяц квартала «%1» не 1, 2 или 3").arg(fields[0]));
        // 31 is accepted for every month, because placement moves a day past the month's end back
        // to its last day.
        if (!tryParseInteger(fields[1], &day) || day < 1 || day > 31)
            badLine(path, line, QStringLiteral("день «%1» не число от 1 до 31").arg(fields[1]));
        p.month = int(month);
        p.day = int(day);
        p.numDoc = fields[2];
        p.debet = readCode(path, line, fields[3], false);
        p.analitDebet = readCode(path, line, fields[4], true);
        p.credit = readCode(path, line, fields[5], false);
        p.analitCredit = readCode(path, line, fields[6], true);
        // The message names the debit account if that one is unknown, otherwise the credit; with
        // both unknown, only the debit is reported.
        if (!accounts.contains(p.debet) || !accounts.contains(p.credit))
            badLine(path, line,
                    QStringLiteral("счета %1 нет в плане счетов").arg(accounts.contains(p.debet) ? p.credit : p.debet));
        for (const quint16 code : {p.analitDebet, p.analitCredit}) {
            // Code 0 means the side has no counterparty, so it is not looked up.
            if (code != 0 && !analits.contains(code))
                badLine(path, line, QStringLiteral("контрагента %1 нет в списке контрагентов").arg(code));
        }
        // Must follow the reading of both accounts, which the balance and profit tax forms are
        // checked against.
        readAmount(path, line, fields[7], &p);
        p.comment = fields[8];
        if (p.numDoc.size() > 20)
            badLine(path, line, QStringLiteral("номер документа длиннее 20 знаков"));
        const bool withRate = p.amount == TrainingAmount::Vat || p.amount == TrainingAmount::WithVat ||
                              p.amount == TrainingAmount::ProfitTax;
        // Placement fills the placeholder only when a rate was looked up; in any other posting it
        // would reach the journal as literal text.
        if (p.comment.contains(kRatePlaceholder) && !withRate)
            badLine(path, line, QStringLiteral("«%1» в комментарии проводки без ставки налога").arg(kRatePlaceholder));
        // A rate has at most two digits.
        QString longest = p.comment;
        // The length is measured on a copy as it will be after the substitution: the placeholder
        // has 8 characters but counts as 2, so a 56-character comment holding one of them is 50
        // and fits.
        if (longest.replace(kRatePlaceholder, QStringLiteral("00")).size() > 50)
            badLine(path, line, QStringLiteral("комментарий длиннее 50 знаков"));
        requireCodePage(path, line, p.numDoc + p.comment);
        postings.push_back(p);
    }
    return postings;
}

// Lines of a tax name, the date it is in force from and its percent, per tax ascending by date.
void readRates(const QString& path, TrainingData* data) {
    for (const SourceLine& line : readSourceLines(path)) {
        const QStringList fields = line.text.split(QLatin1Char('|'));
        if (fields.size() != 3)
            badLine(path, line, QStringLiteral("нужно три поля через «|»: налог, дата, ставка"));
        const QString tax = fields[0].trimmed();
        TaxRate rate;
        rate.from = QDate::fromString(fields[1].trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!rate.from.isValid())
            badLine(path, line, QStringLiteral("дата «%1» не в виде дд.мм.гггг").arg(fields[1].trimmed()));
        qint64 percent = 0;
        // The upper limit of 99 keeps a rate within the two digits that readPostings reserves in
        // the comment.
        if (!tryParseInteger(fields[2].trimmed(), &percent) || percent < 0 || percent > 99)
            badLine(path, line, QStringLiteral("ставка «%1» не число процентов от 0 до 99").arg(fields[2].trimmed()));
        rate.percent = int(percent);
        std::vector<TaxRate>* rates = nullptr;
        if (tax == QStringLiteral("НДС"))
            rates = &data->vatRates;
        else if (tax == QStringLiteral("налог на прибыль"))
            rates = &data->profitTaxRates;
        else
            badLine(path, line, QStringLiteral("налог «%1» не «НДС» и не «налог на прибыль»").arg(tax));
        // Compared within one tax only, so lines of the two taxes may be mixed. An equal date is
        // refused as well: TaxRateOn takes the last rate that has begun and needs a strict order.
        if (!rates->empty() && rates->back().from >= rate.from)
            badLine(path, line, QStringLiteral("ставки налога должны идти по возрастанию дат"));
        rates->push_back(rate);
    }
}

} // namespace

QString TrainingDataDir(const QString& programDir) {
    for (const QString& candidate :
         {programDir + QStringLiteral("/data/training"), programDir + QStringLiteral("/../share/tarvel/training")}) {
        // A folder counts as found by its postings file alone; a lack of any other file shows up
        // when ReadTrainingData opens it. The first match wins.
        if (QFileInfo::exists(candidate + QLatin1Char('/') + kTrainingPostingsFile))
            return QDir::cleanPath(candidate);
    }
    return {};
}

// Both code sets must be complete before either postings file is read, since every posting is
// checked against them.
TrainingData ReadTrainingData(const QString& dir) {
    TrainingData data;
    QSet<quint16> accounts, analits;
    for (const QString& line : readList(dir + QLatin1Char('/') + kTrainingPlanCountFile, &accounts))
        InsertPlanCountLine(data.planCount, line);
    data.analitPlan = readList(dir + QLatin1Char('/') + kTrainingAnalitPlanFile, &analits);
    SortAnalitPlan(data.analitPlan);
    data.postings = readPostings(dir + QLatin1Char('/') + kTrainingPostingsFile, accounts, analits);
    data.yearEnd = readPostings(dir + QLatin1Char('/') + kTrainingYearEndFile, accounts, analits);
    readRates(dir + QLatin1Char('/') + kTrainingRatesFile, &data);
    return data;
}

int TaxRateOn(const std::vector<TaxRate>& rates, const QDate& date, const QString& taxName) {
    const TaxRate* found = nullptr;
    // Goes through the whole table and keeps the last rate already begun, which is the right one
    // only because the dates ascend. With 18 from 1 March and 20 from 1 June, 31 May gives 18 and
    // 1 June gives 20.
    for (const TaxRate& rate : rates) {
        if (rate.from <= date)
            found = &rate;
    }
    if (!found)
        throw Error(QStringLiteral("В файле %1 учебной базы нет ставки «%2» на %3")
                        .arg(kTrainingRatesFile, taxName, formatDate(date)));
    return found->percent;
}

qint64 TaxOn(qint64 baseKopecks, int percent) {
    const qint64 hundredths = baseKopecks * percent;
    // Integer division cuts toward zero, so the half is added in the direction of the sign. 1025
    // kopecks at 18 percent is 18450 hundredths, plus 50 is 18500, giving 185; a base of -1025
    // gives -185, where adding 50 would have given -184.
    return (hundredths >= 0 ? hundredths + 50 : hundredths - 50) / 100;
}

QDate TrainingQuarterStart(const QDate& today) {
    // Integer division finds the current quarter's first month: May gives 4 / 3 * 3 + 1 = 4. Going
    // back three months then yields 1 January; from February it yields 1 October of the year
    // before.
    const int quarterMonth = (today.month() - 1) / 3 * 3 + 1;
    return QDate(today.year(), quarterMonth, 1).addMonths(-3);
}

TrainingPeriods TrainingPeriodsFor(const QDate& today) {
    const QDate quarter = TrainingQuarterStart(today);
    // For 15 May this gives 1 January, 1 March and 31 May. The end is found as the day before the
    // next month's first, which suits months of any length.
    return {quarter, quarter.addMonths(2), QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1)};
}

// Handles each posting in one pass: date, amount, balances, then the record. The balances live
// only for this call and start from zero, so nothing already in a journal affects the amounts.
std::vector<TJournalRecord> PlaceTrainingPostings(const TrainingData& data, const QDate& quarterStart) {
    std::vector<TJournalRecord> records;
    records.reserve(data.postings.size() + data.yearEnd.size());
    QHash<QDate, int> perDay;
    // Debit minus credit in kopecks: of each account, and of each account with a counterparty.
    QHash<quint16, qint64> ofAccount;
    // The key holds the account in the upper 16 bits and the counterparty in the lower 16, so
    // pairs cannot collide: account 60 with counterparty 5 is 60 * 65536 + 5 = 3932165.
    QHash<quint32, qint64> ofCounterparty;
    const auto balanceOf = [&](quint16 account, quint16 analit) {
        // Without a counterparty this is the balance of the whole account, postings with
        // counterparties included. A pair or account not yet posted to reads as 0.
        return analit ? ofCounterparty.value(quint32(account) << 16 | analit) : ofAccount.value(account);
    };

    const auto place = [&](const TrainingPosting& p) {
        const QDate month = quarterStart.addMonths(p.month - 1);
        // In a quarter starting in January, month 2 with day 31 becomes 28 February, or 29 in a
        // leap year.
        const QDate date(month.year(), month.month(), std::min(p.day, month.daysInMonth()));
        quint16 debet = p.debet, analitDebet = p.analitDebet, credit = p.credit, analitCredit = p.analitCredit;
        qint64 kopecks = p.kopecks;
        // -1 marks a posting without a rate, as 0 percent is a valid rate and must still be
        // written into the comment.
        int rate = -1;
        switch (p.amount) {
        case TrainingAmount::Fixed:
            break;
        case TrainingAmount::Vat:
        case TrainingAmount::WithVat:
            rate = TaxRateOn(data.vatRates, date, QStringLiteral("НДС"));
            // A base of 100000 kopecks at 20 percent gives 20000 as the tax alone and 120000 with
            // the base included.
            kopecks = (p.amount == TrainingAmount::WithVat ? p.kopecks : 0) + TaxOn(p.kopecks, rate);
            break;
        case TrainingAmount::Balance: {
            const bool onDebit = p.balanceAccount == p.debet;
            const qint64 balance = onDebit ? balanceOf(p.debet, p.analitDebet) : balanceOf(p.credit, p.analitCredit);
            // A debit closes a credit balance and a credit a debit one; the other sign turns the posting round.
            kopecks = onDebit ? -balance : balance;
            // Take debit 90, credit 99 and balance account 90. If 90 stands at -5000, it is
            // debited 5000. If it stands at 3000, the amount comes out as -3000, so the posting
            // becomes debit 99, credit 90 for 3000. Either way 90 ends at zero. The counterparties
            // must move with their accounts.
            if (kopecks < 0) {
                std::swap(debet, credit);
                std::swap(analitDebet, analitCredit);
                kopecks = -kopecks;
            }
            break;
        }
        case TrainingAmount::ProfitTax: {
            rate = TaxRateOn(data.profitTaxRates, date, QStringLiteral("налог на прибыль"));
            const quint16 analit = p.balanceAccount == p.debet ? p.analitDebet : p.analitCredit;
            // Balances are debit minus credit, so a profit, being a credit balance, is negated to
            // become positive. A balance of -500000 at 20 percent gives a tax of 100000; a loss
            // gives 0.
            const qint64 profit = -balanceOf(p.balanceAccount, analit);
            kopecks = profit > 0 ? TaxOn(profit, rate) : 0;
            break;
        }
        }
        // Leaves before the day's counter and the balances are touched, so a skipped posting takes
        // no minute. Besides a closed balance this covers a loss, a 0 percent VAT and a tax that
        // rounds to nothing.
        if (kopecks == 0)
            return;
        // Uses the sides after any turning round, and must be done before the next posting, whose
        // amount may be read from these sums.
        ofAccount[debet] += kopecks;
        ofAccount[credit] -= kopecks;
        if (analitDebet)
            ofCounterparty[quint32(debet) << 16 | analitDebet] += kopecks;
        if (analitCredit)
            ofCounterparty[quint32(credit) << 16 | analitCredit] -= kopecks;

        // 09:00 and a minute more for each earlier posting of the day; a day never holds 900 of them.
        const int order = perDay[date]++;
        TJournalRecord r = TJournalRecord::zero();
        // Order 899 is 23:59; the cap stops the time from wrapping past midnight, which would put
        // a late posting first in its day.
        r.Data = dateToDateTime(date) + timeToDateTime(QTime(9, 0).addSecs(60 * std::min(order, 899)));
        r.NumDoc.setText(p.numDoc);
        r.Debet = debet;
        r.AnalitDebet = analitDebet;
        r.Credit = credit;
        r.AnalitCredit = analitCredit;
        // All sums stay whole kopecks up to this point, so balances close exactly; the division
        // into rubles happens only for the stored field.
        r.setSum(Real48::fromLongDouble(static_cast<long double>(kopecks) / 100));
        QString comment = p.comment;
        if (rate >= 0)
            comment.replace(kRatePlaceholder, QString::number(rate));
        r.Comment.setText(comment);
        r.ID.setText(NewRecordID());
        r.User.setText(kTrainingUser);
        records.push_back(r);
    };
    for (const TrainingPosting& p : data.postings)
        place(p);
    // A quarter starting in October ends the year. The closing postings come last because their
    // balance amounts must see the whole quarter.
    if (quarterStart.month() == 10) {
        for (const TrainingPosting& p : data.yearEnd)
            place(p);
    }
    return records;
}

int WriteTrainingDatabase(const TrainingData& data, const QString& dataDir, const QDate& quarterStart,
                          UserDialogs& dialogs) {
    const QString journal = dataDir + kJournalFileName;
    // A missing file has size 0 and passes just like an empty one.
    if (QFileInfo(journal).size() > 0)
        throw Error(QStringLiteral("Журнал %1 уже содержит проводки: учебная база не записана.").arg(journal));
    // Done before the first write, so that a date without a tax rate throws while the files are
    // still untouched.
    const std::vector<TJournalRecord> records = PlaceTrainingPostings(data, quarterStart);
    SavePlanCount(data.planCount, dataDir + kPlanCountFileName);
    SaveAnalitPlan(data.analitPlan, dataDir + kAnalitPlanFileName);
    // One sync at the end covers every record before it.
    for (size_t i = 0; i < records.size(); ++i) {
        QString error;
        const Durability durability = i + 1 == records.size() ? Durability::Synced : Durability::Unsynced;
        // Stops at the first record that fails, when exactly i postings have been appended. They
        // and the reference files stay in place, so the message tells how far the filling got.
        if (!AppendRecord(journal, records[i], dialogs, &error, durability))
            throw Error(QStringLiteral("Учебная база записана не полностью (%1 проводок из %2)%3")
                            .arg(i)
                            .arg(records.size())
                            .arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    }
    return int(records.size());
}

TrainingMade CreateTrainingDatabase(const QString& sourceDir, const QString& dataDir, const QString& journalFileName,
                                    const QDate& today, UserDialogs& dialogs) {
    if (sourceDir.isEmpty())
        throw Error(QStringLiteral("Не найдены файлы учебной базы: ни data/training рядом с программой, ни "
                                   "share/tarvel/training."));
    const TrainingData data = ReadTrainingData(sourceDir);
    QString error;
    // Any result but Created ends here, so training postings go only into a database that this
    // call has just made.
    if (CreateDatabase(dataDir, journalFileName, &error) != CreateResult::Created)
        throw Error(error);
    TrainingMade made;
    made.start = TrainingQuarterStart(today);
    made.end = made.start.addMonths(3).addDays(-1);
    // Only the filling is wrapped: the advice to delete the folder makes sense once the database
    // exists, and earlier errors pass through without it.
    try {
        made.postings = WriteTrainingDatabase(data, dataDir, made.start, dialogs);
    } catch (const Error& e) {
        throw Error(
            e.text() +
            QStringLiteral("\r\nУдалите каталог %1 и создайте базу снова.").arg(QDir::toNativeSeparators(dataDir)));
    }
    return made;
}

QString TrainingOfferText(const QString& dataDir) {
    return QStringLiteral("Данные программы хранятся в каталоге %1; базы данных там еще нет.\r\n\r\n"
                          "Создать учебную базу?\r\n(Да — учебная база торговой фирмы за прошлый квартал; "
                          "Нет — пустая база.)")
        .arg(QDir::toNativeSeparators(dataDir));
}

// The login name shown is the same constant that placement writes into each record's user field,
// so the two must stay in step.
QString TrainingMadeText(const QString& dataDir, const TrainingMade& made) {
    return QStringLiteral("Учебная база создана в каталоге %1: %2 проводок с %3 по %4.\r\n\r\n"
                          "Чтобы изменять и удалять ее проводки, войдите под именем «%5».")
        .arg(QDir::toNativeSeparators(dataDir))
        .arg(made.postings)
        .arg(formatDate(made.start), formatDate(made.end), kTrainingUser);
}

} // namespace tarvel
