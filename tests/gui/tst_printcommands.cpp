// The print commands of the journal window and the two reference windows, printing to a PDF file
// through their own print dialog; poppler reads the pages back.
#include "PdfText.h"
#include "PrintDialogAnswer.h"
#include "ReportFixture.h"
#include "StartFixture.h"

#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/PlanCountUnit.h"
#include "reports/DCReportUnit.h"
#include "reports/ReportUnit.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QtTest>

#include <sys/stat.h>

using testutil::record;

// Each test fills a new StartFixture, arms an answer for the print dialog and only then triggers
// the print action. The order matters: the dialog holds up the trigger until it is answered, so an
// answer given afterwards would come too late. What was printed is judged from the text of the
// finished PDF.
class TestPrintCommands : public QObject {
    Q_OBJECT

private:
    // Made by init() and dropped by cleanup() around each test, so files, session and windows do
    // not carry over from one test to the next.
    std::unique_ptr<StartFixture> f;

    TfmMain& main() { return f->windows->main(); }
    QString pdf(const char* name) { return f->dir.filePath(QLatin1String(name)); }

    // Writes settings, journal and today's date before f->start(), which reads them, and then
    // shows the journal window at a fixed size. With 0 postings the journal stays empty, which
    // suits the tests of the reference windows.
    void start(int postings, bool admin) {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        QList<TJournalRecord> records;
        // The day is 1 + i % 28, padded to two digits, so it runs from 01 to 28 and stays inside
        // March: posting 27 falls on the 28th, posting 28 on the 1st, posting 300 on the 21st. The
        // number in the comment text tells the postings apart on the printed pages.
        for (int i = 1; i <= postings; ++i)
            records << record({.date = QStringLiteral("%1.03.2024").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                               .debet = 50,
                               .credit = 51,
                               .sum = double(i),
                               .id = QStringLiteral("id-%1").arg(i),
                               .user = QStringLiteral("Оператор-%1").arg(i),
                               .numDoc = QStringLiteral("Д%1").arg(i),
                               .comment = QStringLiteral("Проводка номер %1").arg(i)});
        f->writeJournal(records);
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
        f->session.AdminMode = admin;
        main().resize(1024, 700);
        main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        // The columns are laid out at the new size, and pending events are handled, before a test
        // prints.
        main().LayoutJournalGrid();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { testutil::useRussianLocale(); }
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    void journalOfManyPostingsOnNumberedPages() {
        start(300, false);
        const QString file = pdf("journal.pdf");
        // The returned object is kept, because its flag tells after the trigger whether the dialog
        // really came up.
        const auto shown = printtest::answer(main().printDialog(), file, true);
        QVERIFY(main().menu().mmPrint->isEnabled());
        main().menu().mmPrint->trigger();
        QVERIFY(shown->shown);
        QVERIFY(f->dialogs.entries.isEmpty());

        const int count = pdftext::pageCount(file);
        // The exact number of pages depends on the fonts. More than two are needed so that the
        // second page is one in the middle, neither first nor last.
        QVERIFY2(count > 2, qPrintable(QString::number(count)));
        const QStringList pages = pdftext::pages(file);
        QCOMPARE(pages.size(), count);
        QVERIFY(pages.first().contains(QStringLiteral("Журнал операций")));
        QVERIFY(pages.first().contains(QStringLiteral("период с 01.03.24 по 31.03.24")));
        QVERIFY(pages.first().contains(QStringLiteral("Комментарий")));
        // An operator's print leaves out the operators' names.
        QVERIFY(!pages.first().contains(QStringLiteral("Оператор")));
        // Page numbers start at 1 and the list of pages at 0, hence p + 1.
        for (int p = 0; p < count; ++p)
            QVERIFY2(pages.at(p).contains(QStringLiteral("Страница %1").arg(p + 1)), qPrintable(pages.at(p)));
        // Further pages carry no title and no header row.
        QVERIFY(!pages.at(1).contains(QStringLiteral("Журнал операций")));
        QVERIFY(!pages.at(1).contains(QStringLiteral("Комментарий")));
        // Every posting is printed once.
        const QString all = pages.join(QLatin1Char('\n'));
        // Samples the first, a middle and the last posting. The number must be followed by a blank
        // or a line end, otherwise "Проводка номер 1" would also be found in the lines of postings
        // 10 and 150. Both counts are added because either may follow, depending on how the page
        // text is broken.
        for (int i : {1, 150, 300})
            QCOMPARE(all.count(QStringLiteral("Проводка номер %1 ").arg(i)) +
                         all.count(QStringLiteral("Проводка номер %1\n").arg(i)),
                     1);
    }

    void journalAsAdministratorPrintsTheOperator() {
        start(3, true);
        const QString file = pdf("admin.pdf");
        printtest::answer(main().printDialog(), file, true);
        main().menu().mmPrint->trigger();
        // Three postings fit on one page, which the check for a missing page number relies on.
        QCOMPARE(pdftext::pageCount(file), 1);
        const QString page = pdftext::pages(file).value(0);
        QVERIFY(page.contains(QStringLiteral("Оператор-2")));
        // One page: no page number.
        QVERIFY(!page.contains(QStringLiteral("Страница")));
    }

    // "Печать в файл" onto a name that is a link or no regular file: refused with a message, the name and
    // what a link points to left as they are; an ordinary file is replaced whole.
    void printToFileOfAnotherKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link") << "link";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("regular file") << "file";
    }
    void printToFileOfAnotherKind() {
        QFETCH(QString, kind);
        start(3, false);
        // Stands for a file that a link may point to. It is made for all three kinds, and its
        // content must be the same after the print.
        const QString victim = pdf("bashrc");
        testutil::writeFile(victim, "export PATH");
        const QString file = pdf("journal.pdf");
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(victim, file));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            testutil::writeFile(file, "old print");
        printtest::answer(main().printDialog(), file, true);
        main().menu().mmPrint->trigger();
        struct stat st {};
        // lstat describes the name itself and does not follow a link. With stat a link would look
        // like the regular file behind it, and a replaced link would go unnoticed.
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(testutil::readFile(victim), QByteArray("export PATH"));
        if (kind == QLatin1String("file")) {
            QVERIFY(f->dialogs.entries.isEmpty());
            // The old content was no PDF, so a page count of 1 shows that the new print took its
            // place.
            QCOMPARE(pdftext::pageCount(file), 1);
            return;
        }
        QCOMPARE(f->dialogs.texts(),
                 QStringList{kind == QLatin1String("link")
                                 ? QStringLiteral("Файл %1 не записан: это символическая ссылка, а не файл.").arg(file)
                                 : QStringLiteral("Файл %1 не записан: это не обычный файл.").arg(file)});
        QVERIFY(kind == QLatin1String("link") ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode));
    }

    void cancelPrintsNothing() {
        start(3, false);
        const QString file = pdf("cancel.pdf");
        const auto shown = printtest::answer(main().printDialog(), file, false);
        main().menu().mmPrint->trigger();
        // Without this check a print command that did nothing would pass too, since no file would
        // appear either way.
        QVERIFY(shown->shown);
        QVERIFY(!QFile::exists(file));
    }

    void referenceListsPrintTheirLines() {
        start(0, false);
        // The two windows are handled through their common base. The index also chooses the title,
        // the file name and the session list, so all of them keep the same order.
        ReferenceListWindow* lists[] = {&f->windows->planCount(), &f->windows->analitPlan()};
        f->session.PlanCountList = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетные счета")};
        f->session.AnalitPlanList = {QStringLiteral("7 = ООО \"Ромашка\"")};
        const QStringList titles{QStringLiteral("План счетов"), QStringLiteral("Справочник контрагентов")};
        for (int i = 0; i < 2; ++i) {
            // The lists were put into the session directly, so the window has to be told before it
            // prints them.
            lists[i]->listChanged();
            const QString file = pdf(i == 0 ? "chart.pdf" : "analit.pdf");
            printtest::answer(lists[i]->printDialog(), file, true);
            // The main-menu item runs the pop-up item.
            lists[i]->findChild<QAction*>(QStringLiteral("mmPrint"))->trigger();
            QCOMPARE(pdftext::pageCount(file), 1);
            const QString page = pdftext::pages(file).value(0);
            QVERIFY2(page.contains(titles[i]), qPrintable(page));
            for (const QString& line : i == 0 ? f->session.PlanCountList : f->session.AnalitPlanList)
                QVERIFY2(page.contains(line), qPrintable(page));
        }
    }

    void sheetWithItsGroupedHeading() {
        // Uses the journal of the report tests instead of this class's own start().
        reporttest::start(*f);
        TfmDCReport& sheet = f->windows->dcReport();
        main().menu().mmMainDCJournal->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QString file = pdf("sheet.pdf");
        printtest::answer(sheet.printDialog(), file, true);
        sheet.findChild<QAction*>(QStringLiteral("N9"))->trigger();
        QCOMPARE(pdftext::pageCount(file), 1);
        const QString page = pdftext::pages(file).value(0);
        for (const char* text : {"Оборотно - сальдовая ведомость", "период с 01.03.24 по 31.03.24", "Начальное сальдо",
                                 "Обороты за период", "Конечное сальдо", "Кредит", "Всего"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), qPrintable(page));
        // The heading stands above the sheet's header.
        QVERIFY(page.indexOf(QStringLiteral("Начальное сальдо")) < page.indexOf(QStringLiteral("Дебет")));
    }

    void statementWithoutItsIdColumn() {
        reporttest::start(*f);
        TfmReport& statement = f->windows->report();
        statement.BuildAccountStatement(51, {});
        statement.showReport();
        QVERIFY(QTest::qWaitForWindowExposed(&statement));
        // Wider than the offscreen screen, so that the comment column has room.
        statement.setWindowState(Qt::WindowNoState);
        statement.resize(1200, 600);
        QTRY_COMPARE(statement.width(), 1200);
        const QString file = pdf("statement.pdf");
        printtest::answer(statement.printDialog(), file, true);
        statement.findChild<QAction*>(QStringLiteral("mmPrint"))->trigger();
        QCOMPARE(pdftext::pageCount(file), 1);
        const QString page = pdftext::pages(file).value(0);
        for (const char* text : {"Расчетный счет", "На начало", "В кассу", "На конец"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), qPrintable(page));
        // {P1} is the id of a posting. The id column is part of the statement's data but must stay
        // off the paper.
        QVERIFY2(!page.contains(QStringLiteral("{P1}")), qPrintable(page));
    }

    void emptyListShowsNoDialog() {
        start(0, false);
        TfmPlanCount& chart = f->windows->planCount();
        f->session.PlanCountList.clear();
        chart.listChanged();
        // No answer is armed here: a dialog that did open would hold up the trigger.
        chart.findChild<QAction*>(QStringLiteral("ppmPrint"))->trigger();
        // The dialog is made when first shown: it never was.
        QVERIFY(!chart.findChild<QPrintDialog*>(QStringLiteral("PrintDialog1")));
    }
};

QTEST_MAIN(TestPrintCommands)
#include "tst_printcommands.moc"
