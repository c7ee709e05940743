// tarvel-cli's PDF output: reports, the journal and the reference lists laid out by the windows offscreen
// and printed onto A4 pages; poppler reads them back.
#include "../core/CliRun.h"
#include "PdfText.h"
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using clirun::cli;
using testutil::record;

// Runs the command line tool on a small set of books and reads its PDF files back with poppler, so
// what is checked is the text that reached the page. The books are written once, in
// initTestCase(), and the tests only read them; each test prints to file names of its own in the
// same temporary folder. The refusal tests look at the other side: the exit code, the message, and
// that nothing was created or replaced at the output path.
class TestCliPdf : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString data() const { return m_dir.filePath(QStringLiteral("Data")); }
    QString out(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // The report month lies inside the working year, so a posting of February belongs to the books
    // but comes before the report.
    QStringList periods() const {
        return {"--data", data(), "--work", "01.01.26", "31.12.26", "--report", "01.03.26", "31.03.26"};
    }

private slots:
    void initTestCase() {
        QVERIFY(QDir().mkpath(data()));
        // Dated before the report period, so the reports start from a balance that is not empty.
        QList<TJournalRecord> records{record(
            {.date = "20.02.2026", .debet = 51, .credit = 62, .sum = 500, .id = "{P0}", .comment = "До периода"})};
        // 200 postings make the long reports run over several pages. The day is 1 + i % 28, so it
        // stays within 1 to 28: i = 27 gives 28.03 and i = 28 gives 01.03. Odd ones go from 51 to
        // 50 without a counterparty, even ones from 51 to 60 with counterparty 1; the sum and the
        // document number both follow i.
        for (int i = 1; i <= 200; ++i)
            records << record({.date = QStringLiteral("%1.03.2026").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                               .debet = i % 2 ? 50 : 60,
                               .credit = 51,
                               .sum = double(i),
                               .analitDebet = i % 2 ? 0 : 1,
                               .id = QStringLiteral("{I%1}").arg(i),
                               .user = QStringLiteral("Петров"),
                               .numDoc = QStringLiteral("Д%1").arg(i),
                               .comment = QStringLiteral("Операция %1").arg(i)});
        testutil::writeJournal(data() + "/Journal.zelt", records);
        testutil::writeFile(data() + "/PlanCount.bin", testutil::listBytes({"50 = Касса", "51 = Расчетные счета",
                                                                            "60 = Поставщики", "62 = Покупатели"}));
        testutil::writeFile(data() + "/AnalitPlan.bin", testutil::listBytes({"1 = ООО Ромашка"}));
    }

    void reports_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("pages"); // more than one
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("absent");
        // Fits one page, and a single page carries no number: the word for "page" must be absent.
        QTest::newRow("sheet") << QStringList{"sheet"} << false
                               << QStringList{"Оборотно - сальдовая ведомость", "Начальное сальдо", "Всего"}
                               << "Страница";
        // Every posting of the period touches account 51, so the last document, Д200, has to be
        // there. The absent text is the id of a posting, which is not for print.
        QTest::newRow("statement") << QStringList{"statement", "51"} << true
                                   << QStringList{"Ведомость операций по счету 51", "На начало", "Д200"} << "{I1}";
        // Counterparty 1 stands only in the even postings, so the first document on the card is
        // Д2, and the id looked for is that of the same posting.
        QTest::newRow("card") << QStringList{"card", "1"} << true << QStringList{"ООО Ромашка", "Д2", "На конец"}
                              << "{I2}";
        // Д1 is an odd posting, debit 50 and credit 51, the two accounts asked for.
        QTest::newRow("correspondence") << QStringList{"corr", "1", "50", "51"} << true
                                        << QStringList{"Касса", "Расчетные счета", "Д1"} << "{I1}";
        QTest::newRow("turnover") << QStringList{"turnover", "51"} << false
                                  << QStringList{"Обороты по счету 51", "ИТОГО"} << "Страница";
    }
    void reports() {
        QFETCH(QStringList, words);
        QFETCH(bool, pages);
        QFETCH(QStringList, texts);
        QFETCH(QString, absent);
        const QString file = out("report.pdf");
        // The rows share this file name; without the removal, the PDF of the row before could pass
        // for this one's output.
        QFile::remove(file);
        const auto run =
            cli(QStringList{"report"} + words + periods() + QStringList{"--format", "pdf", "--output", file});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.err, QString());
        const QStringList pageTexts = pdftext::pages(file);
        const int count = pdftext::pageCount(file);
        // Two separate tools have to agree. Without poppler they do not: pages() then returns one
        // line of message and pageCount() returns -1, so the test fails here.
        QCOMPARE(pageTexts.size(), count);
        QCOMPARE(count > 1, pages);
        // Numbered pages when there are several, each with its own number.
        for (int p = 0; pages && p < count; ++p)
            QVERIFY2(pageTexts.at(p).contains(QStringLiteral("Страница %1").arg(p + 1)), qPrintable(pageTexts.at(p)));
        // Joined again, since a text looked for may be on a page other than the first.
        const QString all = pageTexts.join(QLatin1Char('\f'));
        for (const QString& t : texts)
            QVERIFY2(all.contains(t), qPrintable(t + "\n" + all));
        QVERIFY2(!all.contains(absent), qPrintable(all));
    }

    void journalAsOperatorAndAsAdministrator() {
        const QString file = out("journal.pdf");
        QCOMPARE(cli(QStringList{"print-journal"} + periods() + QStringList{"--output", file}).code, 0);
        const QStringList pages = pdftext::pages(file);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        QVERIFY(pages.first().contains(QStringLiteral("Журнал операций")));
        QVERIFY(pages.last().contains(QStringLiteral("Страница %1").arg(pages.size())));
        // The user's name is in each March posting, so its absence shows that the column is left
        // out for an operator; the run with --admin below prints the same postings with it.
        QVERIFY(!pages.join(QString()).contains(QStringLiteral("Петров")));

        const QString admin = out("admin.pdf");
        QCOMPARE(cli(QStringList{"print-journal"} + periods() + QStringList{"--admin", "--output", admin}).code, 0);
        QVERIFY(pdftext::pages(admin).join(QString()).contains(QStringLiteral("Петров")));
    }

    void lists() {
        const QString chart = out("chart.pdf");
        QCOMPARE(cli({"print-list", "chart", "--data", data(), "--output", chart}).code, 0);
        QCOMPARE(pdftext::pageCount(chart), 1);
        // value(0) gives an empty string when there are no pages, so the checks below fail instead
        // of the test ending on a bad index.
        const QString page = pdftext::pages(chart).value(0);
        QVERIFY(page.contains(QStringLiteral("План счетов")));
        QVERIFY(page.contains(QStringLiteral("62 = Покупатели")));
    }

    void refusalsWriteNoFile_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString file = out("none.pdf");
        // Code 2 is for words on the command line that do not fit together, 1 for a command that
        // is well formed but cannot be carried out.
        QTest::newRow("no output") << QStringList{"report", "sheet", "--format", "pdf"} << 2 << "--output";
        QTest::newRow("output without pdf")
            << QStringList{"report", "sheet", "--format", "csv", "--output", file} << 2 << "только для --format pdf";
        QTest::newRow("bad orientation") << QStringList{"print-journal", "--orientation", "up", "--output", file} << 2
                                         << "Ориентация 'up'";
        QTest::newRow("unknown account") << QStringList{"report", "statement", "99", "--format",
                                                        "pdf",    "--output",  file}
                                         << 1 << "";
        // The folder is not made for the user: the path must still be missing after the run.
        QTest::newRow("folder missing") << QStringList{"print-journal", "--output", out("no/such/dir.pdf")} << 1
                                        << "не найдена";
    }
    void refusalsWriteNoFile() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // The periods are added here so that the rows name only what is wrong with them.
        const auto run = cli(args + (args.first() == QLatin1String("print-list") ? QStringList() : periods()));
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Both paths are checked whichever one the row uses.
        QVERIFY(!QFile::exists(out("none.pdf")));
        QVERIFY(!QFile::exists(out("no/such/dir.pdf")));
    }

    // An existing --output that is a link or no regular file is refused and left as it is: a link planted
    // in a shared folder is not written through, a FIFO or a device is not replaced by a file.
    void outputThatIsNoFileIsRefused_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("kind");
        const QStringList commands[] = {
            {"report", "sheet", "--format", "pdf"}, {"print-journal"}, {"print-list", "chart"}};
        // Each of the three commands meets each of the four kinds, twelve rows in all, named like
        // "print-journal fifo".
        for (const QStringList& command : commands)
            for (const char* kind : {"link", "fifo", "folder", "device"})
                QTest::newRow(qPrintable(command.first() + QLatin1Char(' ') + QLatin1String(kind)))
                    << command << QString::fromLatin1(kind);
    }
    void outputThatIsNoFileIsRefused() {
        QFETCH(QStringList, command);
        QFETCH(QString, kind);
        // A new folder for each row, as the rows put different things under the same name,
        // out.pdf.
        QTemporaryDir dir;
        // The file the link points to. Writing through the link would change it without the link
        // itself looking different, so its content is compared at the end.
        const QString victim = dir.filePath(QStringLiteral("bashrc"));
        testutil::writeFile(victim, "export PATH");
        QString target = dir.filePath(QStringLiteral("out.pdf"));
        QString message = QStringLiteral("Файл %1 не записан: это не обычный файл.");
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(victim, target));
            message = QStringLiteral("Файл %1 не записан: это символическая ссылка, а не файл.");
        } else if (kind == QLatin1String("fifo")) {
            // Opening a FIFO for writing normally waits for a reader, and there is none here: the
            // refusal has to come before the open.
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(target));
        } else {
            target = QStringLiteral("/dev/null");
        }
        // print-list is given the data folder only, the other two commands the periods as well.
        const QStringList where =
            command.first() == QLatin1String("print-list") ? QStringList{"--data", data()} : periods();
        const auto run = cli(command + where + QStringList{"--output", target});
        QCOMPARE(run.code, 1);
        // The whole message is compared, so nothing else may be written to the error output.
        QCOMPARE(run.err.trimmed(), message.arg(target));
        struct stat st {};
        // lstat() and not stat(), which would follow the link and report the regular file behind
        // it. The call also fails if the target is gone, so a removed one is noticed too.
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &st), 0);
        if (kind == QLatin1String("link"))
            QVERIFY(S_ISLNK(st.st_mode));
        else if (kind == QLatin1String("fifo"))
            QVERIFY(S_ISFIFO(st.st_mode));
        else if (kind == QLatin1String("folder"))
            QVERIFY(S_ISDIR(st.st_mode));
        else
            QVERIFY(S_ISCHR(st.st_mode));
        QCOMPARE(testutil::readFile(victim), QByteArray("export PATH"));
    }

    void emptyListIsNotPrinted() {
        QTemporaryDir empty;
        const QString file = out("empty.pdf");
        // The folder has no list file at all. That counts as an empty list, and the command ends
        // with 1 instead of printing a page with a heading alone.
        const auto run = cli({"print-list", "counterparties", "--data", empty.path(), "--output", file});
        QCOMPARE(run.code, 1);
        QVERIFY(!QFile::exists(file));
    }
};

// A core application is enough, as the test opens no window of its own.
QTEST_GUILESS_MAIN(TestCliPdf)
#include "tst_cli_pdf.moc"
