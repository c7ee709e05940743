// The command line of every command: help, version, the declared options and their errors, the
// settings as defaults, amounts as people type them, and the tables that go into a spreadsheet.
#include "CliRun.h"
#include "TestUtil.h"

#include "ledger/Money.h"
#include "ledger/RegistryUnit.h"
#include "ledger/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using clirun::cli;
using clirun::Run;
using testutil::record;

namespace {

// The printed amounts separate thousands with this character; it looks like a blank in a message
// but does not compare equal to one.
const QString nb = QStringLiteral("\u00A0");

// Every command, with the words it needs before its options.
const QStringList kCommands{"dump",       "check", "journal", "post",    "import", "report",  "print-journal",
                            "print-list", "close", "purge",   "archive", "init",   "settings"};

} // namespace

// One directory serves the whole run. initTestCase() writes the account lists once, while init()
// puts the journal back and removes stored settings before each test row, because posting and the
// settings command change them.
class TestCliOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void helpOfEveryCommand_data();
    void helpOfEveryCommand();
    void programHelpAndVersion();
    void unknownCommandNamesTheNearest_data();
    void unknownCommandNamesTheNearest();
    void usageErrors_data();
    void usageErrors();
    void optionEqualsValueAndEndOfOptions();
    void settingsAsDefaults();
    void amountsAsTyped_data();
    void amountsAsTyped();
    void amountsRefused_data();
    void amountsRefused();
    void journalTables();
    void reportTextsMadeHarmless();
    void bareReportHeaders_data();
    void bareReportHeaders();
    void closeDocumentRules_data();
    void closeDocumentRules();

private:
    QString data() const { return m_dir.path() + QLatin1Char('/'); }
    // settingsAsDefaults() takes the first two words as the --data pair, so that pair has to stay
    // in front. The report period lies inside the working period.
    QStringList periods() const {
        return {"--data", m_dir.path(), "--work", "01.02.26", "30.04.26", "--report", "01.03.26", "31.03.26"};
    }
    // A posting whose other values are valid, so the outcome depends on the sum or on what a test
    // adds behind it. Adding --sum again gives the duplicate case of usageErrors_data().
    QStringList postArgs(const QString& sum) const {
        return {"post",    "--data", m_dir.path(), "--user", "Петров", "--date", "05.03.26",
                "--debet", "51",     "--credit",   "62",     "--sum",  sum};
    }
    // A plain member, created together with the test object: usageErrors_data() needs the path,
    // and data functions run before init().
    QTemporaryDir m_dir;
};

void TestCliOptions::initTestCase() {
    // init() deletes the settings file at its default place. This check makes sure that the
    // configuration directory is below the build directory; without it a run could delete the
    // settings of the person running the tests. When it fails, Qt Test runs none of the test
    // functions.
    QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(QStringLiteral(TARVEL_TEST_BINARY_DIR)));
    QVERIFY(m_dir.isValid());
    // The lists cover the accounts 51, 60 and 62 and the analytic code 5 that init() uses. They
    // are written in Windows-1251 with CRLF line ends, one "code = name" per line.
    testutil::writeFile(data() + "PlanCount.bin",
                        tarvel::cp1251::encode("51 = Касса\r\n60 = Поставщики\r\n62 = Покупатели\r\n"));
    testutil::writeFile(data() + "AnalitPlan.bin", tarvel::cp1251::encode("5 = Ромашка\r\n"));
}

void TestCliOptions::init() {
    // Stored settings act as defaults and would turn the expected missing-option errors into
    // successful runs. The result is not checked, as the file may not exist.
    QFile::remove(tarvel::IniSettingsStore::defaultFileName());
    // {A} has a sum with thousands and kopecks, {B} a comment that a spreadsheet would take for a
    // formula, {C} a negative sum and a terminal escape sequence. All three touch account 51, so
    // the statement of that account shows them all.
    testutil::writeJournal(
        data() + "Journal.zelt",
        {record({.date = "05.03.2026", .debet = 51, .credit = 62, .sum = 1234.5, .id = "{A}", .numDoc = "7"}),
         record({.date = "06.03.2026",
                 .debet = 60,
                 .credit = 51,
                 .sum = 300000,
                 .analitDebet = 5,
                 .id = "{B}",
                 .comment = "=HYPERLINK(\"http://x\")"}),
         record({.date = "07.03.2026", .debet = 60, .credit = 51, .sum = -30, .id = "{C}", .comment = "a\x1b[2Jb"})});
}

void TestCliOptions::helpOfEveryCommand_data() {
    QTest::addColumn<QString>("command");
    for (const QString& c : kCommands)
        QTest::newRow(qPrintable(c)) << c;
}

// Help is asked for in three ways: --help after the command, -h behind another option, and the
// help command. All of them have to answer on standard output with code 0, while the usage text
// after an error goes to standard error.
void TestCliOptions::helpOfEveryCommand() {
    QFETCH(QString, command);
    // Help wins over everything else on the line, even a missing file or option.
    for (const QStringList& words :
         {QStringList{command, "--help"}, QStringList{command, "--data", "x", "-h"}, QStringList{"help", command}}) {
        const Run r = cli(words);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        QVERIFY2(r.out.startsWith("Использование: tarvel-cli " + command), qPrintable(r.out));
        QVERIFY(r.out.contains("--help"));
    }
    // An option nobody declared names itself and changes nothing.
    const Run r = cli({command, "--nonsense"});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith("Неизвестный параметр --nonsense\n"), qPrintable(r.err));
    QVERIFY(r.err.contains("Использование: tarvel-cli " + command));
}

void TestCliOptions::programHelpAndVersion() {
    const Run help = cli({"--help"});
    QCOMPARE(help.code, 0);
    // The line break and two blanks in front, and the blank behind, make the match exact: the line
    // of print-journal cannot pass for journal.
    for (const QString& c : kCommands)
        QVERIFY2(help.out.contains("\n  " + c + ' '), qPrintable(c));
    const Run version = cli({"--version"});
    QCOMPARE(version.code, 0);
    QCOMPARE(version.out, QStringLiteral("tarvel-cli (Тарвел+) 0.1\n"));
    QCOMPARE(version.err, QString());
}

// The rows cover a lost letter, two swapped letters and a word that is just the beginning of a
// command. The last word is near nothing, so its message ends without a question.
void TestCliOptions::unknownCommandNamesTheNearest_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("first");
    QTest::newRow("typo") << "jornal"
                          << "Неизвестная команда jornal. Может быть, journal?";
    QTest::newRow("swap") << "pots"
                          << "Неизвестная команда pots. Может быть, post?";
    QTest::newRow("beginning") << "sett"
                               << "Неизвестная команда sett. Может быть, settings?";
    QTest::newRow("nothing near") << "ledger"
                                  << "Неизвестная команда ledger.";
}

void TestCliOptions::unknownCommandNamesTheNearest() {
    QFETCH(QString, word);
    QFETCH(QString, first);
    const Run r = cli({word, "--data", m_dir.path()});
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err.section('\n', 0, 0), first);
    QVERIFY(r.err.contains("Использование: tarvel-cli КОМАНДА"));
}

// Each row starts with the command word, since usageErrors() takes the first word to build the
// usage line it expects.
void TestCliOptions::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QStringList work{"--work", "01.03.26", "31.03.26"};
    // --comment finds --doc where its value should be and refuses it;
    // optionEqualsValueAndEndOfOptions() shows that the same text is accepted after an equals
    // sign.
    QTest::newRow("value is an option") << postArgs("1") + QStringList{"--comment", "--doc", "5"}
                                        << "После --comment нужно значение (ТЕКСТ), а не --doc";
    QTest::newRow("option twice") << postArgs("1") + QStringList{"--sum", "2"} << "Параметр --sum указан дважды";
    QTest::newRow("flag twice") << QStringList{"report", "sheet", "--debit", "--debit"} + periods()
                                << "Параметр --debit указан дважды";
    QTest::newRow("missing value") << QStringList{"journal", "--data", m_dir.path(), "--work", "01.03.26"}
                                   << "После --work не хватает значений: нужно 2 (С ПО)";
    QTest::newRow("second value is an option")
        << QStringList{"journal", "--work", "01.03.26", "--data", m_dir.path()} << "а не --data";
    QTest::newRow("value not allowed") << QStringList{"journal", "--data", m_dir.path(), "--format", "xls"} + work
                                       << "Неизвестный формат 'xls': допустимы tsv и csv";
    QTest::newRow("flag with a value") << QStringList{"report", "sheet", "--bare=1"} + periods()
                                       << "Параметр --bare не принимает значения";
    QTest::newRow("near option") << QStringList{"post", "--analit", "5"}
                                 << "Неизвестный параметр --analit. Может быть, --analit-debet?";
    QTest::newRow("separator without csv") << QStringList{"report", "sheet", "--separator", ";"} + periods()
                                           << "--separator и --bom - только для --format csv";
    QTest::newRow("bad separator") << QStringList{"report", "sheet", "--format", "csv", "--separator", "|"} + periods()
                                   << "Недопустимое значение '|' параметра --separator: допустимы , и ;";
    QTest::newRow("init of no name") << QStringList{"init", ""} << "Не указан каталог новой базы данных";
    QTest::newRow("init of blanks") << QStringList{"init", "  "} << "Не указан каталог новой базы данных";
    // Relies on init() having removed the stored settings, which would otherwise supply --data.
    QTest::newRow("no settings, no data") << QStringList{"purge"} << "Не указан параметр --data";
}

void TestCliOptions::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Two of the rows hold a complete posting; the comparison shows that a wrong option behind it
    // stops the command before anything is written.
    const QByteArray before = testutil::readFile(data() + "Journal.zelt");
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.contains("Использование: tarvel-cli " + args.first()), qPrintable(r.err));
    QCOMPARE(testutil::readFile(data() + "Journal.zelt"), before);
}

void TestCliOptions::optionEqualsValueAndEndOfOptions() {
    const Run spaced = cli({"journal", "--data", m_dir.path(), "--work", "01.03.26", "31.03.26"});
    QCOMPARE(spaced.code, 0);
    // With the equals sign just the first date of --work is attached; the second follows as a word
    // of its own.
    const Run joined = cli({"journal", "--data=" + m_dir.path(), "--work=01.03.26", "31.03.26"});
    QCOMPARE(joined.err, QString());
    QCOMPARE(joined.code, 0);
    QCOMPARE(joined.out, spaced.out);

    // "-h" where a value belongs is that value, not a request for help.
    const Run dashH = cli(postArgs("1") + QStringList{"--comment", "-h"});
    QCOMPARE(dashH.code, 0);
    QCOMPARE(testutil::readJournal(data() + "Journal.zelt").last().Comment.text(), QStringLiteral("-h"));

    // A value that begins with -- goes after "=".
    const Run posted = cli(postArgs("1") + QStringList{"--comment=--doc"});
    QCOMPARE(posted.code, 0);
    QCOMPARE(testutil::readJournal(data() + "Journal.zelt").last().Comment.text(), QStringLiteral("--doc"));

    // After "--" a word is a word, never an option: a file of that name is looked for.
    const Run dumped = cli({"dump", "--", "--help"});
    // Code 1 and not 0 shows that no help was given, and not 2 that the word was accepted as a
    // file name.
    QCOMPARE(dumped.code, 1);
    QCOMPARE(dumped.out, QString());
    QVERIFY2(dumped.err.contains("--help"), qPrintable(dumped.err));
}

void TestCliOptions::settingsAsDefaults() {
    // Without stored settings the options are required.
    QCOMPARE(cli({"journal"}).code, 2);

    const Run stored =
        cli({"settings", "--data", m_dir.path(), "--work", "01.02.26", "30.04.26", "--report", "01.03.26", "31.03.26"});
    QCOMPARE(stored.code, 0);

    const Run journal = cli({"journal"});
    QCOMPARE(journal.code, 0);
    // The notice about borrowed values goes to standard error, so standard output stays the same
    // as with the options typed. The directory was stored without a slash at the end and is named
    // with one.
    QCOMPARE(journal.err, "Из настроек: --data " + data() + ", --work 01.02.26 30.04.26\n");
    QCOMPARE(journal.out, cli({"journal", "--data", m_dir.path(), "--work", "01.02.26", "30.04.26"}).out);
    QVERIFY(journal.out.contains("{B}"));

    // An explicit --data wins; only what was taken is named.
    QTemporaryDir other;
    // The other directory has no journal, so the absence of {B} shows that the stored directory
    // was not read.
    const Run explicitData = cli({"journal", "--data", other.path()});
    QCOMPARE(explicitData.code, 0);
    QCOMPARE(explicitData.err, QStringLiteral("Из настроек: --work 01.02.26 30.04.26\n"));
    QVERIFY(!explicitData.out.contains("{B}"));

    const Run report = cli({"report", "sheet", "--work", "01.03.26", "31.03.26"});
    QCOMPARE(report.code, 0);
    QCOMPARE(report.err, "Из настроек: --data " + data() + ", --report 01.03.26 31.03.26\n");
    // The reference run names all three options. mid(0, 2) takes the --data pair from periods(),
    // whose wider working period must not be used here.
    QCOMPARE(report.out, cli(QStringList{"report", "sheet"} + periods().mid(0, 2) +
                             QStringList{"--work", "01.03.26", "31.03.26", "--report", "01.03.26", "31.03.26"})
                             .out);

    // The working period of the settings holds a posting as in the window.
    const Run outside =
        cli({"post", "--user", "Петров", "--date", "05.05.26", "--debet", "51", "--credit", "62", "--sum", "1"});
    QCOMPARE(outside.code, 1);
    QVERIFY2(outside.err.startsWith("Из настроек: --data " + data() + ", --work 01.02.26 30.04.26\n"),
             qPrintable(outside.err));
    QVERIFY(outside.err.contains("Рабочая дата не в интервале операций!"));
}

// The first column is what is typed, the second the same amount read back from the journal, with a
// decimal comma, two digits and no grouping. Three kinds of blank are accepted between thousands,
// and both a point and a comma before the kopecks.
void TestCliOptions::amountsAsTyped_data() {
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("stored");
    QTest::newRow("blank between thousands") << "1 000,50"
                                             << "1000,50";
    QTest::newRow("no-break space") << "1" + nb + "000,50"
                                    << "1000,50";
    QTest::newRow("narrow no-break space") << "12\u202F345\u202F678.05"
                                           << "12345678,05";
    QTest::newRow("point") << "1000.50"
                           << "1000,50";
    QTest::newRow("comma") << "1000,5"
                           << "1000,50";
    QTest::newRow("negative, grouped") << "-1 000,00"
                                       << "-1000,00";
    // A third decimal is allowed when it is zero; 0,001 in amountsRefused_data() is refused
    // because it is finer than a kopeck.
    QTest::newRow("zeros after the kopecks") << "2,500"
                                             << "2,50";
}

void TestCliOptions::amountsAsTyped() {
    QFETCH(QString, sum);
    QFETCH(QString, stored);
    const Run r = cli(postArgs(sum));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    const TJournalRecord last = testutil::readJournal(data() + "Journal.zelt").last();
    QCOMPARE(tarvel::FormatEditAmount(last.sum().toLongDouble(), QLocale(QLocale::Russian)), stored);
}

void TestCliOptions::amountsRefused_data() {
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("message");
    // The number in front of this text is shown with its grouping removed, so 1 000,005 appears as
    // 1000,005, while text that is no valid number is quoted as typed.
    const QString finer = " указана точнее копейки!\r\nУкажите не больше двух знаков после запятой.\n";
    QTest::newRow("a tenth of a kopeck") << "0,001"
                                         << "Сумма 0,001" + finer;
    QTest::newRow("four decimals") << "12.3456"
                                   << "Сумма 12.3456" + finer;
    QTest::newRow("grouped, finer") << "1 000,005"
                                    << "Сумма 1000,005" + finer;
    QTest::newRow("groups of two") << "1 00,50"
                                   << "'1 00,50' не является допустимым числом\n";
    QTest::newRow("two separators") << "1,000.50"
                                    << "'1,000.50' не является допустимым числом\n";
}

// Unlike in usageErrors(), the message is the whole of standard error: a bad amount gives code 1
// without the usage text.
void TestCliOptions::amountsRefused() {
    QFETCH(QString, sum);
    QFETCH(QString, message);
    const QByteArray before = testutil::readFile(data() + "Journal.zelt");
    const Run r = cli(postArgs(sum));
    QCOMPARE(r.err, message);
    QCOMPARE(r.code, 1);
    QCOMPARE(testutil::readFile(data() + "Journal.zelt"), before);
}

void TestCliOptions::journalTables() {
    const QStringList base{"journal", "--data", m_dir.path(), "--work", "01.03.26", "31.03.26"};
    // As the window shows the amounts; control characters of the texts escaped.
    const Run money = cli(base);
    QCOMPARE(money.code, 0);
    const QStringList lines = money.out.split('\n');
    QCOMPARE(lines.value(1).section('\t', 7, 7), "1" + nb + "234,50");
    QCOMPARE(lines.value(2).section('\t', 7, 7), "300" + nb + "000,00");
    QCOMPARE(lines.value(3).section('\t', 9, 9), QStringLiteral("a\\x1b[2Jb"));
    QVERIFY(!money.out.contains(QChar(0x1b)));

    // Asking for tsv by name changes the amounts: a decimal point and no grouping, where the
    // default output has a comma and no-break spaces.
    const Run tsv = cli(base + QStringList{"--format", "tsv"});
    QCOMPARE(tsv.code, 0);
    QCOMPARE(tsv.out.split('\n').value(2).section('\t', 7, 7), QStringLiteral("300000.00"));
    QCOMPARE(tsv.out.split('\n').value(3).section('\t', 7, 7), QStringLiteral("-30.00"));

    // Excel's form: a mark, semicolons, formulas made inert, never the amounts.
    const Run csv = cli(base + QStringList{"--format", "csv", "--separator", ";", "--bom"});
    QCOMPARE(csv.code, 0);
    // The raw bytes are checked because the mark is three bytes long; mid(3) then cuts it off
    // before decoding.
    QVERIFY(csv.outBytes.startsWith("\xEF\xBB\xBFposition;Data;"));
    const QStringList rows = QString::fromUtf8(csv.outBytes.mid(3)).split(QStringLiteral("\r\n"));
    // The header, three records and the empty piece after the last CRLF make five.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(1).section(';', 7, 7), QStringLiteral("1234.50"));
    // The apostrophe in front makes a spreadsheet take the cell as text. The comment contains
    // quotes, so the cell is put in quotes and the inner ones are doubled.
    QCOMPARE(rows.at(2).section(';', 9, 9), QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\""));
    QCOMPARE(rows.at(3).section(';', 7, 7), QStringLiteral("-30.00"));
    QCOMPARE(rows.at(3).section(';', 9, 9), QStringLiteral("a\\x1b[2Jb"));
}

void TestCliOptions::reportTextsMadeHarmless() {
    const QStringList args = QStringList{"report", "statement", "51"} + periods();
    const Run tsv = cli(args);
    QCOMPARE(tsv.code, 0);
    QVERIFY(!tsv.out.contains(QChar(0x1b)));
    QVERIFY(tsv.out.contains(QStringLiteral("a\\x1b[2Jb")));
    // Tab-separated output leaves the formula as it is; the apostrophe is added for CSV. The
    // separators on both sides of these patterns make sure that a whole cell is matched.
    QVERIFY(tsv.out.contains(QStringLiteral("\t=HYPERLINK(\"http://x\")\t")));
    const Run csv = cli(args + QStringList{"--format", "csv"});
    QCOMPARE(csv.code, 0);
    QVERIFY(!csv.out.contains(QChar(0x1b)));
    QVERIFY(csv.out.contains(QStringLiteral(",a\\x1b[2Jb,")));
    QVERIFY2(csv.out.contains(QStringLiteral(",\"'=HYPERLINK(\"\"http://x\"\")\",")), qPrintable(csv.out));
    QVERIFY(!csv.out.contains(QStringLiteral(",=HYPERLINK")));
    // Amounts, negative ones included, stay numbers.
    QVERIFY(!csv.out.contains(QStringLiteral("'-")));
}

// An empty header skips the CSV comparison of the names. In the sheet a name joins a group and a
// side, so Начальное сальдо and Дебет become one column name.
void TestCliOptions::bareReportHeaders_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("rows");
    QTest::newRow("sheet") << QStringList{"sheet"}
                           << "Счет,Начальное сальдо Дебет,Начальное сальдо Кредит,Обороты за период Дебет,"
                              "Обороты за период Кредит,Конечное сальдо Дебет,Конечное сальдо Кредит"
                           << -1;
    QTest::newRow("statement, with its ID column") << QStringList{"statement", "51"} << "" << -1;
}

void TestCliOptions::bareReportHeaders() {
    QFETCH(QStringList, words);
    QFETCH(QString, header);
    const QStringList args = QStringList{"report"} + words + periods();
    const Run titled = cli(args);
    QCOMPARE(titled.code, 0);
    const Run bare = cli(args + QStringList{"--bare"});
    QCOMPARE(bare.code, 0);
    QCOMPARE(bare.err, QString());
    const QStringList lines = bare.out.split('\n');
    const QStringList titledLines = titled.out.split('\n');
    // The same data rows, under one row of names instead of the titles and the header rows.
    QVERIFY(lines.size() >= 3);
    // Both outputs end with the same rows, so the tails are compared. With 10 titled lines and 6
    // bare ones, mid(5) leaves the last 5, as many as lines.mid(1).
    QCOMPARE(lines.mid(1), titledLines.mid(titledLines.size() - lines.size() + 1));
    const QStringList names = lines.first().split('\t');
    // The number of names has to match the fields of the first data row, and the loop below allows
    // no blank name.
    QCOMPARE(names.size(), lines.at(1).split('\t').size());
    for (const QString& name : names)
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(lines.first()));
    QVERIFY(!bare.out.contains(QStringLiteral("период с")));
    if (words.first() == QLatin1String("statement"))
        QCOMPARE(names.last(), QStringLiteral("ID"));
    if (!header.isEmpty()) {
        const Run csv = cli(args + QStringList{"--bare", "--format", "csv"});
        QCOMPARE(csv.out.section(QStringLiteral("\r\n"), 0, 0), header);
    }
}

// The document text may have up to 20 characters, has to fit Windows-1251 and may hold no control
// characters; a line feed counts as one. 21 digits is the shortest text that is too long. In the
// last row № belongs to the code page and ✓ does not.
void TestCliOptions::closeDocumentRules_data() {
    QTest::addColumn<QString>("doc");
    QTest::addColumn<QString>("message");
    QTest::newRow("control character") << "ЗП\x1b[2J"
                                       << "Параметр --doc содержит управляющие знаки\n";
    QTest::newRow("line end") << "1\n2"
                              << "Параметр --doc содержит управляющие знаки\n";
    QTest::newRow("too long") << QString(21, QLatin1Char('7'))
                              << "Параметр --doc длиннее 20 знаков: " + QString(21, QLatin1Char('7')) + '\n';
    QTest::newRow("outside Windows-1251")
        << "№ 5 ✓"
        << "Параметр --doc содержит знаки, которых нет в кодировке Windows-1251: № 5 ✓\n";
}

void TestCliOptions::closeDocumentRules() {
    QFETCH(QString, doc);
    QFETCH(QString, message);
    const QByteArray before = testutil::readFile(data() + "Journal.zelt");
    const Run r = cli({"close", "--data", m_dir.path(), "--work", "01.03.26", "31.03.26", "--doc", doc});
    QCOMPARE(r.err, message);
    QCOMPARE(r.code, 1);
    QCOMPARE(testutil::readFile(data() + "Journal.zelt"), before);
    // A missing Closed directory and an empty one are both accepted; a file in it would mean that
    // the closing had begun despite the refusal.
    QVERIFY(!QDir(data() + "Closed").exists() || QDir(data() + "Closed").isEmpty());
}

QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_cli_options.moc"
