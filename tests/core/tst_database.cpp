// Database files: creating, opening, saving as and archiving.
#include "MaintenanceFixture.h"

#include "ledger/FileLock.h"
#include "ledger/Loading.h"
#include "ledger/RegistryUnit.h"
#include "maintenance/Database.h"
#include "maintenance/PeriodClosing.h"

#include <QFileInfo>

#include <unistd.h>

#include <QTest>

#include <memory>

using namespace tarvel;
using testutil::record;

// Tests the functions that create, open, copy and archive a database, mostly by comparing whole
// files and whole directory listings, so that a stray file is noticed as well as a wrong one. The
// fixture supplies a temporary directory, a session that points into it, a settable date and
// dialogs that record each question and give prepared answers.
class TestDatabase : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init can build a new fixture for each test; a plain member would
    // carry its session, answers and files from one test to the next.
    std::unique_ptr<MaintenanceFixture> f;

    // Writes all three files and replaces any that are there, so a later call also resets the two
    // lists. The directory must end in a slash, because the names are simply appended. The journal
    // can be any bytes: the copying tests pass plain words, since they only compare content.
    void writeDatabase(const QString& dir, const QByteArray& journal) {
        testutil::makeDir(dir);
        testutil::writeFile(dir + QStringLiteral("Journal.zelt"), journal);
        testutil::writeFile(dir + QStringLiteral("PlanCount.bin"), testutil::listBytes({QStringLiteral("50 = Касса")}));
        testutil::writeFile(dir + QStringLiteral("AnalitPlan.bin"),
                            testutil::listBytes({QStringLiteral("1 = Иванов")}));
    }

private slots:
    // Qt Test calls init before every test and every data row, and cleanup after it even when the
    // test failed, so rows cannot affect one another.
    void init() { f = std::make_unique<MaintenanceFixture>(); }
    void cleanup() { f.reset(); }

    // The result keeps its last slash, so a file name can be appended directly. A path without a
    // slash gives an empty string, and a file in the root gives "/", not nothing.
    void directoryPartOfChosenPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("dir");
        QTest::newRow("file") << QStringLiteral("/home/u/База/База Тарвел+") << QStringLiteral("/home/u/База/");
        QTest::newRow("root") << QStringLiteral("/Journal.zelt") << QStringLiteral("/");
        QTest::newRow("no separator") << QStringLiteral("Journal.zelt") << QString();
    }
    void directoryPartOfChosenPath() {
        QFETCH(QString, path);
        QFETCH(QString, dir);
        QCOMPARE(directoryPart(path), dir);
    }

    // Neither new nor deeper exists, so the missing parent directories must be made too. The
    // journal gets the name passed in, not the usual Journal.zelt.
    void createMakesEmptyDatabase() {
        const QString dir = f->dir.path() + QStringLiteral("/new/deeper/");
        QString error;
        QVERIFY2(CreateDatabase(dir, QStringLiteral("Old.zelt"), &error) == CreateResult::Created, qPrintable(error));
        // The listing is compared as a whole, so it also shows that no lock or temporary file
        // stays behind.
        const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(entries,
                 QStringList({QStringLiteral("AnalitPlan.bin"), QStringLiteral("Archive"), QStringLiteral("Closed"),
                              QStringLiteral("Old.zelt"), QStringLiteral("PlanCount.bin")}));
        for (const QString& file :
             {QStringLiteral("AnalitPlan.bin"), QStringLiteral("Old.zelt"), QStringLiteral("PlanCount.bin")})
            QCOMPARE(QFileInfo(dir + file).size(), 0);
        QVERIFY(QDir(dir + QStringLiteral("Archive")).isEmpty());
        QVERIFY(QDir(dir + QStringLiteral("Closed")).isEmpty());
    }

    // Any one of the three files is a database that must not be emptied.
    void createRefusesExistingDatabase_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("journal") << QStringLiteral("Journal.zelt");
        QTest::newRow("chart") << QStringLiteral("PlanCount.bin");
        QTest::newRow("counterparties") << QStringLiteral("AnalitPlan.bin");
    }
    void createRefusesExistingDatabase() {
        QFETCH(QString, file);
        const QString dir = f->dir.path() + QStringLiteral("/old/");
        testutil::makeDir(dir);
        testutil::writeFile(dir + file, "books");
        QString error;
        // The test for an existing database comes before any writing: with only PlanCount.bin
        // present, the listing below must not show a journal or an archive folder next to it.
        QCOMPARE(CreateDatabase(dir, QStringLiteral("Journal.zelt"), &error), CreateResult::Exists);
        QVERIFY2(error.contains(QDir::toNativeSeparators(dir)), qPrintable(error));
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{file});
        QCOMPARE(testutil::readFile(dir + file), QByteArray("books"));
    }

    void createThatCannotWriteLeavesNothing() {
        const QString dir = f->dir.path() + QStringLiteral("/ro/");
        testutil::makeDir(dir);
        // Taking away the owner's write permission lets the directory be read and entered but not
        // written to, so the creation fails at its first file or folder.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        const CreateResult made = CreateDatabase(dir, QStringLiteral("Journal.zelt"), &error);
        // The rights are given back before the first check, because a failed check leaves the
        // function at once and the temporary directory could then not be cleaned up.
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A superuser writes in spite of the permissions, so the failure cannot be brought about;
        // the test is skipped then, not failed.
        if (made == CreateResult::Created)
            QSKIP("running with rights that ignore directory permissions");
        QCOMPARE(made, CreateResult::Failed);
        QVERIFY2(error.contains(dir), qPrintable(error));
        QVERIFY(QDir(dir).isEmpty());
    }

    // An opened journal named Old.zelt is the journal of this run; the settings keep only its directory.
    void openSwitchesAndStoresDirectory() {
        IniSettingsStore store(f->dir.filePath(QStringLiteral("Tarvel.ini")));
        f->session.Settings = &store;
        // Set only so that it can be looked for at the end: storing the new directory must not
        // lose the other settings.
        f->session.AdminPassword = QStringLiteral("verifier");
        // Both lists start with entries of the previous database. The new folder has a
        // counterparty file but no chart, so one list is replaced and the other stays.
        f->session.PlanCountList = {QStringLiteral("51 = Прежний")};
        f->session.AnalitPlanList = {QStringLiteral("9 = Прежний")};
        const QString dir = f->dir.path() + QStringLiteral("/other/");
        testutil::makeDir(dir);
        // Written with code 5 before code 1; the session's list is expected with 1 first, so
        // loading sorts it.
        testutil::writeFile(dir + QStringLiteral("AnalitPlan.bin"),
                            testutil::listBytes({QStringLiteral("5 = Петров"), QStringLiteral("1 = Иванов")}));

        // The folder has neither a journal nor a chart, and still nothing is reported: opening
        // does not require the files to exist.
        QCOMPARE(OpenDatabase(f->session, dir + QStringLiteral("Old.zelt")), QStringList());
        QCOMPARE(f->session.DataDir, dir);
        QCOMPARE(f->session.JournalFileName, QStringLiteral("Old.zelt"));
        // No chart there: the one loaded before stays.
        QCOMPARE(f->session.PlanCountList, QStringList{QStringLiteral("51 = Прежний")});
        QCOMPARE(f->session.AnalitPlanList, QStringList({QStringLiteral("1 = Иванов"), QStringLiteral("5 = Петров")}));
        // Read back from the store and not from the session, which shows that the directory was
        // really saved.
        const ReadParamsOutcome read = ReadParams(store, QDate(2026, 12, 18), {});
        QCOMPARE(read.params.DataDir, dir);
        QCOMPARE(read.params.AdminPassword, QStringLiteral("verifier"));
    }

    void saveAsCopiesAllThree() {
        writeDatabase(f->session.DataDir, testutil::recordBytes(record({.date = QStringLiteral("01.03.2026")})));
        // The source journal is called Old.zelt, but the copy is expected as Journal.zelt: the
        // name used in this session does not go along. It has to be set before the rename, whose
        // target f->journal() follows it.
        f->session.JournalFileName = QStringLiteral("Old.zelt");
        QFile::rename(f->session.DataDir + QStringLiteral("Journal.zelt"), f->journal());
        const QString target = f->dir.path() + QStringLiteral("/copy/");
        testutil::makeDir(target);
        // This older journal is what brings up the question checked at the end. No answer is
        // prepared, and the copy still completes, so the fixture's dialogs agree by default.
        testutil::writeFile(target + QStringLiteral("Journal.zelt"), "older copy");

        const DatabaseCopy copy = SaveDatabaseAs(f->session, target, f->dialogs);
        QVERIFY(copy.complete());
        QCOMPARE(testutil::readFile(target + QStringLiteral("Journal.zelt")), testutil::readFile(f->journal()));
        QCOMPARE(testutil::readFile(target + QStringLiteral("PlanCount.bin")),
                 testutil::readFile(f->session.planCountPath()));
        QCOMPARE(testutil::readFile(target + QStringLiteral("AnalitPlan.bin")),
                 testutil::readFile(f->session.analitPlanPath()));
        // The journal was put in place under the target's own lock.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({QStringLiteral("AnalitPlan.bin"), QStringLiteral("Journal.zelt"),
                              QStringLiteral("Journal.zelt.lck"), QStringLiteral("PlanCount.bin")}));
        // Asked first, since the target held a journal.
        QCOMPARE(f->dialogs.texts(), QStringList{replaceDatabaseText(target)});
    }

    // A database in the target is replaced only when the user agrees, and only under the target
    // journal's lock: a posting appended there meanwhile must not go to the replaced file.
    void saveAsOverADatabase_data() {
        // The first answer is for the question about replacing. The second, used only when the
        // target is busy, is for the question about the unavailable journal: true tries again,
        // false gives up.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("declined") << QList<bool>{false} << false << false;
        QTest::newRow("agreed") << QList<bool>{true} << false << true;
        QTest::newRow("target busy, given up") << QList<bool>{true, false} << true << false;
        QTest::newRow("target busy, freed") << QList<bool>{true, true} << true << true;
    }
    void saveAsOverADatabase() {
        QFETCH(QList<bool>, answers);
        QFETCH(bool, busy);
        QFETCH(bool, replaced);
        writeDatabase(f->session.DataDir, "source journal");
        const QString target = f->dir.path() + QStringLiteral("/копия/");
        writeDatabase(target, "target journal");
        std::unique_ptr<FileLock> other;
        // This lock plays another workstation that is using the target journal.
        if (busy)
            other = std::make_unique<FileLock>(target + QStringLiteral("Journal.zelt"));
        f->dialogs.answers = answers;
        // Runs while the question is open and before its answer is taken, so the first entry of
        // answers is the reply about to be given. In "target busy, freed" one true has been used
        // and the next is true, so the lock goes and the second try succeeds; in "given up" the
        // next is false and the lock stays.
        f->dialogs.onQuestion = [&](const QString& text) {
            if (text == kJournalUnavailableText && f->dialogs.answers.value(0))
                other.reset();
        };
        const DatabaseCopy copy = SaveDatabaseAs(f->session, target, f->dialogs);
        // The order matters: the user is asked about replacing first, and the lock is tried only
        // after a yes.
        QStringList asked{replaceDatabaseText(target)};
        if (busy)
            asked << kJournalUnavailableText;
        QCOMPARE(f->dialogs.texts(), asked);
        QCOMPARE(f->dialogs.texts().first(),
                 QStringLiteral("В каталоге %1 уже есть база данных. Заменить ее?").arg(target));
        // Declined means that the user said no to replacing. Giving up on a busy journal, answers
        // {true, false}, leaves it false although nothing was replaced.
        QCOMPARE(copy.declined, answers == QList<bool>{false});
        QCOMPARE(copy.journal.done, replaced);
        QCOMPARE(testutil::readFile(target + QStringLiteral("Journal.zelt")),
                 QByteArray(replaced ? "source journal" : "target journal"));
    }

    // Two names of one target journal: replacing one would leave the other a journal of its own.
    void saveAsOverAHardLinkedJournal() {
        writeDatabase(f->session.DataDir, "source journal");
        const QString target = f->dir.path() + QStringLiteral("/copy/");
        writeDatabase(target, "target journal");
        // The second name lies outside the target folder, so the target's listing would not show
        // it; the number of links on the file does.
        QCOMPARE(::link(QFile::encodeName(target + QStringLiteral("Journal.zelt")).constData(),
                        QFile::encodeName(f->dir.path() + QStringLiteral("/second.zelt")).constData()),
                 0);
        const DatabaseCopy copy = SaveDatabaseAs(f->session, target, f->dialogs);
        QVERIFY(!copy.journal.done);
        QVERIFY2(copy.journal.error.contains(QStringLiteral("несколько имен")), qPrintable(copy.journal.error));
        QCOMPARE(testutil::readFile(f->dir.path() + QStringLiteral("/second.zelt")), QByteArray("target journal"));
        QCOMPARE(testutil::readFile(target + QStringLiteral("Journal.zelt")), QByteArray("target journal"));
    }

    // Each copy is tried on its own; a failed one says why and leaves its target as it was.
    void saveAsFailureOfOneCopy() {
        writeDatabase(f->session.DataDir, "journal");
        // With its source gone, the chart is the copy that must fail. It stands between the other
        // two in the result, and both of those still have to be done.
        QFile::remove(f->session.planCountPath());
        const QString target = f->dir.path() + QStringLiteral("/copy/");
        testutil::makeDir(target);
        testutil::writeFile(target + QStringLiteral("PlanCount.bin"), "kept");
        const DatabaseCopy copy = SaveDatabaseAs(f->session, target, f->dialogs);
        QVERIFY(!copy.complete());
        QVERIFY(copy.journal.done);
        QVERIFY(!copy.planCount.done);
        QVERIFY2(copy.planCount.error.contains(f->session.planCountPath()), qPrintable(copy.planCount.error));
        QVERIFY(copy.analitPlan.done);
        // The old file survives only if the target is left alone until the source has been read;
        // emptying it first would lose "kept".
        QCOMPARE(testutil::readFile(target + QStringLiteral("PlanCount.bin")), QByteArray("kept"));
    }

    // One journal copy per day, the later state of the day; the list copies always the latest.
    void archiveTwiceADayAndNextDay() {
        writeDatabase(f->session.DataDir, "first");
        QCOMPARE(ArchiveDatabase(f->session, f->dialogs).complete(), true);
        const QString archive = f->session.DataDir + QStringLiteral("Archive/");
        // The archived journal is named after the fixture's current day, 18.12.26, so a second
        // archive on that day meets the same name and replaces it.
        QCOMPARE(testutil::readFile(archive + QStringLiteral("18.12.26.zelt")), QByteArray("first"));

        writeDatabase(f->session.DataDir, "second");
        // Has to follow writeDatabase, which puts the standard chart back.
        testutil::writeFile(f->session.planCountPath(), "chart 2");
        QVERIFY(ArchiveDatabase(f->session, f->dialogs).complete());
        QCOMPARE(testutil::readFile(archive + QStringLiteral("18.12.26.zelt")), QByteArray("second"));
        QCOMPARE(testutil::readFile(archive + QStringLiteral("PlanCount.bin")), QByteArray("chart 2"));

        f->setToday(QStringLiteral("19.12.2026"));
        // This also resets the chart, so the last check shows that "chart 2" has been replaced in
        // the archive by a newer list.
        writeDatabase(f->session.DataDir, "third");
        QVERIFY(ArchiveDatabase(f->session, f->dialogs).complete());
        // Two journals for two days but one copy of each list, since the list copies carry no date
        // in their names.
        QCOMPARE(QDir(archive).entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("18.12.26.zelt"), QStringLiteral("19.12.26.zelt"),
                              QStringLiteral("AnalitPlan.bin"), QStringLiteral("PlanCount.bin")}));
        QCOMPARE(testutil::readFile(archive + QStringLiteral("18.12.26.zelt")), QByteArray("second"));
        QCOMPARE(testutil::readFile(archive + QStringLiteral("19.12.26.zelt")), QByteArray("third"));
        QCOMPARE(testutil::readFile(archive + QStringLiteral("PlanCount.bin")),
                 testutil::readFile(f->session.planCountPath()));
    }

    // Archive/ or Closed/ planted as a link to another folder: refused, naming the folder; nothing is
    // written where the link points.
    void linkedFolderIsRefused_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("archive") << "Archive";
        QTest::newRow("closing") << "Closed";
    }
    void linkedFolderIsRefused() {
        QFETCH(QString, folder);
        // A real record, not plain words, because the closing row has to read the journal.
        writeDatabase(f->session.DataDir,
                      testutil::recordBytes(record({.date = QStringLiteral("01.03.2026"), .debet = 50, .credit = 50})));
        const QString elsewhere = f->dir.path() + QStringLiteral("/elsewhere/");
        testutil::makeDir(elsewhere);
        // It has the name that an archive would write, so following the link would overwrite it
        // and the last checks would show that.
        testutil::writeFile(elsewhere + QStringLiteral("PlanCount.bin"), "someone else's");
        QVERIFY(QFile::link(elsewhere, f->session.DataDir + folder));
        const QByteArray journal = testutil::readFile(f->journal());
        // DataDir already ends in a slash, so the folder name follows it directly, as in
        // ".../Archive/".
        const QString refusal = QStringLiteral("Не удается открыть папку %1%2/: это символическая ссылка, а не папка")
                                    .arg(f->session.DataDir, folder);
        if (folder == QLatin1String("Archive")) {
            const DatabaseCopy copy = ArchiveDatabase(f->session, f->dialogs);
            // All three copies go into the same folder, so each reports the same refusal, not just
            // the first.
            for (const FileCopy* c : {&copy.journal, &copy.planCount, &copy.analitPlan}) {
                QVERIFY(!c->done);
                QCOMPARE(c->error, refusal);
            }
        } else {
            // The period takes in the posting of 01.03.2026 and the chart has its account 50, so
            // the linked folder is left as the reason for the closing to fail.
            f->setWorkPeriod(QStringLiteral("01.01.2026"), QStringLiteral("31.03.2026"));
            f->session.PlanCountList = {QStringLiteral("50 = Касса")};
            const ClosingOutcome outcome = ClosePeriod(f->session, QStringLiteral("АКТ"), f->dialogs);
            QCOMPARE(outcome.status, ClosingOutcome::Failed);
            QCOMPARE(outcome.error, refusal);
        }
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("PlanCount.bin")});
        QCOMPARE(testutil::readFile(elsewhere + QStringLiteral("PlanCount.bin")), QByteArray("someone else's"));
        // A refused closing must not have touched the journal either, so the folder has to be
        // checked before any record is changed.
        QCOMPARE(testutil::readFile(f->journal()), journal);
    }

    // The archive of a data folder that is not there makes nothing, not even the folder.
    void archiveOfAMissingFolderMakesNothing() {
        // Two levels are missing here. The last check looks at the upper one, so creating any part
        // of the path would be noticed.
        f->session.DataDir = f->dir.path() + QStringLiteral("/нет/Data/");
        const DatabaseCopy copy = ArchiveDatabase(f->session, f->dialogs);
        QVERIFY(!copy.journal.done && !copy.planCount.done && !copy.analitPlan.done);
        QVERIFY2(copy.journal.error.contains(QStringLiteral("папка данных %1 не найдена").arg(f->session.DataDir)),
                 qPrintable(copy.journal.error));
        QVERIFY(!QFileInfo::exists(f->dir.path() + QStringLiteral("/нет")));
    }

    // A busy journal given up on is the archive's reason.
    void archiveOfABusyJournalSaysSo() {
        writeDatabase(f->session.DataDir, "journal");
        FileLock other(f->journal());
        // A single no: the user is asked once about the busy journal and does not try again, so
        // the lock is still held when the archive finishes.
        f->dialogs.answers = {false};
        const DatabaseCopy copy = ArchiveDatabase(f->session, f->dialogs);
        QVERIFY(!copy.journal.done);
        QCOMPARE(copy.journal.error, QStringLiteral("Журнал %1 занят на другом рабочем месте.").arg(f->journal()));
        // The lock concerns the journal alone; the two lists are archived even though the journal
        // could not be.
        QVERIFY(copy.planCount.done && copy.analitPlan.done);
    }

    // Unlike the missing folder above, the data folder is there but holds no files. Each copy
    // fails for itself, the journal's error names its path, and no empty or half-written file may
    // be left in the archive.
    void archiveOfMissingFiles() {
        const DatabaseCopy copy = ArchiveDatabase(f->session, f->dialogs);
        QVERIFY(!copy.journal.done && !copy.planCount.done && !copy.analitPlan.done);
        QVERIFY(copy.journal.error.contains(f->journal()));
        QVERIFY(QDir(f->session.DataDir + QStringLiteral("Archive")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
