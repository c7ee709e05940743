/*
 * Runs the built command-line program as a child process and checks its exit code, its output byte
 * for byte and its messages. initTestCase writes one small journal with its two lists into m_dir;
 * the short report and refusal tests read that directory and leave it as it is, while the long
 * listings and the loading test work in directories of their own. Across the tests, code 0 goes
 * with a printed report, 1 with a refusal and 2 with wrong usage, and the last two leave the
 * standard output empty. The long listings are also built in this process from the same file, to
 * compare the two results.
 */
#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "cli/CliCommon.h"
#include "cli/TableOutput.h"
#include "ledger/JournalList.h"
#include "ledger/Loading.h"
#include "ledger/Money.h"
#include "ledger/TextCodec.h"
#include "reports/ReportTables.h"

#include <random>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testutil::record;

namespace {

// The output stays as raw bytes, so that tests can see line ends and a byte-order mark. The
// messages are decoded from UTF-8 for comparing as text.
struct Run {
    int code;
    QByteArray out;
    QString err;
};

// TARVEL_CLI is the program's path, fixed when the test is compiled. Arguments go over as a list
// with no shell between, so blanks, quotes and ";" arrive as written.
Run cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(TARVEL_CLI), args);
    // The blocking wait needs no event loop, which suits a test without an application object. It
    // lasts 30 seconds at the most.
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

const QString nb = QStringLiteral("\u00A0");

} // namespace

class TestReportCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void statementAsTsv();
    void cardAsCsv();
    void correspondenceLabels();
    void longListingsAsTheirTables_data();
    void longListingsAsTheirTables();
    void refusals_data();
    void refusals();
    void periodRefusals_data();
    void periodRefusals();
    void usageErrors_data();
    void usageErrors();
    void listsReadWhileTheJournalLoads();

private:
    // The working period is wider than the reporting one on both sides, so a posting can be loaded
    // and still fall outside the report. The path has no trailing "/"; cardAsCsv adds one to cover
    // the other spelling.
    QStringList periods() const {
        return {"--data", m_dir.path(), "--work", "01.02.26", "30.04.26", "--report", "01.03.26", "31.03.26"};
    }
    // Lives as long as the test object and removes its files with it.
    QTemporaryDir m_dir;
};

// QtTest runs this once before the test functions, and skips them all if it fails.
void TestReportCli::initTestCase() {
    QVERIFY(m_dir.isValid());
    const QString d = m_dir.path() + QLatin1Char('/');
    // For account 51 the postings before March give 1000 - 40 = 960. {D} is deleted and {C} falls
    // in April, inside the working period but after the report. {B} stands at 18:00 on the last
    // day, so the end of the period has to cover that whole day.
    testutil::writeJournal(
        d + "Journal.zelt",
        {
            // Before the working period: loading sums it into opening records.
            record({.date = "10.01.2026", .debet = 51, .credit = 60, .sum = 1000}),
            record({.date = "20.02.2026", .debet = 60, .credit = 51, .sum = 40, .analitDebet = 5}),
            record({.date = "05.03.2026",
                    .debet = 51,
                    .credit = 62,
                    .sum = 1234.5,
                    .analitCredit = 5,
                    .id = "{A}",
                    .numDoc = "7",
                    .comment = "Оплата \"в срок\", с НДС"}),
            record({.date = "06.03.2026", .debet = 60, .credit = 51, .sum = 99, .id = "{D}", .deleted = true}),
            record({.date = "31.03.2026 18:00:00",
                    .debet = 60,
                    .credit = 51,
                    .sum = 0.5,
                    .analitDebet = 5,
                    .id = "{B}",
                    .comment = "Таб\tи\nстрока"}),
            record({.date = "15.04.2026", .debet = 51, .credit = 60, .sum = 5, .id = "{C}"}),
        });
    // Both lists are stored in code page 1251 with CRLF line ends, one "number = name" to a line.
    testutil::writeFile(d + "PlanCount.bin",
                        tarvel::cp1251::encode("51 = Касса\r\n60 = Поставщики\r\n62 = Покупатели\r\n"));
    testutil::writeFile(d + "AnalitPlan.bin", tarvel::cp1251::encode("5 = Ромашка, \"ООО\"\r\n"));
}

void TestReportCli::statementAsTsv() {
    // The data directory without its trailing "/".
    const Run r = cli(QStringList{"report", "statement", "51"} + periods());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // The balance runs 960 + 1234.50 = 2194.50, then 2194.50 - 0.50 = 2194. In TSV quotes and
    // commas stay bare, while the tab and the line break inside {B}'s comment become \t and \n, so
    // that one posting stays one line.
    const QString expected = "Тарвел + ведомость операций по счету 51\n"
                             "Ведомость операций по счету 51\n"
                             "\" Касса\"\n"
                             "период с 01.03.26 по 31.03.26\n"
                             "\n"
                             "Дата\tДокумент\tДТ\tКТ\tСумДТ\tСумКТ\tСальдо +(ДТ)/-(КТ)\tНаимДТ\tНаимКТ\tКомментарий\t\n"
                             "На начало\t\t\t\t960,00\t\t\t\t\t\t\n"
                             "05.03.26\t7\t51\t62\t1" +
                             nb + "234,50\t\t2" + nb +
                             "194,50\t\t5\tОплата \"в срок\", с НДС\t{A}\n"
                             "31.03.26\t\t60\t51\t\t0,50\t2" +
                             nb +
                             "194,00\t5\t\tТаб\\tи\\nстрока\t{B}\n"
                             "Обороты\t\t\t\t1" +
                             nb +
                             "234,50\t0,50\t\t\t\t\t\n"
                             "На конец\t\t\t\t2" +
                             nb + "194,00\t\t\t\t\t\t\n";
    QCOMPARE(QString::fromUtf8(r.out), expected);
}

void TestReportCli::cardAsCsv() {
    // With --credit the debit posting {B} is left out, yet the opening keeps the February debit of
    // 40.
    QStringList args = QStringList{"report", "card", "005", "--credit", "--format", "csv"} + periods();
    args[args.indexOf("--data") + 1] += QLatin1Char('/');
    const Run r = cli(args);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // The decimal comma is also the separator here, so amounts are quoted. Inner quotes are
    // doubled: the name already has its own pair around it, which makes three quotes at the start
    // and five at the end. The balance is 40 - 1234.50 = -1194.50, and the closing shows it
    // unsigned under credit.
    const QByteArray expected =
        QStringLiteral(
            "Тарвел+ карточка контрагента 005\r\n"
            "Обороты по контрагенту 5 кредитовые\r\n"
            "\"\"\" Ромашка, \"\"ООО\"\"\"\"\"\r\n"
            "период с 01.03.26 по 31.03.26\r\n"
            "\r\n"
            "Дата,Документ,ДТ,КТ,СумДТ,СумКТ,Сальдо +(ДТ)/-(КТ),НаимДТ,НаимКТ,Комментарий,\r\n"
            "На начало,,,,\"40,00\",,,,,,\r\n"
            "05.03.26,7,51,62,,\"1\u00A0234,50\",\"-1\u00A0194,50\",,5,\"Оплата \"\"в срок\"\", с НДС\",{A}\r\n"
            "Обороты,,,,\"0,00\",\"1\u00A0234,50\",,,,,\r\n"
            "На конец,,,,,\"1\u00A0194,50\",,,,,\r\n")
            .toUtf8();
    QCOMPARE(r.out, expected);
}

void TestReportCli::correspondenceLabels() {
    // Mode 3 sets counterparty 5 against account 51.
    const Run r = cli(QStringList{"report", "corr", "3", "5", "51"} + periods());
    QCOMPARE(r.code, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    // A correspondence report has two more lines in its head than the other kinds: the second
    // object and its name. The column names follow at index 7 and the rows start at 8.
    QCOMPARE(lines.mid(0, 7), (QStringList{"Тарвел+ обороты в корреспонденции счетов", "Обороты по контрагенту 5",
                                           "\" Ромашка, \"ООО\"\"", "в корреспонденции счета 51", "\" Касса\"",
                                           "период с 01.03.26 по 31.03.26", ""}));
    // The account's side decides the sign. The February posting credits 51, so the 40 that the
    // card shows as a debit opening is a credit here, and the next balance is -40 + 1234.50 =
    // 1194.50.
    QCOMPARE(lines.at(8), QStringLiteral("На начало\t\t\t\t\t40,00\t\t\t\t\t"));
    QCOMPARE(lines.at(9).section(QLatin1Char('\t'), 0, 6), QStringLiteral("05.03.26\t7\t51\t62\t1") + nb +
                                                               QStringLiteral("234,50\t\t1") + nb +
                                                               QStringLiteral("194,50"));
}

// Listings long enough to be made in stretches on threads print, row for row, the table built from the
// loaded records, escapes and separators included.
void TestReportCli::longListingsAsTheirTables_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("options");
    // The words are the report's kind and its own arguments; the options are read again below to
    // build the same table and to know what head to expect.
    QTest::newRow("statement, TSV") << QStringList{"statement", "51"} << QStringList{};
    QTest::newRow("statement, CSV, bare")
        << QStringList{"statement", "51"} << QStringList{"--format", "csv", "--separator", ";", "--bare"};
    // About half of the 60,000 March postings debit 60, and one in fifty is deleted, so some
    // 29,400 rows remain, still well above the two stretches checked below.
    QTest::newRow("statement, debit, TSV, bare") << QStringList{"statement", "60"} << QStringList{"--debit", "--bare"};
    QTest::newRow("card, CSV, BOM") << QStringList{"card", "5"} << QStringList{"--format", "csv", "--bom"};
    QTest::newRow("corr 2, TSV") << QStringList{"corr", "2", "51", "5"} << QStringList{};
    QTest::newRow("corr 1, credit, CSV") << QStringList{"corr", "1", "60", "51"}
                                         << QStringList{"--credit", "--format", "csv"};
}

void TestReportCli::longListingsAsTheirTables() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString d = dir.path() + QLatin1Char('/');
    // 80,000 postings over February and March, each on 51 against 60 and counterparty 5, some with texts
    // that TSV escapes and CSV quotes, one in fifty marked.
    std::mt19937 random(7);
    // mt19937 gives the same numbers everywhere for the same seed, so the journal is the same in
    // every run. Adding or moving a call of random() changes all the postings after it.
    QList<TJournalRecord> file;
    for (int i = 0; i < 80000; ++i) {
        // Days stop at 28, so they are valid in February too. They are random within the month, so
        // the file is not in date order.
        const int day = 1 + int(random() % 28);
        const QString date = QStringLiteral("%1.%2.2026")
                                 .arg(day, 2, 10, QLatin1Char('0'))
                                 .arg(i < 20000 ? QStringLiteral("02") : QStringLiteral("03"));
        // The first text has a quote, a semicolon and a tab, which covers the TSV escapes and the
        // CSV run with ";" as separator. A number divisible by both 7 and 11, such as 77, takes
        // the first text.
        const QString comment = i % 7 == 0    ? QStringLiteral("Оплата \"в срок\";\tс НДС")
                                : i % 11 == 0 ? QStringLiteral("=СУММ(А1)")
                                              : QStringLiteral("Проводка %1").arg(i);
        const bool toCash = random() % 2 == 0;
        // Two postings in three have counterparty 5 on the debit side for certain, which keeps the
        // card long. Amounts run from 0.01 to 100,000.00. The braces are evaluated from left to
        // right, so the order of the random calls is fixed.
        file.push_back(record({.date = date,
                               .debet = toCash ? 51 : 60,
                               .credit = toCash ? 60 : 51,
                               .sum = double(1 + random() % 10000000) / 100.0,
                               .analitDebet = i % 3 ? 5 : int(random() % 6),
                               .analitCredit = int(random() % 6),
                               .id = QStringLiteral("{%1}").arg(i),
                               .deleted = random() % 50 == 0,
                               .numDoc = QString::number(i / 4),
                               .comment = comment}));
    }
    testutil::writeJournal(d + "Journal.zelt", file);
    testutil::writeFile(d + "PlanCount.bin", tarvel::cp1251::encode("51 = Касса\r\n60 = Поставщики\r\n"));
    testutil::writeFile(d + "AnalitPlan.bin", tarvel::cp1251::encode("5 = Ромашка, \"ООО\"\r\n"));

    const Run r = cli(QStringList{"report"} + words + options +
                      QStringList{"--data", d, "--work", "01.02.26", "31.03.26", "--report", "01.03.26", "31.03.26"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);

    // The child process has a default locale of its own. This sets the one used here before the
    // table is built, so that what is formatted with the default locale follows the program's.
    QLocale::setDefault(tarvel::programLocale());
    ScriptedDialogs dialogs;
    TJournalList list;
    // The same file and the same working period as the child got. The end is moved to the end of
    // its day, as dates alone would stop at midnight.
    QCOMPARE(tarvel::LoadJournal(list, d + "Journal.zelt", testutil::dt("01.02.2026"),
                                 testutil::dt("31.03.2026") + tarvel::kEndOfDay, tarvel::LoadMode::Live, dialogs),
             tarvel::LoadResult::Loaded);
    const QStringList chart{"51 = Касса", "60 = Поставщики"};
    const QStringList counterparties{"5 = Ромашка, \"ООО\""};
    const TDateTime from = testutil::dt("01.03.2026"), to = testutil::dt("31.03.2026") + tarvel::kEndOfDay;
    tarvel::SideFlags flags;
    // One option switches the other side off; with neither given, both sides stay on.
    flags.debit = !options.contains("--credit");
    flags.credit = !options.contains("--debit");
    const QString kind = words.at(0);
    // The words after the kind are the account, the code, or the mode with its two objects, in the
    // order of the command line.
    const tarvel::ReportResult table =
        kind == "statement" ? tarvel::BuildAccountStatement(list, from, to, chart, words.at(1).toInt(), flags)
        : kind == "card"    ? tarvel::BuildCounterpartyCard(list, from, to, counterparties, words.at(1), flags)
                         : tarvel::BuildCorrespondenceReport(list, from, to, chart, counterparties, words.at(1).toInt(),
                                                             words.at(2), words.at(3), flags);
    // With fewer rows the listing might not be divided at all, and the comparison would prove
    // nothing about joining the stretches.
    QVERIFY(table.table.rows.size() > 2 * 8192); // two stretches at least

    const bool csv = options.contains("--format");
    const QChar separator = options.contains("--separator") ? QLatin1Char(';') : QLatin1Char(',');
    QString rows;
    // The expected text is put together cell by cell with the program's own escaping functions. So
    // this test covers the order and completeness of the rows, while the escaping rules are pinned
    // by the literal texts of the short tests.
    for (const QStringList& row : table.table.rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << (csv ? tarvel::cli::csvField(cell, separator) : tarvel::cli::tsvEscape(cell));
        rows += cells.join(csv ? separator : QLatin1Char('\t')) + (csv ? "\r\n" : "\n");
    }
    const QByteArray expectedRows = rows.toUtf8();
    // There must be something above the rows. This also keeps the length passed to left() below
    // from being negative.
    QVERIFY(r.out.size() > expectedRows.size());
    QCOMPARE(r.out.right(expectedRows.size()), expectedRows);
    // Above the rows, the head alone: the names of the columns, or the texts and the grid's header.
    const int headLines = options.contains("--bare") ? 1 : kind == "corr" ? 8 : 6;
    const QByteArray head = r.out.left(r.out.size() - expectedRows.size());
    QCOMPARE(head.count(csv ? "\r\n" : "\n"), headLines);
    // The mark must be there when --bom is given and absent when it is not.
    QCOMPARE(head.startsWith("\xEF\xBB\xBF"), options.contains("--bom"));
}

void TestReportCli::refusals_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("message");
    QTest::newRow("account") << QStringList{"statement", "52"} << "Счет 52 в справочнике счетов отсутствует!\n";
    // 70000 does not fit into 16 bits, where it would turn into 4464. The message has to name the
    // number as given.
    QTest::newRow("turnover") << QStringList{"turnover", "70000"} << "Счет 70000 в справочнике счетов отсутствует!\n";
    QTest::newRow("code") << QStringList{"card", "8"} << "Код 8 в справочнике контрагентов отсутствует!\n";
    // A blank alone counts as no code, not as a code missing from the list.
    QTest::newRow("no code") << QStringList{"card", " "} << "Выберите код контрагента!\n";
    // Account 51 is in the chart, so the check goes on to the second object.
    QTest::newRow("corr dest") << QStringList{"corr", "2", "51", "9"}
                               << "Код 9 в справочнике контрагентов отсутствует!\n";
    // The text fails as a number before any list is asked, hence the different message.
    QTest::newRow("no number") << QStringList{"statement", "5x"} << "'5x' не является допустимым целым числом\n";
    // Not even the byte-order mark before the refusal.
    QTest::newRow("account, CSV with BOM")
        << QStringList{"statement", "52", "--format", "csv", "--bom"} << "Счет 52 в справочнике счетов отсутствует!\n";
}

void TestReportCli::refusals() {
    QFETCH(QStringList, words);
    QFETCH(QString, message);
    // The periods are valid and the data is there, so the words alone cause the refusal.
    const Run r = cli(QStringList{"report"} + words + periods());
    QCOMPARE(r.err, message);
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
}

void TestReportCli::periodRefusals_data() {
    QTest::addColumn<QStringList>("dates"); // work start, end, report start, end
    QTest::addColumn<QString>("message");
    const QString again = "\r\nПравильно настройте отчетный период!\n";
    // The period window's checks, in its order.
    QTest::newRow("work reversed") << QStringList{"30.04.26", "01.02.26", "01.05.26", "01.01.26"}
                                   << "Начальная дата расчетного периода больше конечной!\r\n"
                                      "Правильно настройте рабочий период!\n";
    // This reporting period is reversed too, which shows that its start is compared with the
    // working period before its two ends are compared with each other.
    QTest::newRow("report starts before work")
        << QStringList{"01.02.26", "30.04.26", "31.01.26", "01.01.26"}
        << "Начальная дата отчетного периода меньше начала рабочего периода!" + again;
    QTest::newRow("report ends after work") << QStringList{"01.02.26", "30.04.26", "01.03.26", "01.05.26"}
                                            << "Конечная дата отчетного периода больше конца рабочего периода!" + again;
    QTest::newRow("report reversed") << QStringList{"01.02.26", "30.04.26", "31.03.26", "01.03.26"}
                                     << "Конечная дата отчетного периода меньше начальной!" + again;
    QTest::newRow("bad date") << QStringList{"01.02.26", "30.04.26", "32.03.26", "31.03.26"}
                              << "'32.03.26' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27\n";
    // The year has to have two digits; the same day written with four is refused.
    QTest::newRow("four-digit year")
        << QStringList{"01.02.2026", "30.04.26", "01.03.26", "31.03.26"}
        << "'01.02.2026' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27\n";
}

void TestReportCli::periodRefusals() {
    QFETCH(QStringList, dates);
    QFETCH(QString, message);
    // The sheet needs no account or code, so nothing but the dates can be refused.
    const Run r =
        cli({"report", "sheet", "--data", m_dir.path(), "--work", dates[0], dates[1], "--report", dates[2], dates[3]});
    QCOMPARE(r.err, message);
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
}

void TestReportCli::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    // The data directory does not exist, yet the expected result is the usage text and code 2: the
    // arguments are judged before the data is looked for.
    const QStringList p{"--data", "/nonexistent", "--work", "01.02.26", "30.04.26", "--report", "01.03.26", "31.03.26"};
    QTest::newRow("kind") << QStringList{"report", "ledger"} + p;
    QTest::newRow("no kind") << QStringList{"report"} + p;
    QTest::newRow("missing account") << QStringList{"report", "statement"} + p;
    // The modes run from 1 to 4, so 5 is wrong usage and not a refusal by the report.
    QTest::newRow("mode") << QStringList{"report", "corr", "5", "51", "60"} + p;
    QTest::newRow("format") << QStringList{"report", "sheet", "--format", "xls"} + p;
    QTest::newRow("no report period") << QStringList{"report", "sheet",    "--data",  "x",
                                                     "--work", "01.02.26", "30.04.26"};
}

void TestReportCli::usageErrors() {
    QFETCH(QStringList, args);
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    QVERIFY(r.out.isEmpty());
    // The usage text is only searched for, so other text may stand around it.
    QVERIFY(r.err.contains("Использование: tarvel-cli report"));
}

QTEST_APPLESS_MAIN(TestReportCli)
void TestReportCli::listsReadWhileTheJournalLoads() {
    // The lists are read beside the journal, but tell what they have to as they would after it, and
    // nothing when the journal cannot be loaded.
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    // A copy, because the steps below remove files and the shared directory must stay whole for
    // the other tests.
    QVERIFY(QFile::copy(m_dir.path() + "/Journal.zelt", d + "Journal.zelt"));
    // The second line of each list has no "=", so it cannot be read as a number and a name.
    testutil::writeFile(d + "PlanCount.bin", tarvel::cp1251::encode("51 = Касса\r\nсчета\r\n60 = Поставщики\r\n"));
    testutil::writeFile(d + "AnalitPlan.bin", tarvel::cp1251::encode("5 = Ромашка\r\nкоды\r\n"));
    // Builds the warning for one list. Both places are filled in a single arg() call, so a "%" in
    // the path is not taken for another place.
    const auto unread = [](const QString& path, const QString& line) {
        return QStringLiteral("В файле %1 есть строки, которые не удается прочитать как \"номер = наименование\":"
                              "\r\nстрока 2: «%2»\r\nОни пропущены и при сохранении справочника не сохранятся.\n")
            .arg(path, line);
    };
    const QStringList args{"--data", d, "--work", "01.02.26", "30.04.26", "--report", "01.03.26", "31.03.26"};
    // Both reports give both warnings, the chart's first, though the card prints no account names.
    // Unreadable lines do not refuse the report: the code is 0 and the readable entries are used.
    for (const QStringList& words : {QStringList{"sheet"}, QStringList{"card", "5"}}) {
        const Run r = cli(QStringList{"report"} + words + args);
        QCOMPARE(r.err, unread(d + "PlanCount.bin", "счета") + unread(d + "AnalitPlan.bin", "коды"));
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(words.size() == 1 ? "\n51\t" : "Ромашка"));
    }

    // A list that cannot be read refuses the report, after what the chart had to tell.
    QVERIFY(QFile::remove(d + "AnalitPlan.bin"));
    // A directory under the file's name exists but cannot be opened as a file, which makes the
    // reading fail whatever rights the user has.
    QVERIFY(QDir(d).mkdir("AnalitPlan.bin"));
    const Run refused = cli(QStringList{"report", "card", "5"} + args);
    QCOMPARE(refused.code, 1);
    QVERIFY(refused.out.isEmpty());
    // Only the start is compared; what follows the path in the message is left open.
    QVERIFY2(
        refused.err.startsWith(unread(d + "PlanCount.bin", "счета") + "Не удается открыть " + d + "AnalitPlan.bin"),
        qPrintable(refused.err));

    // A journal that cannot be loaded: its refusal alone.
    QVERIFY(QFile::remove(d + "Journal.zelt"));
    // The counterparty list is still a directory and the chart still has its bad line, so both
    // would have something to tell if the journal did not come first.
    QVERIFY(QDir(d).mkdir("Journal.zelt"));
    const Run failed = cli(QStringList{"report", "sheet"} + args);
    QCOMPARE(failed.code, 1);
    QVERIFY2(!failed.err.contains("есть строки") && !failed.err.isEmpty(), qPrintable(failed.err));
}

#include "tst_report_cli.moc"
