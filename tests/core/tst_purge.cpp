// The purge: the journal keeps its live records only, in date order, each unchanged.
#include "MaintenanceFixture.h"

#include "ledger/FileLock.h"
#include "ledger/Loading.h"
#include "ledger/Work.h"
#include "ledger/fast/PartedRead.h"
#include "maintenance/JournalRewrite.h"
#include "maintenance/PeriodClosing.h"
#include "maintenance/Purge.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <unistd.h>

#include <QTest>

#include <memory>

using namespace tarvel;
using testutil::record;

class TestPurge : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MaintenanceFixture> f;

    // The journal is its records back to back with no header, so this is the whole file that a
    // purge should leave, and order and content are checked in one comparison.
    QByteArray bytesOf(const QList<TJournalRecord>& records) {
        QByteArray b;
        for (const TJournalRecord& r : records)
            b += testutil::recordBytes(r);
        return b;
    }

private slots:
    void init() {
        f = std::make_unique<MaintenanceFixture>();
        // The purge itself takes only the path of the journal. The period matters where a test
        // loads the journal afterwards.
        f->setWorkPeriod(QStringLiteral("01.03.2026"), QStringLiteral("31.03.2026"));
    }
    void cleanup() { f.reset(); }

    // A posting changed twice: two marked records and the live one; records outside the working period
    // stay as they are, neither dropped nor summed.
    void keepsLiveRecordsOnly() {
        const TJournalRecord v1 =
            record({.date = QStringLiteral("10.03.2026"), .debet = 50, .credit = 51, .sum = 1, .deleted = true});
        const TJournalRecord v2 =
            record({.date = QStringLiteral("10.03.2026"), .debet = 50, .credit = 51, .sum = 2, .deleted = true});
        const TJournalRecord v3 = record({.date = QStringLiteral("10.03.2026"), .debet = 50, .credit = 51, .sum = 3});
        const TJournalRecord before =
            record({.date = QStringLiteral("01.01.2026"), .debet = 60, .credit = 51, .sum = 4});
        const TJournalRecord after =
            record({.date = QStringLiteral("01.05.2026"), .debet = 60, .credit = 51, .sum = 5});
        TJournalRecord oddMark = record({.date = QStringLiteral("11.03.2026"), .debet = 60, .credit = 51, .sum = 6});
        oddMark.IfDel = 2;
        f->writeJournal({after, v1, v2, oddMark, v3, before});

        const PurgeOutcome outcome = PurgeJournal(f->journal(), f->dialogs);
        QCOMPARE(outcome.status, PurgeOutcome::Purged);
        QCOMPARE(outcome.kept, 3);
        QCOMPARE(outcome.removed, 3);
        QCOMPARE(testutil::readFile(f->journal()), bytesOf({before, v3, after}));
        QVERIFY(f->dialogs.entries.isEmpty());

        TJournalList marked;
        QCOMPARE(
            LoadJournal(marked, f->journal(), f->session.WorkStart, f->session.WorkEnd, LoadMode::Deleted, f->dialogs),
            LoadResult::Loaded);
        QVERIFY(marked.isEmpty());
    }

    // Without marks the same records come back in the order of the journal's sort, which is not stable.
    void withoutMarksSorts() {
        QList<TJournalRecord> records;
        for (int i = 0; i < 40; ++i)
            records << record({.date = QStringLiteral("%1.03.2026").arg(1 + (i * 7) % 5, 2, 10, QLatin1Char('0')),
                               .debet = 50,
                               .credit = 51,
                               .sum = double(i)});
        f->writeJournal(records);
        TJournalList expected;
        for (const TJournalRecord& r : records)
            expected.append(r);
        SortJournal(expected);
        QList<TJournalRecord> sorted;
        for (const TJournalRecord* r : expected)
            sorted << *r;

        QCOMPARE(PurgeJournal(f->journal(), f->dialogs).status, PurgeOutcome::Purged);
        QCOMPARE(testutil::readFile(f->journal()), bytesOf(sorted));
    }

    // A journal with a second name (a hard link in another folder) is not rewritten by purge or closing,
    // which would leave the names two journals; postings through either name still reach the one file.
    void hardLinkedJournalIsNotRewritten_data() {
        QTest::addColumn<bool>("closing");
        QTest::newRow("purge") << false;
        QTest::newRow("closing") << true;
    }
    void hardLinkedJournalIsNotRewritten() {
        QFETCH(bool, closing);
        f->writeJournal({record({.date = QStringLiteral("10.03.2026"), .debet = 50, .credit = 51, .sum = 1}),
                         record({.date = QStringLiteral("11.03.2026"), .debet = 50, .credit = 51, .deleted = true})});
        const QString other = f->dir.path() + QStringLiteral("/other/Journal.zelt");
        QDir().mkpath(f->dir.path() + QStringLiteral("/other"));
        QCOMPARE(::link(QFile::encodeName(f->journal()).constData(), QFile::encodeName(other).constData()), 0);
        const QByteArray before = testutil::readFile(f->journal());
        QString error;
        if (closing) {
            f->session.PlanCountList = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Банк")};
            const ClosingOutcome outcome = ClosePeriod(f->session, QStringLiteral("АКТ"), f->dialogs);
            QCOMPARE(outcome.status, ClosingOutcome::Failed);
            error = outcome.error;
            QVERIFY(!QFileInfo::exists(f->closedDir() + QStringLiteral("18.12.26.zelt")));
        } else {
            const PurgeOutcome outcome = PurgeJournal(f->journal(), f->dialogs);
            QCOMPARE(outcome.status, PurgeOutcome::Failed);
            error = outcome.error;
        }
        QCOMPARE(error, hardLinkedText(f->journal(), 2));
        QVERIFY(error.contains(QStringLiteral("несколько имен")));
        QCOMPARE(testutil::readFile(f->journal()), before);
        // Appends go on, through either name, into the one file.
        const TJournalRecord added = record({.date = QStringLiteral("12.03.2026"), .debet = 50, .credit = 51});
        QVERIFY(AppendRecord(other, added, f->dialogs));
        QCOMPARE(testutil::readFile(f->journal()), before + testutil::recordBytes(added));
    }

    // Journals larger than the purge's reading window, their sorted order jumping about the file:
    // documents entered long after their date at the end (wanted among the first), many records sharing
    // a date, marked ones in between; with a record dated far ahead at the start (wanted last, so that
    // the first place still wanted stays at the start), or without. The same bytes as the live records
    // in file order sorted by the journal's sort.
    void largeJournalInSortedOrder_data() {
        QTest::addColumn<bool>("strayAhead");
        QTest::addColumn<int>("parts"); // the file read in as many parts at once; 0: as the machine has it
        QTest::newRow("windows along the file") << false << 0;
        QTest::newRow("one record wanted last at the start") << true << 0;
        QTest::newRow("read in one part") << false << 1;
        QTest::newRow("read in seven parts") << false << 7;
    }

    void largeJournalInSortedOrder() {
        QFETCH(bool, strayAhead);
        QFETCH(int, parts);
        setLoadParts(parts);
        const auto machineParts = qScopeGuard([] { setLoadParts(0); });
        QList<TJournalRecord> records;
        const TDateTime first = testutil::dt(QStringLiteral("01.01.2026"));
        TJournalRecord r = record({.date = QStringLiteral("01.01.2026"), .debet = 50, .credit = 51, .sum = 1});
        const auto add = [&](TDateTime date, int i, bool deleted) {
            r.Data = date;
            r.setSum(Real48::fromDouble(1 + i % 1000));
            r.ID.setText(QStringLiteral("{%1}").arg(i));
            r.IfDel = deleted ? 1 : 0;
            records << r;
        };
        add(strayAhead ? first + 400 : first, 0, false);
        for (int i = 1; i < 150000; ++i)
            add(first + i / 400 + (i % 3) / 10.0, i, i % 37 == 0);
        for (int i = 150000; i < 150300; ++i)
            add(first + (i % 30), i, i % 41 == 0);
        f->writeJournal(records);
        TJournalList expected;
        for (const TJournalRecord& live : records)
            if (live.IfDel == 0)
                expected.append(live);
        SortJournal(expected);
        QByteArray sorted;
        for (const TJournalRecord* live : expected)
            sorted += testutil::recordBytes(*live);

        const PurgeOutcome outcome = PurgeJournal(f->journal(), f->dialogs);
        QCOMPARE(outcome.status, PurgeOutcome::Purged);
        QCOMPARE(outcome.kept, expected.count());
        QCOMPARE(outcome.removed, records.size() - expected.count());
        QVERIFY(testutil::readFile(f->journal()) == sorted);
    }

    void missingJournal() {
        QCOMPARE(PurgeJournal(f->journal(), f->dialogs).status, PurgeOutcome::NoJournal);
        // A missing journal must not be created by the attempt, nor a lock file for it.
        QVERIFY(f->entries().isEmpty());
    }

    void busyJournalRetriedOrLeft() {
        f->writeJournal(
            {record({.date = QStringLiteral("10.03.2026"), .debet = 50, .credit = 51, .sum = 1, .deleted = true})});
        const QByteArray before = testutil::readFile(f->journal());
        auto held = std::make_unique<FileLock>(f->journal());
        f->dialogs.answers = {false};
        QCOMPARE(PurgeJournal(f->journal(), f->dialogs).status, PurgeOutcome::Cancelled);
        QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("База недоступна!\r\nПовторить попытку?")});
        QCOMPARE(testutil::readFile(f->journal()), before);

        f->dialogs.onQuestion = [&](const QString&) { held.reset(); };
        QCOMPARE(PurgeJournal(f->journal(), f->dialogs).status, PurgeOutcome::Purged);
        QCOMPARE(QFileInfo(f->journal()).size(), 0);
    }

    // The purge keeps the file's permissions and leaves no temporary file behind.
    void replacesInPlace() {
        f->writeJournal({record({.date = QStringLiteral("10.03.2026"), .debet = 50, .credit = 51, .sum = 1})});
        QVERIFY(QFile::setPermissions(f->journal(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Read back instead of reusing the flags set above, because QFile::permissions may report
        // further ones, such as those of the current user.
        const QFile::Permissions before = QFile::permissions(f->journal());
        QCOMPARE(PurgeJournal(f->journal(), f->dialogs).status, PurgeOutcome::Purged);
        QCOMPARE(QFile::permissions(f->journal()), before);
        // The lock file stays after the purge; nothing else may lie beside the journal.
        QCOMPARE(f->entries(), QStringList({QStringLiteral("Journal.zelt"), QStringLiteral("Journal.zelt.lck")}));
    }
};

QTEST_GUILESS_MAIN(TestPurge)
#include "tst_purge.moc"
