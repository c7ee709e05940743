// Period closing: what the journal and the day's closed file hold afterwards.
#include "MaintenanceFixture.h"

#include "ledger/FileLock.h"
#include "ledger/TextCodec.h"
#include "maintenance/PeriodClosing.h"

#include <QTest>

#include <map>
#include <memory>

using namespace tarvel;
using testutil::dt;
using testutil::Posting;
using testutil::record;

namespace {

// One carry-forward record in plain numbers. A debit balance fills the first pair and leaves the
// credit pair at 0, a credit balance does the opposite, and the sum is positive either way.
struct Expected {
    int debet, analitDebet, credit, analitCredit;
    double sum;
};

// Gives the name as text, so that "§" can be compared as a character whatever byte it is stored
// as.
QString userText(const TJournalRecord& r) {
    return r.User.text();
}

} // namespace

// Lets QTest carry the type in the columns of a data table. The macro has to stand at global
// scope, after the type.
Q_DECLARE_METATYPE(Expected)

class TestPeriodClosing : public QObject {
    Q_OBJECT

private:
    // Made anew by init() before each test function and each data row, so no journal or closed
    // file passes from one to the next.
    std::unique_ptr<MaintenanceFixture> f;

    ClosingOutcome close(const QString& doc = QStringLiteral("АКТ-1")) {
        return ClosePeriod(f->session, doc, f->dialogs);
    }
    // The carry-forward records at the start of the journal, with their common fields checked.
    void verifyCarryForward(const QList<TJournalRecord>& journal, const QList<Expected>& expected, const QString& doc) {
        // Guards the at(i) calls below. More records than expected are allowed, because later
        // postings follow the carried balances; callers check the exact size themselves. A failure
        // here returns only from this helper, not from the test that called it.
        QVERIFY(journal.size() >= expected.size());
        QSet<QString> ids;
        for (int i = 0; i < expected.size(); ++i) {
            const TJournalRecord& r = journal.at(i);
            const Expected& e = expected.at(i);
            QCOMPARE(r.Debet, quint16(e.debet));
            QCOMPARE(r.AnalitDebet, quint16(e.analitDebet));
            QCOMPARE(r.Credit, quint16(e.credit));
            QCOMPARE(r.AnalitCredit, quint16(e.analitCredit));
            QCOMPARE(r.sum().toDouble(), e.sum);
            // Carried balances are dated with the end of the closed period itself, so a later
            // closing with a later end takes them in again.
            QCOMPARE(r.Data, f->session.WorkEnd);
            QCOMPARE(r.NumDoc.text(), doc);
            QCOMPARE(r.Comment.text(), QStringLiteral("Входящий баланс"));
            // Compared as a raw byte, so the mark "±" is checked as it is stored and not only as
            // it is shown.
            QCOMPARE(r.User.bytes(), QByteArrayView("\xB1"));
            QVERIFY(r.isCarryForward());
            QCOMPARE(r.IfDel, quint8(0));
            // The identifiers are new at each closing, so only their length and, after the loop,
            // their being different can be checked.
            QCOMPARE(r.ID.text().size(), 38);
            ids.insert(r.ID.text());
        }
        // A repeated identifier would collapse in the set and leave it smaller than the number of
        // records.
        QCOMPARE(ids.size(), expected.size());
    }

private slots:
    void init() {
        testutil::useRussianLocale();
        f = std::make_unique<MaintenanceFixture>();
        f->setWorkPeriod(QStringLiteral("01.01.2026"), QStringLiteral("30.06.2026"));
    }
    void cleanup() { f.reset(); }

    // Two postings within the period and two after it, one of each pair of kinds that matter: live
    // and marked. The result shows the order of the balances, what stays in the journal and what
    // moves to the closed file.
    void balancesInChartOrder() {
        f->session.PlanCountList = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетный счет"),
                                    QStringLiteral("60 = Поставщики")};
        const TJournalRecord first =
            record({.date = QStringLiteral("10.02.2026"), .debet = 50, .credit = 51, .sum = 100});
        const TJournalRecord later =
            record({.date = QStringLiteral("01.07.2026"), .debet = 50, .credit = 60, .sum = 7});
        // One second before midnight on the last day still belongs to the period, so the end date
        // has to cover the whole day.
        const TJournalRecord second =
            record({.date = QStringLiteral("30.06.2026 23:59:59"), .debet = 51, .credit = 60, .sum = 30});
        // Marked and after the period: it is expected neither in the new journal nor in the closed
        // file.
        const TJournalRecord laterMarked =
            record({.date = QStringLiteral("02.07.2026"), .debet = 50, .credit = 51, .sum = 5, .deleted = true});
        f->writeJournal({first, later, second, laterMarked});

        const ClosingOutcome outcome = close();
        QCOMPARE(outcome.status, ClosingOutcome::Closed);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        // The name comes from the day of the closing, not from the dates of the period.
        QCOMPARE(outcome.closedPath, f->closedDir() + QStringLiteral("18.12.26.zelt"));

        const QList<TJournalRecord> journal = testutil::readJournal(f->journal());
        // Three balances and the one live later posting.
        QCOMPARE(journal.size(), 4);
        // Account 50 has +100, 51 has -100 + 30 = -70 and 60 has -30. Negative balances turn into
        // credit records with the sign removed. The later 7 between 50 and 60 must not be counted.
        verifyCarryForward(journal, {{50, 0, 0, 0, 100}, {0, 0, 51, 0, 70}, {0, 0, 60, 0, 30}},
                           QStringLiteral("АКТ-1"));
        QCOMPARE(testutil::recordBytes(journal.at(3)), testutil::recordBytes(later));

        // Everything up to the closing date, in file order, "§" after the name and nothing else changed.
        const QList<TJournalRecord> closed = testutil::readJournal(outcome.closedPath);
        QCOMPARE(closed.size(), 2);
        // The original name is put back before comparing, so the bytes show that nothing except
        // the User field changed.
        for (const auto& [got, original] : {std::pair{closed.at(0), first}, std::pair{closed.at(1), second}}) {
            QCOMPARE(userText(got), QStringLiteral("Иванов§"));
            TJournalRecord back = got;
            back.User = original.User;
            QCOMPARE(testutil::recordBytes(back), testutil::recordBytes(original));
        }
        QCOMPARE(closed.at(0).User.bytes().back(), char(0xA7));
    }

    // The counterparty stands on the debit side only, so account 62 is carried under code 7 while
    // 90 is carried under code 0. A balance belongs to the pair of account and counterparty, not
    // to the account alone.
    void counterpartyBalance() {
        f->session.PlanCountList = {QStringLiteral("62 = Покупатели"), QStringLiteral("90 = Продажи")};
        f->session.AnalitPlanList = {QStringLiteral("3 = ООО Ромашка"), QStringLiteral("7 = ООО Лютик")};
        f->writeJournal(
            {record({.date = QStringLiteral("15.03.2026"), .debet = 62, .credit = 90, .sum = 500, .analitDebet = 7})});
        QCOMPARE(close().status, ClosingOutcome::Closed);
        const QList<TJournalRecord> journal = testutil::readJournal(f->journal());
        QCOMPARE(journal.size(), 2);
        verifyCarryForward(journal, {{62, 7, 0, 0, 500}, {0, 0, 90, 0, 500}}, QStringLiteral("АКТ-1"));
    }

    // Which postings make balances: the journal after closing holds only these carry-forward records.
    void carriedBalances_data() {
        QTest::addColumn<QList<TJournalRecord>>("records");
        QTest::addColumn<QStringList>("chart");
        QTest::addColumn<QList<Expected>>("expected");
        const QStringList chart{QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетный счет")};
        // The fixed date lies within the period, so a row differs from the others only in what it
        // is about.
        const auto r = [](int debet, int credit, double sum, bool deleted = false, int analitDebet = 0) {
            return record({.date = QStringLiteral("10.02.2026"),
                           .debet = debet,
                           .credit = credit,
                           .sum = sum,
                           .analitDebet = analitDebet,
                           .deleted = deleted});
        };
        // 100 - 100 leaves both accounts at zero, and a zero balance makes no record.
        QTest::newRow("zero balance") << QList{r(50, 51, 100), r(51, 50, 100)} << chart << QList<Expected>{};
        // The marked 40 is left out of the sums: the balances stay at 100 and do not become 140.
        QTest::newRow("marked changes nothing") << QList{r(50, 51, 100), r(50, 51, 40, true)} << chart
                                                << QList<Expected>{{50, 0, 0, 0, 100}, {0, 0, 51, 0, 100}};
        // Account 99 gets no record although it was posted to, so only the debit half is carried.
        QTest::newRow("account not in chart") << QList{r(50, 99, 10)} << chart << QList<Expected>{{50, 0, 0, 0, 10}};
        // No counterparty list is set here, so code 8 is unknown and the debit side drops out; the
        // credit side has code 0 and is carried.
        QTest::newRow("counterparty not in list")
            << QList{r(50, 51, 10, false, 8)} << chart << QList<Expected>{{0, 0, 51, 0, 10}};
        // Debit and credit fall on the same balance, 10 - 10 = 0.
        QTest::newRow("same pair both sides") << QList{r(50, 50, 10)} << chart << QList<Expected>{};
        // Debiting 50 by -25 gives a negative balance, so it moves to the credit side as 25, and
        // 51 moves the other way.
        QTest::newRow("negative amount") << QList{r(50, 51, -25)} << chart
                                         << QList<Expected>{{0, 0, 50, 0, 25}, {51, 0, 0, 0, 25}};
        QTest::newRow("empty chart") << QList{r(50, 51, 100)} << QStringList{} << QList<Expected>{};
        // Account 50 stands in the chart twice; going through the chart must not carry its balance
        // a second time.
        QTest::newRow("a line twice is one balance")
            << QList{r(50, 51, 100)} << (chart + QStringList{QStringLiteral("50 = Касса")})
            << QList<Expected>{{50, 0, 0, 0, 100}, {0, 0, 51, 0, 100}};
    }
    void carriedBalances() {
        QFETCH(QList<TJournalRecord>, records);
        QFETCH(QStringList, chart);
        QFETCH(QList<Expected>, expected);
        f->session.PlanCountList = chart;
        // A posting after the period, added to each row. As the last record it shows that the
        // balances are put before the later postings and that these stay as they were.
        const TJournalRecord later =
            record({.date = QStringLiteral("01.08.2026"), .debet = 50, .credit = 51, .sum = 1});
        records << later;
        f->writeJournal(records);
        QCOMPARE(close().status, ClosingOutcome::Closed);
        const QList<TJournalRecord> journal = testutil::readJournal(f->journal());
        // The exact count matters in the rows that expect no balances, where verifyCarryForward
        // has nothing to go through.
        QCOMPARE(journal.size(), expected.size() + 1);
        verifyCarryForward(journal, expected, QStringLiteral("АКТ-1"));
        QCOMPARE(testutil::recordBytes(journal.last()), testutil::recordBytes(later));
        // Marked and live alike leave the journal for the closed file.
        QCOMPARE(testutil::readJournal(f->closedDir() + QStringLiteral("18.12.26.zelt")).size(), records.size() - 1);
    }

    void operatorNames_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("closed");
        QTest::newRow("Иванов") << QStringLiteral("Иванов") << QStringLiteral("Иванов§");
        // The name field holds 15 characters. A name that fills it leaves no room for "§" and
        // stays whole; the mark never replaces a letter.
        QTest::newRow("15 characters") << QStringLiteral("Константинопольс").left(15)
                                       << QStringLiteral("Константинопольс").left(15);
        // 14 letters and the mark fill the field exactly, the longest name that can still be
        // marked.
        QTest::newRow("14 characters") << QStringLiteral("Константинополь").left(14)
                                       << QStringLiteral("Константинопол§");
        // A balance carried by an earlier closing gets the mark like any other record when it is
        // closed itself.
        QTest::newRow("carry-forward") << QStringLiteral("±") << QStringLiteral("±§");
    }
    void operatorNames() {
        QFETCH(QString, user);
        QFETCH(QString, closed);
        f->writeJournal(
            {record({.date = QStringLiteral("10.02.2026"), .debet = 50, .credit = 51, .sum = 1, .user = user})});
        const ClosingOutcome outcome = close();
        QCOMPARE(outcome.status, ClosingOutcome::Closed);
        // value(0) gives a default record if the closed file is empty, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(userText(testutil::readJournal(outcome.closedPath).value(0)), closed);
    }

    // The number passed in has 25 characters, and the first 20 are kept. Account 51 is not in the
    // chart, so a single balance is expected.
    void documentNumberCutTo20() {
        f->session.PlanCountList = {QStringLiteral("50 = Касса")};
        f->writeJournal({record({.date = QStringLiteral("10.02.2026"), .debet = 50, .credit = 51, .sum = 1})});
        QCOMPARE(close(QStringLiteral("1234567890ABCDEFGHIJКЛМНО")).status, ClosingOutcome::Closed);
        verifyCarryForward(testutil::readJournal(f->journal()), {{50, 0, 0, 0, 1}},
                           QStringLiteral("1234567890ABCDEFGHIJ"));
    }

    // A second closing on the same day keeps the first one's file and writes a file of its own; the
    // carry-forward records of the first are carried forward in their turn.
    void secondClosingSameDay() {
        // The first closing carries 100 on each account and leaves the August posting of 20 in the
        // journal, three records in all.
        f->session.PlanCountList = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетный счет")};
        f->writeJournal({record({.date = QStringLiteral("10.02.2026"), .debet = 50, .credit = 51, .sum = 100}),
                         record({.date = QStringLiteral("10.08.2026"), .debet = 50, .credit = 51, .sum = 20})});
        QCOMPARE(close().status, ClosingOutcome::Closed);
        const QByteArray firstClosed = testutil::readFile(f->closedDir() + QStringLiteral("18.12.26.zelt"));
        const QList<TJournalRecord> afterFirst = testutil::readJournal(f->journal());

        // The carried balances are dated 30.06.2026, before this period begins, and must still be
        // closed: only the end of the period decides.
        f->setWorkPeriod(QStringLiteral("01.07.2026"), QStringLiteral("31.08.2026"));
        const ClosingOutcome second = close(QStringLiteral("АКТ-2"));
        QCOMPARE(second.status, ClosingOutcome::Closed);
        QCOMPARE(second.closedPath, f->closedDir() + QStringLiteral("18.12.26-2.zelt"));
        QCOMPARE(testutil::readFile(f->closedDir() + QStringLiteral("18.12.26.zelt")), firstClosed);
        // All three records left by the first closing move to the second file, its carry-forward
        // records included.
        QCOMPARE(testutil::readJournal(second.closedPath).size(), afterFirst.size());
        // 100 carried from the first closing and 20 from August make 120 on each account.
        verifyCarryForward(testutil::readJournal(f->journal()), {{50, 0, 0, 0, 120}, {0, 0, 51, 0, 120}},
                           QStringLiteral("АКТ-2"));
        QCOMPARE(testutil::readJournal(f->journal()).size(), 2);

        // On another day the name is free again, so it has no number after the date.
        f->setToday(QStringLiteral("19.12.2026"));
        QCOMPARE(close().closedPath, f->closedDir() + QStringLiteral("19.12.26.zelt"));
    }

    void referenceCopiesBesideClosedFile() {
        testutil::writeFile(f->session.planCountPath(), testutil::listBytes({QStringLiteral("50 = Касса")}));
        testutil::writeFile(f->session.analitPlanPath(), testutil::listBytes({QStringLiteral("1 = Иванов")}));
        testutil::makeDir(f->closedDir());
        // An old copy is already there, so the test shows that it is replaced and not kept.
        testutil::writeFile(f->closedDir() + QStringLiteral("PlanCount.bin"), "old");
        QCOMPARE(testutil::readFile(f->closedDir() + QStringLiteral("PlanCount.bin")), QByteArray("old"));
        // A journal without records is still a journal: the closing goes through and copies the
        // lists, unlike the case where the file is missing.
        f->writeJournal({});
        QCOMPARE(close().status, ClosingOutcome::Closed);
        QCOMPARE(testutil::readFile(f->closedDir() + QStringLiteral("PlanCount.bin")),
                 testutil::readFile(f->session.planCountPath()));
        QCOMPARE(testutil::readFile(f->closedDir() + QStringLiteral("AnalitPlan.bin")),
                 testutil::readFile(f->session.analitPlanPath()));
        // A missing list is not copied and stops nothing.
        QFile::remove(f->session.analitPlanPath());
        QCOMPARE(close().status, ClosingOutcome::Closed);
    }

    void noJournalWritesNothing() {
        QCOMPARE(close().status, ClosingOutcome::NoJournal);
        // An empty folder means that not even a lock file or the Closed folder was made before the
        // missing journal was noticed.
        QVERIFY(f->entries().isEmpty());
        QVERIFY(f->dialogs.entries.isEmpty());
    }

    void busyJournalAsksAndCancelChangesNothing() {
        f->session.PlanCountList = {QStringLiteral("50 = Касса")};
        f->writeJournal({record({.date = QStringLiteral("10.02.2026"), .debet = 50, .credit = 51, .sum = 1})});
        const QByteArray before = testutil::readFile(f->journal());
        // The test holds the lock itself, so the closing finds the journal busy until `held` is
        // reset.
        auto held = std::make_unique<FileLock>(f->journal());
        QVERIFY(held->locked());
        // The first question is answered with another try, which finds the lock still held, and
        // the second with cancel; hence the same text twice below.
        f->dialogs.answers = {true, false};
        QCOMPARE(close().status, ClosingOutcome::Cancelled);
        QCOMPARE(f->dialogs.texts(), QStringList(2, QStringLiteral("База недоступна!\r\nПовторить попытку?")));
        QCOMPARE(testutil::readFile(f->journal()), before);
        // The folder for closed files must not be made before the lock is obtained.
        QVERIFY(!QFileInfo::exists(f->closedDir()));

        // Freed while the question is open, OK goes on.
        f->dialogs.clear();
        // The lock is released while the question is being asked, so the next try succeeds and no
        // second question follows.
        f->dialogs.onQuestion = [&](const QString&) { held.reset(); };
        QCOMPARE(close().status, ClosingOutcome::Closed);
        QCOMPARE(f->dialogs.entries.size(), 1);
    }

    void overflowStopsWithJournalUnchanged() {
        f->session.PlanCountList = {QStringLiteral("50 = Касса")};
        // Each amount fits Real48 by itself, but their sum of 3e38 does not, so the error arises
        // while the balances are added up and not while the records are read.
        f->writeJournal({record({.date = QStringLiteral("10.02.2026"), .debet = 50, .credit = 51, .sum = 1.5e38}),
                         record({.date = QStringLiteral("11.02.2026"), .debet = 50, .credit = 51, .sum = 1.5e38})});
        const QByteArray before = testutil::readFile(f->journal());
        const ClosingOutcome outcome = close();
        QCOMPARE(outcome.status, ClosingOutcome::Failed);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(testutil::readFile(f->journal()), before);
        QCOMPARE(f->entries(QStringLiteral("Closed")), QStringList());
        // The Closed folder and the lock file may remain after the failure; what must not remain
        // is a closed file or a temporary one.
        QCOMPARE(f->entries(), QStringList({QStringLiteral("Closed"), QStringLiteral("Journal.zelt"),
                                            QStringLiteral("Journal.zelt.lck")}));
    }

    // A journal of many blocks, read, written and posted block by block: the balances are the sums in
    // file order with Real48's own + and -, the closed file and the later records as they were; an
    // amount beyond the format's range in the last block stops the closing with nothing replaced.
    void manyBlocks_data() {
        QTest::addColumn<bool>("overflow");
        QTest::newRow("balances of every block") << false;
        QTest::newRow("overflow in the last block") << true;
    }
    void manyBlocks() {
        QFETCH(bool, overflow);
        // Also the order of the chart, and so the order in which the expected balances are built
        // further down.
        const QList<int> accounts{50, 51, 60, 62, 90};
        for (int a : accounts)
            f->session.PlanCountList << QStringLiteral("%1 = Счет %1").arg(a);
        // Code 2 stands before code 1 on purpose, so a result sorted by number would be caught.
        // Code 3 is used by postings below but is missing here, so its balances must not be
        // carried.
        f->session.AnalitPlanList = {QStringLiteral("2 = Петров"), QStringLiteral("1 = Иванов")};
        QList<TJournalRecord> records;
        // The test's own balances, keyed by account and counterparty: debits are added and credits
        // subtracted.
        std::map<std::pair<int, int>, Real48> balances;
        QList<TJournalRecord> closedRecords, laterRecords;
        const TDateTime first = dt(QStringLiteral("01.01.2026"));
        for (int i = 0; i < 30000; ++i) {
            // Account, counterparty and mark repeat with different cycles, so many combinations
            // occur, including the same account on both sides. Amounts run from 0.01 to 1000.00.
            TJournalRecord r = record({.date = QStringLiteral("01.01.2026"),
                                       .debet = accounts.at(i % 5),
                                       .credit = accounts.at((i / 5 + i + 1) % 5),
                                       .sum = (1 + (i * 7919) % 100000) / 100.0,
                                       .analitDebet = i % 3,
                                       .analitCredit = (i / 3) % 4,
                                       .id = QStringLiteral("{M%1}").arg(i),
                                       .deleted = i % 17 == 0});
            // Mostly within the period, every ninth after it, in file order.
            r.Data = first + (i % 9 == 8 ? 200 : (i * 180) / 30000) + (i % 24) / 24.0;
            // Both of the last two records fall within the period and are unmarked. Put on account
            // 50 without a counterparty, they add to the same balance: 1.5e38 fits, twice that
            // does not.
            if (overflow && i >= 29998) {
                r.Debet = 50;
                r.AnalitDebet = 0;
                r.setSum(Real48::fromDouble(1.5e38));
            }
            records << r;
            // The dates within the period reach day 179 after 1 January, 29 June, while each ninth
            // record is 200 days after it, 20 July. A marked record after the period goes into
            // neither list, since closing drops it.
            if (r.Data > f->session.WorkEnd) {
                if (!r.deleted())
                    laterRecords << r;
                continue;
            }
            // Marked records are added before the check below, because they move to the closed
            // file although they do not count in the balances.
            closedRecords << r;
            // With the overflow amounts the sums here would leave the range as well, and that case
            // needs no balances.
            if (r.deleted() || overflow)
                continue;
            // Real48 rounds after each step, so the sum depends on the order. Adding in file order
            // with the same type gives the same value as the closing; sums of doubles might differ
            // in the last digits.
            balances[{r.Debet, r.AnalitDebet}] = balances[{r.Debet, r.AnalitDebet}] + r.sum();
            balances[{r.Credit, r.AnalitCredit}] = balances[{r.Credit, r.AnalitCredit}] - r.sum();
        }
        f->writeJournal(records);
        const QByteArray before = testutil::readFile(f->journal());

        const ClosingOutcome outcome = close();
        if (overflow) {
            QCOMPARE(outcome.status, ClosingOutcome::Failed);
            QVERIFY(!outcome.error.isEmpty());
            // The closing had gone through nearly all of the journal by then, and still neither
            // the journal nor the Closed folder may show it.
            QCOMPARE(testutil::readFile(f->journal()), before);
            QCOMPARE(f->entries(QStringLiteral("Closed")), QStringList());
            return;
        }
        QCOMPARE(outcome.status, ClosingOutcome::Closed);
        QList<Expected> expected;
        for (int a : accounts) {
            // Within an account the balance without a counterparty comes first, then the codes in
            // the order of their list. A pair never posted to counts as zero and is skipped.
            for (int code : {0, 2, 1}) {
                const Real48 b = balances[{a, code}];
                if (b.isZero())
                    continue;
                if (b.toDouble() > 0)
                    expected.append({a, code, 0, 0, b.toDouble()});
                else
                    expected.append({0, 0, a, code, (-b).toDouble()});
            }
        }
        // At most 5 accounts with 3 codes make 15 balances. The check keeps the comparison below
        // from passing on a list that is nearly empty.
        QVERIFY(expected.size() > 10);
        const QList<TJournalRecord> journal = testutil::readJournal(f->journal());
        QCOMPARE(journal.size(), expected.size() + laterRecords.size());
        verifyCarryForward(journal, expected, QStringLiteral("АКТ-1"));
        // The later postings start right after the balances, in their old order and with the same
        // bytes.
        for (qsizetype i = 0; i < laterRecords.size(); ++i)
            QCOMPARE(testutil::recordBytes(journal.at(expected.size() + i)), testutil::recordBytes(laterRecords.at(i)));
        const QList<TJournalRecord> closed = testutil::readJournal(outcome.closedPath);
        QCOMPARE(closed.size(), closedRecords.size());
        for (qsizetype i = 0; i < closed.size(); ++i) {
            TJournalRecord back = closed.at(i);
            QCOMPARE(userText(back), QStringLiteral("Иванов§"));
            back.User = closedRecords.at(i).User;
            QCOMPARE(testutil::recordBytes(back), testutil::recordBytes(closedRecords.at(i)));
        }
    }

    // A torn end of the old journal is not part of the new one; its bytes are kept beside it.
    void tornEndKeptAside() {
        // The posting is after the period and the chart is empty, so nothing is carried and the
        // new journal should be exactly this one record.
        f->writeJournal({record({.date = QStringLiteral("01.08.2026"), .debet = 50, .credit = 51, .sum = 1})});
        QFile j(f->journal());
        QVERIFY(j.open(QIODevice::Append));
        j.write("torn!");
        j.close();
        QCOMPARE(close().status, ClosingOutcome::Closed);
        // Exactly one record long: the five torn bytes are not taken over into the new journal.
        QCOMPARE(QFileInfo(f->journal()).size(), qint64(kRecordSize));
        QCOMPARE(testutil::readFile(f->journal() + QStringLiteral(".torn")), QByteArray("torn!"));
    }
};

QTEST_GUILESS_MAIN(TestPeriodClosing)
#include "tst_periodclosing.moc"
