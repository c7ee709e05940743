// Every file operation of the maintenance commands made to fail in turn: the command says which file and
// why, and the journal is byte for byte what it was, with no closed file, copy or temporary file half
// made. A failure after the new journal is in place (the last directory sync) leaves the new one whole.
#include "MaintenanceFixture.h"

#include "ledger/FileUtil.h"
#include "maintenance/Database.h"
#include "maintenance/PeriodClosing.h"
#include "maintenance/Purge.h"

#include <QDirIterator>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace tarvel;
using testutil::record;

namespace {

// Every file under the folder with its bytes, the lock file left out.
QMap<QString, QByteArray> files(const QString& dir) {
    // Keys are paths relative to `dir`, so with a folder name ending in a slash a closed file
    // appears as "Closed/18.12.26.zelt". Lock files are skipped because one may remain after a
    // command without being a half-made result.
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QStringLiteral(".lck")))
            out.insert(path.mid(dir.size()), testutil::readFile(path));
    }
    return out;
}

// Runs the command with the n-th file operation failing for n = 1, 2, ... until it gets through without
// reaching one; `check` gets the number and whether the failure was reached.
void eachFailure(const std::function<void()>& prepare, const std::function<void(int, bool)>& run) {
    // A command with 12 operations gets rounds 1 to 12, each with one failure, and in round 13 the
    // count stays below n and the loop ends. Odd rounds fail with EIO and even ones with ENOSPC,
    // so both reasons are exercised.
    for (int n = 1;; ++n) {
        // Preparation comes before the failure is armed, so the fixture's own file work cannot be
        // what fails. Each round needs it, since the command may have replaced the files.
        prepare();
        fileutil::failOperationAt(n, n % 2 ? EIO : ENOSPC);
        run(n, true);
        // Read before the disarming call below, so that the count still belongs to this run.
        const bool reached = fileutil::operationCount() >= n;
        fileutil::failOperationAt(0, 0);
        if (!reached)
            break;
        // Stops an endless loop if each round keeps reaching its failure. A failed check inside
        // `run` returns only from that lambda, so the rounds after it still take place.
        QVERIFY2(n < 200, "the command never got through");
    }
}

} // namespace

// The slots share the two members below but no state: each round replaces the fixture, and the
// slots that start from a journal take its bytes again as well.
class TestMaintenanceFaults : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MaintenanceFixture> f;
    // The journal as it stood just before the command, torn end included; what a failed command
    // must leave.
    QByteArray m_oldJournal;

    // Builds four records for a period ending 30.06.2026. {1}, {3} and {4} lie within it and {2}
    // comes after, so closing has something to move and something to keep; {4} is marked deleted,
    // which gives the purge something to drop.
    void prepareJournal() {
        f = std::make_unique<MaintenanceFixture>();
        f->setWorkPeriod(QStringLiteral("01.01.2026"), QStringLiteral("30.06.2026"));
        f->session.PlanCountList = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Банк")};
        f->session.AnalitPlanList = {QStringLiteral("1 = Иванов")};
        // The lists go to disk as well as into the session, because closing copies the files
        // beside the closed one and those copies are to fail in their turn too.
        testutil::writeFile(f->session.planCountPath(), testutil::listBytes(f->session.PlanCountList));
        testutil::writeFile(f->session.analitPlanPath(), testutil::listBytes(f->session.AnalitPlanList));
        f->writeJournal({record({.date = QStringLiteral("10.02.2026"),
                                 .debet = 50,
                                 .credit = 51,
                                 .sum = 100,
                                 .id = QStringLiteral("{1}")}),
                         record({.date = QStringLiteral("10.07.2026"),
                                 .debet = 51,
                                 .credit = 50,
                                 .sum = 5,
                                 .id = QStringLiteral("{2}")}),
                         record({.date = QStringLiteral("11.02.2026"),
                                 .debet = 50,
                                 .credit = 51,
                                 .sum = 7,
                                 .analitDebet = 1,
                                 .id = QStringLiteral("{3}")}),
                         record({.date = QStringLiteral("12.02.2026"),
                                 .debet = 50,
                                 .credit = 51,
                                 .sum = 9,
                                 .id = QStringLiteral("{4}"),
                                 .deleted = true})});
        // A torn end, so that keeping it aside is among the operations too.
        QFile j(f->journal());
        QVERIFY(j.open(QIODevice::Append));
        j.write("torn");
        j.close();
        // Taken after the torn bytes are appended, so a command that trims the end and then fails
        // is caught.
        m_oldJournal = testutil::readFile(f->journal());
    }

private slots:
    void closing() {
        // What a closing that nothing disturbs leaves behind.
        prepareJournal();
        QCOMPARE(ClosePeriod(f->session, QStringLiteral("1"), f->dialogs).status, ClosingOutcome::Closed);
        // Read through the same helper as the later comparison, because the carry-forward records
        // get new identifiers. The closed file below is compared raw.
        const QByteArray newJournal = testutil::journalWithoutNewIds(f->journal());
        const QByteArray closed = testutil::readFile(f->closedDir() + QStringLiteral("18.12.26.zelt"));
        // Records {1}, {3} and the marked {4}; {2} is after the period and the torn bytes make no
        // record.
        QCOMPARE(testutil::readJournal(f->closedDir() + QStringLiteral("18.12.26.zelt")).size(), 3);

        int failures = 0;
        eachFailure([this] { prepareJournal(); },
                    [&](int n, bool) {
                        const ClosingOutcome outcome = ClosePeriod(f->session, QStringLiteral("1"), f->dialogs);
                        const QString at = QStringLiteral("operation %1").arg(n);
                        // The count can still be read here because eachFailure disarms only after
                        // this lambda returns. Below n, nothing failed and the closing has to
                        // succeed.
                        if (fileutil::operationCount() < n) {
                            QCOMPARE(outcome.status, ClosingOutcome::Closed);
                            return;
                        }
                        // One snapshot of the folder serves both the search for temporary files
                        // and the checks on the closed file, whose key is relative to the data
                        // folder.
                        const QMap<QString, QByteArray> left = files(f->session.DataDir);
                        for (const QString& name : left.keys())
                            QVERIFY2(!name.endsWith(QStringLiteral(".new")),
                                     qPrintable(at + QStringLiteral(": ") + name));
                        // Either outcome is allowed after an injected failure, but each must match
                        // its own state of the disk: Failed goes with the old journal and no
                        // closed file, Closed with both new files complete.
                        if (outcome.status == ClosingOutcome::Failed) {
                            ++failures;
                            QVERIFY2(outcome.error.contains(f->dir.path()),
                                     qPrintable(at + QStringLiteral(": ") + outcome.error));
                            QVERIFY2(testutil::readFile(f->journal()) == m_oldJournal, qPrintable(at));
                            QVERIFY2(!left.contains(QStringLiteral("Closed/18.12.26.zelt")), qPrintable(at));
                        } else {
                            // Failed after the new journal was in place: then it and the closed file are whole.
                            QCOMPARE(outcome.status, ClosingOutcome::Closed);
                            QVERIFY2(testutil::journalWithoutNewIds(f->journal()) == newJournal, qPrintable(at));
                            QVERIFY2(left.value(QStringLiteral("Closed/18.12.26.zelt")) == closed, qPrintable(at));
                        }
                    });
        // Without this a closing that swallowed errors and reported Closed could pass the rounds
        // above. It also shows that the injected failures really reach the closing.
        QVERIFY(failures > 10);
    }

    void purge() {
        prepareJournal();
        QCOMPARE(PurgeJournal(f->journal(), f->dialogs).status, PurgeOutcome::Purged);
        const QByteArray purged = testutil::readFile(f->journal());
        // Four records less the marked one; the exact size also shows that the four torn bytes are
        // gone.
        QCOMPARE(purged.size(), 3 * kRecordSize);

        eachFailure([this] { prepareJournal(); },
                    [&](int n, bool) {
                        const PurgeOutcome outcome = PurgeJournal(f->journal(), f->dialogs);
                        // Nothing failed in this round, and the undisturbed result was already
                        // checked before the loop.
                        if (fileutil::operationCount() < n)
                            return;
                        const QString at = QStringLiteral("operation %1").arg(n);
                        QVERIFY2(!QFileInfo::exists(f->journal() + QStringLiteral(".new")), qPrintable(at));
                        if (outcome.status == PurgeOutcome::Failed) {
                            QVERIFY2(!outcome.error.isEmpty(), qPrintable(at));
                            QVERIFY2(testutil::readFile(f->journal()) == m_oldJournal, qPrintable(at));
                        } else {
                            // Raw bytes can be compared here, unlike after a closing, because the
                            // purge makes no records with new identifiers.
                            QVERIFY2(testutil::readFile(f->journal()) == purged, qPrintable(at));
                        }
                    });
    }

    // An archive copy is the old one or the new one, never a part; each failure is told with its file.
    void archive() {
        eachFailure(
            [this] {
                // An older copy is put in place each round, so the test can tell an untouched
                // target from a replaced one, and a partly written one from both.
                prepareJournal();
                QDir().mkpath(f->session.DataDir + QStringLiteral("Archive"));
                testutil::writeFile(f->session.DataDir + QStringLiteral("Archive/18.12.26.zelt"), "old copy");
            },
            [&](int n, bool) {
                const DatabaseCopy copy = ArchiveDatabase(f->session, f->dialogs);
                const QString at = QStringLiteral("operation %1").arg(n);
                const QByteArray archived =
                    testutil::readFile(f->session.DataDir + QStringLiteral("Archive/18.12.26.zelt"));
                // The copy is compared with the whole old journal, so the torn end is expected in
                // the archive too.
                QVERIFY2(archived == "old copy" || archived == m_oldJournal, qPrintable(at));
                // A copy reported as done must be the new one, and one not done must carry an
                // error. There is no early return, so the round without a failure passes through
                // the same checks. Only the journal's part of the result is looked at.
                QVERIFY2(copy.journal.done ? archived == m_oldJournal : !copy.journal.error.isEmpty(), qPrintable(at));
                for (const QString& name : files(f->session.DataDir).keys())
                    QVERIFY2(!name.endsWith(QStringLiteral(".new")), qPrintable(at + QStringLiteral(": ") + name));
                QCOMPARE(testutil::readFile(f->journal()), m_oldJournal);
            });
    }

    // A database is made whole or not at all.
    void create() {
        // A new fixture each round, so files made in an earlier round cannot be counted in this
        // one.
        eachFailure([this] { f = std::make_unique<MaintenanceFixture>(); },
                    [&](int n, bool) {
                        // The test does not make this folder itself, so creating the database
                        // starts without it.
                        const QString dir = f->dir.path() + QStringLiteral("/new/");
                        QString error;
                        const CreateResult result = CreateDatabase(dir, kJournalFileName, &error);
                        const QString at = QStringLiteral("operation %1: %2").arg(n).arg(error);
                        // Listing a folder that does not exist gives an empty list, so a failure
                        // to make the folder itself also satisfies the check for no files below.
                        const QStringList made = QDir(dir).entryList(QDir::Files);
                        if (result == CreateResult::Created) {
                            // The round without a failure ends here as well, so the full set of
                            // files is checked at least once.
                            QCOMPARE(made.size(), 3);
                        } else {
                            QCOMPARE(result, CreateResult::Failed);
                            QVERIFY2(error.contains(dir), qPrintable(at));
                            QVERIFY2(made.isEmpty(), qPrintable(at + made.join(QLatin1Char(' '))));
                        }
                    });
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceFaults)
#include "tst_maintenance_faults.moc"
