// The first-start step of scripts/run.sh, run in a directory and with a home of the test's own.
#include "TestUtil.h"

#include "ledger/RegistryUnit.h"
#include "maintenance/TrainingDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvel;

// Runs the first-start step as a child process and checks what it prints and leaves on disk. The
// child works in the work folder and finds its home and settings under the same temporary
// directory, so the user's own settings play no part.
class TestFirstUse : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString work() const { return m_dir->filePath(QStringLiteral("work")); }
    QString settingsFile() const { return m_dir->filePath(QStringLiteral("config/Morvane/Tarvel.ini")); }

    struct Run {
        // Holds -1 if the child crashed, could not be started or ran for more than 60 seconds.
        int code;
        QString out;
        QString err;
    };
    Run firstUse() {
        QProcess p;
        // Built on the test's own environment, so that PATH and the like still reach the child;
        // just the home and settings folders are replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work());
        p.start(QStringLiteral(TARVEL_FIRST_USE), {QStringLiteral(TARVEL_BUILD_DIR)});
        const bool finished = p.waitForFinished(60000);
        return {finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Every file under the directory with its bytes.
    QMap<QString, QByteArray> snapshot() const {
        // Keys are relative names: a file directly in work or config has its bare name, one a
        // level down the prefix Data/ or Morvane/. Folders found at that lower level get a key
        // too, but their content is not read.
        QMap<QString, QByteArray> files;
        for (const QString& base : {work(), m_dir->filePath(QStringLiteral("config"))}) {
            const QDir dir(base);
            for (const QString& f : dir.entryList(QDir::Files, QDir::Name))
                files.insert(f, testutil::readFile(dir.filePath(f)));
            for (const QString& sub : {QStringLiteral("Data"), QStringLiteral("Morvane")}) {
                for (const QString& f :
                     QDir(dir.filePath(sub)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
                    files.insert(sub + QLatin1Char('/') + f,
                                 testutil::readFile(dir.filePath(sub + QLatin1Char('/') + f)));
            }
        }
        return files;
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // The child needs an existing working directory; the data and settings folders are left
        // for it to make.
        QVERIFY(QDir().mkpath(work()));
    }

    void makesTheTrainingDatabaseOnce() {
        const Run first = firstUse();
        QCOMPARE(first.code, 0);
        QCOMPARE(first.out.count(QLatin1Char('\n')), 1);
        QVERIFY2(first.out.startsWith(QStringLiteral("Первый запуск: в Data/ создана учебная база")),
                 qPrintable(first.out));
        QVERIFY(first.out.contains(QStringLiteral("tarvel-admin-password")));

        // The periods the script set start at the quarter init placed and at its last month, and both
        // reach to the end of the current month, so that today lies in them.
        IniSettingsStore store(settingsFile());
        const TParamIni p = ReadParams(store, QDate::currentDate(), {}).params;
        const QDate start = TrainingQuarterStart(QDate::currentDate());
        const QDate today = QDate::currentDate();
        // The first of this month, one month on and one day back, which suits months of any
        // length: 01.02.2026, 01.03.2026, 28.02.2026.
        const QDate end = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
        // On 15.05.2026 the quarter starts on 01.02.2026; the work period is then 01.02 to 31.05
        // and the report period 01.04 to 31.05.
        QCOMPARE(start.addMonths(3), QDate(today.year(), today.month(), 1));
        // Compared as formatted text, so that differences in the stored value too small to be
        // printed do not matter.
        QCOMPARE(formatDateTime(p.WorkStart), formatDateTime(dateToDateTime(start)));
        QCOMPARE(formatDateTime(p.WorkEnd), formatDateTime(dateToDateTime(end) + kEndOfDay));
        QCOMPARE(formatDateTime(p.ReportStart), formatDateTime(dateToDateTime(start.addMonths(2))));
        QCOMPARE(formatDateTime(p.ReportEnd), formatDateTime(p.WorkEnd));
        // The folder is set, not left to the program's default of a folder of the user's.
        QCOMPARE(p.DataDir, work() + QStringLiteral("/Data/"));
        QVERIFY(first.out.contains(QStringLiteral("«Бухгалтер»")));
        const QList<TJournalRecord> journal =
            testutil::readJournal(work() + QStringLiteral("/Data/") + kJournalFileName);
        QVERIFY(journal.size() >= 200);
        int inReport = 0;
        for (const TJournalRecord& r : journal) {
            QVERIFY(r.Data >= p.WorkStart && r.Data <= p.WorkEnd);
            // Adds 1 for a posting inside the report period. Its end needs no test, as both
            // periods end together and the line above has checked that end.
            inReport += r.Data >= p.ReportStart;
        }
        // The report period must divide the postings: some fall before it and some in it.
        QVERIFY(inReport > 0 && inReport < journal.size());

        // The second run has to be silent and leave the same names with the same bytes.
        const QMap<QString, QByteArray> before = snapshot();
        const Run again = firstUse();
        QCOMPARE(again.code, 0);
        QCOMPARE(again.out, QString());
        QCOMPARE(snapshot(), before);
    }

    void leavesAnEarlierStartAlone() {
        // Either a data folder or settings of an earlier start: nothing is made.
        QVERIFY(QDir().mkpath(work() + QStringLiteral("/Data")));
        // An empty Data folder is enough to count as an earlier start.
        QCOMPARE(firstUse().out, QString());
        QVERIFY(!QFileInfo::exists(settingsFile()));
        QVERIFY(QDir(work() + QStringLiteral("/Data")).isEmpty());

        // With the folder gone, the settings file written below is the one remaining sign of an
        // earlier start.
        QVERIFY(QDir(work() + QStringLiteral("/Data")).removeRecursively());
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).path()));
        testutil::writeFile(settingsFile(), "[General]\n");
        QCOMPARE(firstUse().out, QString());
        QVERIFY(!QFileInfo::exists(work() + QStringLiteral("/Data")));
        QCOMPARE(testutil::readFile(settingsFile()), QByteArray("[General]\n"));
    }
};

QTEST_GUILESS_MAIN(TestFirstUse)
#include "tst_first_use.moc"
