// Database files: creating, opening, saving as and archiving.
#include "MaintenanceFixture.h"

#include "ledger/RegistryUnit.h"
#include "maintenance/Database.h"

#include <QTest>

#include <memory>

using namespace tarvel;
using testutil::record;

class TestDatabase : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MaintenanceFixture> f;

    void writeDatabase(const QString& dir, const QByteArray& journal) {
        testutil::makeDir(dir);
        testutil::writeFile(dir + QStringLiteral("Journal.zelt"), journal);
        testutil::writeFile(dir + QStringLiteral("PlanCount.bin"), testutil::listBytes({QStringLiteral("50 = Касса")}));
        testutil::writeFile(dir + QStringLiteral("AnalitPlan.bin"),
                            testutil::listBytes({QStringLiteral("1 = Иванов")}));
    }

private slots:
    void init() { f = std::make_unique<MaintenanceFixture>(); }
    void cleanup() { f.reset(); }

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

    void createMakesEmptyDatabase() {
        const QString dir = f->dir.path() + QStringLiteral("/new/deeper/");
        QString error;
        QVERIFY2(CreateDatabase(dir, QStringLiteral("Old.zelt"), &error) == CreateResult::Created, qPrintable(error));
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
        QCOMPARE(CreateDatabase(dir, QStringLiteral("Journal.zelt"), &error), CreateResult::Exists);
        QVERIFY2(error.contains(QDir::toNativeSeparators(dir)), qPrintable(error));
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{file});
        QCOMPARE(testutil::readFile(dir + file), QByteArray("books"));
    }

    void createThatCannotWriteLeavesNothing() {
        const QString dir = f->dir.path() + QStringLiteral("/ro/");
        testutil::makeDir(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        const CreateResult made = CreateDatabase(dir, QStringLiteral("Journal.zelt"), &error);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
        f->session.AdminPassword = QStringLiteral("verifier");
        f->session.PlanCountList = {QStringLiteral("51 = Прежний")};
        f->session.AnalitPlanList = {QStringLiteral("9 = Прежний")};
        const QString dir = f->dir.path() + QStringLiteral("/other/");
        testutil::makeDir(dir);
        testutil::writeFile(dir + QStringLiteral("AnalitPlan.bin"),
                            testutil::listBytes({QStringLiteral("5 = Петров"), QStringLiteral("1 = Иванов")}));

        QCOMPARE(OpenDatabase(f->session, dir + QStringLiteral("Old.zelt")), QStringList());
        QCOMPARE(f->session.DataDir, dir);
        QCOMPARE(f->session.JournalFileName, QStringLiteral("Old.zelt"));
        // No chart there: the one loaded before stays.
        QCOMPARE(f->session.PlanCountList, QStringList{QStringLiteral("51 = Прежний")});
        QCOMPARE(f->session.AnalitPlanList, QStringList({QStringLiteral("1 = Иванов"), QStringLiteral("5 = Петров")}));
        const ReadParamsOutcome read = ReadParams(store, QDate(2026, 12, 18), {});
        QCOMPARE(read.params.DataDir, dir);
        QCOMPARE(read.params.AdminPassword, QStringLiteral("verifier"));
    }

    void saveAsCopiesAllThree() {
        writeDatabase(f->session.DataDir, testutil::recordBytes(record({.date = QStringLiteral("01.03.2026")})));
        f->session.JournalFileName = QStringLiteral("Old.zelt");
        QFile::rename(f->session.DataDir + QStringLiteral("Journal.zelt"), f->journal());
        const QString target = f->dir.path() + QStringLiteral("/copy/");
        testutil::makeDir(target);
        testutil::writeFile(target + QStringLiteral("Journal.zelt"), "older copy");

        const DatabaseCopy copy = SaveDatabaseAs(f->session, target, f->dialogs);
        QVERIFY(copy.complete());
        QCOMPARE(testutil::readFile(target + QStringLiteral("Journal.zelt")), testutil::readFile(f->journal()));
        QCOMPARE(testutil::readFile(target + QStringLiteral("PlanCount.bin")),
                 testutil::readFile(f->session.planCountPath()));
        QCOMPARE(testutil::readFile(target + QStringLiteral("AnalitPlan.bin")),
                 testutil::readFile(f->session.analitPlanPath()));
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({QStringLiteral("AnalitPlan.bin"), QStringLiteral("Journal.zelt"),
                              QStringLiteral("PlanCount.bin")}));
    }

    // Each copy is tried on its own; a failed one says why and leaves its target as it was.
    void saveAsFailureOfOneCopy() {
        writeDatabase(f->session.DataDir, "journal");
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
        QCOMPARE(testutil::readFile(target + QStringLiteral("PlanCount.bin")), QByteArray("kept"));
    }

    // One journal copy per day, the later state of the day; the list copies always the latest.
    void archiveTwiceADayAndNextDay() {
        writeDatabase(f->session.DataDir, "first");
        QCOMPARE(ArchiveDatabase(f->session, f->dialogs).complete(), true);
        const QString archive = f->session.DataDir + QStringLiteral("Archive/");
        QCOMPARE(testutil::readFile(archive + QStringLiteral("18.12.26.zelt")), QByteArray("first"));

        writeDatabase(f->session.DataDir, "second");
        testutil::writeFile(f->session.planCountPath(), "chart 2");
        QVERIFY(ArchiveDatabase(f->session, f->dialogs).complete());
        QCOMPARE(testutil::readFile(archive + QStringLiteral("18.12.26.zelt")), QByteArray("second"));
        QCOMPARE(testutil::readFile(archive + QStringLiteral("PlanCount.bin")), QByteArray("chart 2"));

        f->setToday(QStringLiteral("19.12.2026"));
        writeDatabase(f->session.DataDir, "third");
        QVERIFY(ArchiveDatabase(f->session, f->dialogs).complete());
        QCOMPARE(QDir(archive).entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("18.12.26.zelt"), QStringLiteral("19.12.26.zelt"),
                              QStringLiteral("AnalitPlan.bin"), QStringLiteral("PlanCount.bin")}));
        QCOMPARE(testutil::readFile(archive + QStringLiteral("18.12.26.zelt")), QByteArray("second"));
        QCOMPARE(testutil::readFile(archive + QStringLiteral("19.12.26.zelt")), QByteArray("third"));
        QCOMPARE(testutil::readFile(archive + QStringLiteral("PlanCount.bin")),
                 testutil::readFile(f->session.planCountPath()));
    }

    void archiveOfMissingFiles() {
        const DatabaseCopy copy = ArchiveDatabase(f->session, f->dialogs);
        QVERIFY(!copy.journal.done && !copy.planCount.done && !copy.analitPlan.done);
        QVERIFY(copy.journal.error.contains(f->journal()));
        QVERIFY(QDir(f->session.DataDir + QStringLiteral("Archive")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
