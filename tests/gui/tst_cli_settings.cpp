// tarvel-cli settings against the store the program itself reads (the test's own configuration
// directory): what the command changes is what the program shows when it starts.
#include "../core/CliRun.h"
#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "app/ProgramWindows.h"
#include "journal/Main.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"
#include "ledger/WebDeCoder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using clirun::cli;

// Runs the settings command of the command line against the default settings file and checks exit
// code, output and what is left in the file. One test follows accepted values from the command
// through the store into a Session and the main window's period label. The other, driven by rows,
// first saves an accepted set of periods and then requires a refused command to leave the file
// byte for byte as it was. Both rely on init() deleting the file beforehand and on initTestCase()
// having confirmed that the configuration directory belongs to the tests.
class TestCliSettings : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString settingsFile() const { return tarvel::IniSettingsStore::defaultFileName(); }

private Q_SLOTS:
    // When a check fails here, QtTest runs none of the test functions, so init() does not get to
    // delete a settings file outside the test directory.
    void initTestCase() {
        testutil::useRussianLocale();
        // Never the user's own settings.
        QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QStringLiteral(TARVEL_TEST_BINARY_DIR)));
    }
    // Called before each data row as well, so no row sees periods left by another. A file that
    // does not exist is no error: remove() just returns false.
    void init() { QFile::remove(settingsFile()); }

    void periodReachesTheProgram() {
        // Settings as an earlier start of the program left them, with the administrator's verifier.
        const QString verifier = tarvel::HashPassword(QStringLiteral("Тайна-7x"));
        tarvel::TParamIni earlier;
        earlier.WorkStart = earlier.ReportStart = testutil::dt(QStringLiteral("01.01.2026"));
        // The end of a period is the last moment of its day, not midnight. The old periods, the
        // single day 01.01.2026, lie wholly before the new ones, so the command has to check the
        // new work and report periods together, not one against the old other.
        earlier.WorkEnd = earlier.ReportEnd = testutil::dt(QStringLiteral("01.01.2026")) + tarvel::kEndOfDay;
        earlier.DataDir = QStringLiteral("Data/");
        earlier.AdminPassword = verifier;
        tarvel::IniSettingsStore store(settingsFile());
        QVERIFY(tarvel::WriteParams(store, earlier));

        // The path has a space, Cyrillic letters and no trailing slash; the command's output and
        // the session both show it with the slash added.
        const QString data = m_dir.path() + QStringLiteral("/Общая папка");
        const auto r = cli({QStringLiteral("settings"), QStringLiteral("--work"), QStringLiteral("01.04.26"),
                            QStringLiteral("30.06.26"), QStringLiteral("--report"), QStringLiteral("01.06.26"),
                            QStringLiteral("30.06.26"), QStringLiteral("--data"), data});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Начало рабочего периода: 01.04.26\n"
                                       "Конец рабочего периода: 30.06.26\n"
                                       "Каталог данных: %1/\n"
                                       "Пароль администратора: задан\n"
                                       "Начало отчетного периода: 01.06.26\n"
                                       "Конец отчетного периода: 30.06.26\n")
                            .arg(data));

        // The output says a password is set but must not print the stored verifier itself.
        QVERIFY(!r.out.contains(verifier));

        // The program's own start, its settings from the store of this machine.
        Session session;
        // The store object was made before the command ran, so the checks below also show that it
        // delivers what the command wrote.
        session.Settings = &store;
        session.clock = [] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); };
        ScriptedDialogs dialogs;
        ProgramWindows windows(
            session, dialogs, [] { return std::optional<QString>(QStringLiteral("начальный")); }, [] {});
        QCOMPARE(session.DataDir, data + QLatin1Char('/'));
        QCOMPARE(tarvel::formatDateTime(session.WorkStart), QStringLiteral("01.04.26 00:00:00"));
        QCOMPARE(tarvel::formatDateTime(session.WorkEnd), QStringLiteral("30.06.26 23:59:59"));
        // The label shows the report period from 01.06.26, not the work period from 01.04.26.
        QCOMPARE(windows.main().findChild<QLabel*>(QStringLiteral("lbPeriod"))->text(),
                 QStringLiteral("период с 01.06.26 по 30.06.26"));
        // Changing periods and folder must keep the verifier in the file, and the start must take
        // it from there, not the text the callback returns.
        QCOMPARE(session.AdminPassword, verifier);
        QVERIFY(dialogs.entries.isEmpty());
    }

    // Code 1 stands for a value that was understood and refused, code 2 for arguments the command
    // does not take. The reason is a part of the error output.
    void refusalsLeaveTheSettings_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("report outside work") << QStringList{"--report", "01.01.26", "31.01.26"} << 1
                                             << "Начальная дата отчетного периода меньше начала рабочего периода!";
        // The report period is not among the arguments: the new work end 31.05.26 is checked
        // against the saved report end 30.06.26.
        QTest::newRow("work shrunk under report") << QStringList{"--work", "01.04.26", "31.05.26"} << 1
                                                  << "Конечная дата отчетного периода больше конца рабочего периода!";
        QTest::newRow("end before start") << QStringList{"--work", "30.06.26", "01.04.26"} << 1
                                          << "Начальная дата расчетного периода больше конечной!";
        // June has 30 days, so the text is quoted back instead of being rolled over to 01.07.26.
        QTest::newRow("no date") << QStringList{"--report", "01.06.26", "31.06.26"} << 1 << "31.06.26";
        QTest::newRow("outside Windows-1251") << QStringList{"--data", "/srv/данные ✓"} << 1 << "Windows-1251";
        QTest::newRow("password not settable") << QStringList{"--password", "x"} << 2 << "--password";
        QTest::newRow("extra word") << QStringList{"show"} << 2 << "show";
    }

    void refusalsLeaveTheSettings() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, reason);
        // The rows are worded against this base: work from 01.04.26 to 30.06.26, report from
        // 01.06.26 to 30.06.26.
        QCOMPARE(cli({QStringLiteral("settings"), QStringLiteral("--work"), QStringLiteral("01.04.26"),
                      QStringLiteral("30.06.26"), QStringLiteral("--report"), QStringLiteral("01.06.26"),
                      QStringLiteral("30.06.26")})
                     .code,
                 0);
        // Read after the accepted command, so the comparison at the end covers the refused one
        // alone.
        const QByteArray before = testutil::readFile(settingsFile());
        const auto r = cli(QStringList{QStringLiteral("settings")} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(testutil::readFile(settingsFile()), before);
    }
};

QTEST_MAIN(TestCliSettings)
#include "tst_cli_settings.moc"
