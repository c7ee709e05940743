// The page arithmetic of printing a table, on a recording canvas: margins and scale, the title of each
// kind of window, the boxes of every row, the page breaks and their numbers, the columns left out.
#include "RecordingCanvas.h"

#include "print/PrintJobs.h"
#include "print/PrintTable.h"

#include <QtTest>

namespace {

// A font of the recording canvas: 10 * size units high, each character 5 * size wide.
QFont font(const QString& family, int points) {
    QFont f(family);
    f.setPointSize(points);
    return f;
}
QFont pixelFont(const QString& family, int pixels) {
    QFont f(family);
    f.setPixelSize(pixels);
    return f;
}

// Rows of texts, row 0 the header.
PrintGrid grid(const QList<QStringList>& rows, const QList<int>& widths, int outerWidth, const QFont& f) {
    PrintGrid g;
    g.cell = [rows](int column, int row) { return rows.value(row).value(column); };
    g.rowCount = int(rows.size());
    g.columnWidths = widths;
    g.outerWidth = outerWidth;
    g.font = f;
    return g;
}

// n rows "r0", "r1", ... of one column, 230 wide on a page 1000 wide, in a 2-point font (20 high, rows
// 40 apart), no title.
PrintJob plainRows(int n) {
    PrintJob job;
    job.sourceWidth = 400;
    job.title = {PrintTitleStep::setFont(font(QStringLiteral("Sans"), 2))};
    job.cell = [](int, int row) { return QStringLiteral("r%1").arg(row); };
    job.rowCount = n;
    job.columnWidths = {100};
    job.printedColumns = 1;
    job.letterText = job.rowStepText = job.pageNumberText = QStringLiteral("r0");
    return job;
}

QStringList pageNumbersAndBreaks(const RecordingCanvas& canvas) {
    QStringList l;
    for (const QString& c : canvas.calls)
        if (c == QLatin1String("page") || c.contains(QStringLiteral("Страница")))
            l << c;
    return l;
}

QStringList record(int width, int height, const PrintJob& job) {
    RecordingCanvas canvas(width, height);
    PrintTable(canvas, job);
    return canvas.calls;
}

} // namespace

class TestPrintTable : public QObject {
    Q_OBJECT
private slots:
    void metrics_data() {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("limit");
        QTest::newRow("round numbers") << 1000 << 2000 << 400 << 50 << 60 << 23 << 1880;
        // A4 at 600 dpi less the printer's margins; every division truncates.
        QTest::newRow("A4 600 dpi") << 4760 << 6814 << 1024 << 235 << 204 << 44 << 6406;
        QTest::newRow("A4 1200 dpi") << 9520 << 13628 << 1600 << 475 << 408 << 56 << 12812;
        QTest::newRow("below a hundred") << 99 << 99 << 10 << 0 << 0 << 99 << 99;
        QTest::newRow("source wider than the page") << 500 << 700 << 2000 << 25 << 21 << 2 << 658;
    }
    void metrics() {
        QFETCH(int, pageWidth);
        QFETCH(int, pageHeight);
        QFETCH(int, source);
        const PrintMetrics m = PrintMetrics::of(pageWidth, pageHeight, source);
        QTEST(m.margin, "margin");
        QTEST(m.top, "top");
        QTEST(m.scale, "scale");
        QTEST(m.limit, "limit");

        // The boxes start at the margin and the first title line stands at the top margin.
        PrintJob job = plainRows(1);
        job.sourceWidth = source;
        job.title << PrintTitleStep::centred(QStringLiteral("x"));
        RecordingCanvas canvas(pageWidth, pageHeight);
        PrintTable(canvas, job);
        QVERIFY(canvas.only(QStringLiteral("text"))
                    .first()
                    .startsWith(QStringLiteral("text %1 %2 ").arg((pageWidth - 10) / 2).arg(m.top)));
        QVERIFY(canvas.only(QStringLiteral("rect")).first().startsWith(QStringLiteral("rect %1 ").arg(m.margin)));
    }

    void statementOnOnePage() {
        // M 50, T 60, S (950 * 10) / 400 = 23: the columns are 230 and 460 wide; the ID column is left out.
        const PrintGrid g = grid({{"Дата", "Сумма", ""}, {"01.01.24", "100,00", "id1"}}, {100, 200, 0}, 400,
                                 font(QStringLiteral("Sans"), 8));
        PrintLabels labels;
        labels.caption = QStringLiteral("Отчет");
        labels.comment = QStringLiteral("К");
        labels.period = QStringLiteral("П 1");
        labels.periodFont = pixelFont(QStringLiteral("Serif"), 16);
        const QStringList expected{
            "begin",
            "font Serif 16",
            "text 300 60 Отчет", // (1000 - 5 * 80) / 2
            // y + H(period) = 60 + 160, in the period's font
            "font Sans 8",
            "italic",
            "text 480 220 К /i",
            "font Sans 8",
            // y + 2 * 80 in the grid's font
            "text 440 380 П 1",
            // y + 3 * 80 = 620; boxes 80 above and below, texts half a letter (20) in and 40 up
            "pen 1",
            "rect 50 540 280 700",
            "text 70 580 Дата",
            "rect 280 540 740 700",
            "text 300 580 Сумма",
            "pen 1",
            "rect 50 700 280 860",
            "text 70 740 01.01.24",
            "rect 280 700 740 860",
            "text 300 740 100,00",
            "end",
        };
        QCOMPARE(record(1000, 2000, ReportPrintJob(ReportPrintKind::AccountStatement, g, labels)), expected);
    }

    void correspondenceTitleHasTheCorrespondingSide() {
        const PrintGrid g = grid({{"Д", ""}}, {100, 0}, 400, font(QStringLiteral("Sans"), 8));
        PrintLabels labels{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                           QStringLiteral("D"), QStringLiteral("E"), pixelFont(QStringLiteral("Serif"), 16)};
        const QStringList expected{
            "begin",
            "font Serif 16",
            "text 460 60 A",
            "font Sans 8",
            "italic",
            "text 480 220 B /i", // 60 + 160
            "font Sans 8",
            "text 480 300 C", // + H(period) in the grid's font
            "italic",
            "text 480 380 D /i",
            "font Sans 8",
            "text 480 540 E", // + 2 * 80
            "pen 1",
            "rect 50 700 280 860",
            "text 70 740 Д",
            "end",
        };
        QCOMPARE(record(1000, 2000, ReportPrintJob(ReportPrintKind::Correspondence, g, labels)), expected);
    }

    void sheetPrintsItsGroupedHeadingOnce() {
        // Sheet columns 40 + 2 * 30 * 3 = 220 wide on screen, S = (950 * 10) / 220 = 43.
        const PrintGrid g =
            grid({{"Счет", "Дебет", "Кредит", "Дебет", "Кредит", "Дебет", "Кредит"}, {"50", "1", "", "2", "3", "", ""}},
                 {40, 30, 30, 30, 30, 30, 30}, 220, font(QStringLiteral("Sans"), 8));
        PrintLabels labels;
        labels.caption = QStringLiteral("ОСВ");
        labels.period = QStringLiteral("П");
        labels.periodFont = pixelFont(QStringLiteral("Serif"), 19);
        const PrintJob job =
            ReportPrintJob(ReportPrintKind::TurnoverBalanceSheet, g, labels,
                           {"Счет", "Начальное сальдо", "Обороты за период", "Конечное сальдо"}, {40, 60, 60, 60});
        RecordingCanvas canvas(1000, 2000);
        PrintTable(canvas, job);
        const QStringList head = canvas.calls.mid(0, 9);
        const QStringList expectedHead{
            "begin",
            "font Serif 19",
            "text 357 60 ОСВ", // (1000 - 3 * 95) / 2
            "font Sans 8",
            "text 480 220 П", // 60 + 2 * 80 in the grid's font
            // + 3 * H(cell 1,0) = 460: the heading row, 172 and 258 wide, letter "С"
            "pen 1",
            "rect 50 380 222 540",
            "text 70 420 Счет",
            "rect 222 380 480 540",
        };
        QCOMPARE(head, expectedHead);
        // The heading's four boxes, then the sheet's header 160 lower, its letter from cell 0,1 ("5").
        QCOMPARE(canvas.only(QStringLiteral("rect")).size(), 4 + 7 + 7);
        const int headerStart = int(canvas.calls.indexOf(QStringLiteral("text 70 580 Счет")));
        QVERIFY(headerStart > 0);
        QCOMPARE(canvas.calls.at(headerStart - 1), QStringLiteral("rect 50 540 222 700"));
        QCOMPARE(canvas.calls.count(QStringLiteral("pen 1")), 3);
    }

    void journalRulesOnlyItsHeaderThick() {
        const PrintGrid g = grid({{"Дата", "Оператор", ""}, {"01.03.24", "Иванов", "id"}, {"", "", ""}}, {60, 80, 0},
                                 200, font(QStringLiteral("Sans"), 8));
        PrintLabels labels{QStringLiteral("Журнал операций"),    {}, {}, {}, QStringLiteral("период"),
                           pixelFont(QStringLiteral("Sans"), 16)};
        RecordingCanvas canvas(1000, 2000);
        PrintTable(canvas, JournalPrintJob(g, labels, true));
        QStringList pens;
        for (const QString& c : canvas.calls)
            if (c.startsWith(QLatin1String("pen")) || c.startsWith(QLatin1String("rect 50")))
                pens << c.section(QLatin1Char(' '), 0, 1);
        // Two rows printed: the empty last row of the grid is not.
        QCOMPARE(pens, QStringList({"pen 3", "rect 50", "pen 1", "rect 50", "pen 1"}));
    }

    void columnsLeftOut_data() {
        QTest::addColumn<int>("member");  // a ReportPrintKind, or -1 / -2 for the journal as operator / admin
        QTest::addColumn<int>("columns"); // in the grid
        QTest::addColumn<QString>("printed");
        QTest::newRow("statement") << int(ReportPrintKind::AccountStatement) << 11 << "c0 c1 c2 c3 c4 c5 c6 c7 c8 c9";
        QTest::newRow("card") << int(ReportPrintKind::CounterpartyCard) << 11 << "c0 c1 c2 c3 c4 c5 c6 c7 c8 c9";
        QTest::newRow("correspondence") << int(ReportPrintKind::Correspondence) << 11
                                        << "c0 c1 c2 c3 c4 c5 c6 c7 c8 c9";
        QTest::newRow("turnover by account") << int(ReportPrintKind::TurnoverByAccount) << 5 << "c0 c1 c2 c3 c4";
        QTest::newRow("sheet") << int(ReportPrintKind::TurnoverBalanceSheet) << 7 << "c0 c1 c2 c3 c4 c5 c6";
        QTest::newRow("journal, operator") << -1 << 10 << "c0 c1 c2 c3 c4 c5 c6 c7";
        QTest::newRow("journal, administrator") << -2 << 10 << "c0 c1 c2 c3 c4 c5 c6 c7 c8";
    }
    void columnsLeftOut() {
        QFETCH(int, member);
        QFETCH(int, columns);
        QStringList header, row;
        QList<int> widths;
        for (int c = 0; c < columns; ++c) {
            header << QStringLiteral("c%1").arg(c);
            row << QStringLiteral("v%1").arg(c);
            widths << 10;
        }
        const PrintGrid g = grid({header, row, row}, widths, 200, font(QStringLiteral("Sans"), 1));
        PrintLabels labels;
        labels.periodFont = font(QStringLiteral("Sans"), 1);
        const PrintJob job =
            member < 0 ? JournalPrintJob(g, labels, member == -2) : ReportPrintJob(ReportPrintKind(member), g, labels);
        RecordingCanvas canvas(1000, 2000);
        PrintTable(canvas, job);
        QStringList printed;
        for (const QString& c : canvas.only(QStringLiteral("text")))
            if (c.section(QLatin1Char(' '), 3).startsWith(QLatin1Char('c')))
                printed << c.section(QLatin1Char(' '), 3);
        QTEST(printed.join(QLatin1Char(' ')), "printed");
    }

    void onePageHasNoPageNumber() {
        RecordingCanvas canvas(1000, 1000);
        PrintTable(canvas, plainRows(22));
        QVERIFY(pageNumbersAndBreaks(canvas).isEmpty());
        QCOMPARE(canvas.only(QStringLiteral("rect")).size(), 22);
    }

    void threePages() {
        // T 30, limit 940; rows 40 apart from 30 on: the 23rd row moves the position to 950 and breaks
        // the page, its number 20 lower. A title on page 1 moves that page's break up.
        PrintJob job = plainRows(23 + 23 + 5);
        job.title << PrintTitleStep::centred(QStringLiteral("Т")) << PrintTitleStep::advance(3, QStringLiteral("Т"));
        RecordingCanvas canvas(1000, 1000);
        PrintTable(canvas, job);
        // Page 1 starts its rows at 90 and holds 22 of them: 90 + 22 * 40 = 970.
        QCOMPARE(pageNumbersAndBreaks(canvas), QStringList({"text 50 990 Страница 1", "page", "text 50 970 Страница 2",
                                                            "page", "text 50 970 Страница 3"}));
        // Each number stands below the last row of its page.
        const int first = int(canvas.calls.indexOf(QStringLiteral("text 50 990 Страница 1")));
        QCOMPARE(canvas.calls.at(first - 1), QStringLiteral("text 55 920 r21"));
        const int second = int(canvas.calls.indexOf(QStringLiteral("text 50 970 Страница 2")));
        QCOMPARE(canvas.calls.at(second - 1), QStringLiteral("text 55 900 r44"));
        // Page 3 holds rows 45 .. 50 and ends with its number.
        QCOMPARE(canvas.calls.mid(canvas.calls.size() - 4),
                 QStringList({"rect 50 210 280 250", "text 55 220 r50", "text 50 970 Страница 3", "end"}));
    }

    void furtherPagesStartAtTheTopMarginWithoutTitleOrHeader() {
        const PrintGrid g = grid({{"Дата", ""}}, {100, 0}, 400, font(QStringLiteral("Sans"), 2));
        PrintGrid many = g;
        many.rowCount = 60;
        many.cell = [](int column, int row) {
            return row == 0 ? (column == 0 ? QStringLiteral("Дата") : QString()) : QStringLiteral("п%1").arg(row);
        };
        PrintLabels labels{QStringLiteral("Заголовок"),          QStringLiteral("К"), {}, {}, QStringLiteral("П"),
                           pixelFont(QStringLiteral("Serif"), 4)};
        RecordingCanvas canvas(1000, 1000);
        PrintTable(canvas, ReportPrintJob(ReportPrintKind::AccountStatement, many, labels));
        const int page = int(canvas.calls.indexOf(QStringLiteral("page")));
        QVERIFY(page > 0);
        const QStringList after = canvas.calls.mid(page + 1);
        // The next row at T = 30: its box from 30 - 20, its text 10 above it.
        QCOMPARE(after.at(0), QStringLiteral("pen 1"));
        QCOMPARE(after.at(1), QStringLiteral("rect 50 10 280 50"));
        QVERIFY(after.at(2).startsWith(QStringLiteral("text 55 20 п")));
        for (const QString& c : after)
            QVERIFY2(!c.contains(QStringLiteral("Дата")) && !c.contains(QStringLiteral("Заголовок")) &&
                         !c.startsWith(QLatin1String("font")),
                     qPrintable(c));
    }

    void lastRowPassingTheLimitLeavesAPageWithOnlyItsNumber() {
        RecordingCanvas canvas(1000, 1000);
        PrintTable(canvas, plainRows(23));
        QCOMPARE(canvas.calls.mid(canvas.calls.size() - 6),
                 QStringList({"rect 50 890 280 930", "text 55 900 r22", "text 50 970 Страница 1", "page",
                              "text 50 970 Страница 2", "end"}));
    }

    void longTextIsWrittenWhole() {
        const QString longText(200, QLatin1Char('x'));
        const PrintGrid g =
            grid({{"Д", "К", ""}, {longText, "следующая", ""}}, {10, 10, 0}, 400, font(QStringLiteral("Sans"), 1));
        PrintLabels labels;
        labels.periodFont = g.font;
        RecordingCanvas canvas(1000, 2000);
        PrintTable(canvas, ReportPrintJob(ReportPrintKind::AccountStatement, g, labels));
        // Title 60 high, then the header at 120 and the row at 140; columns 23 wide.
        const int at = int(canvas.calls.indexOf(QStringLiteral("text 52 135 ") + longText));
        QVERIFY(at > 0);
        // The next box still starts at the column's border.
        QCOMPARE(canvas.calls.at(at + 1), QStringLiteral("rect 73 130 96 150"));
    }

    void listPrintsOneBoxPerLineInTheLeftThird() {
        // Window 300 wide: S = (950 * 10) / 300 = 31; box ((300 * 31) / 10) / 3 = 310 wide.
        const QStringList lines{"50 = Касса", "51 = Расчетные счета"};
        const QStringList expected{
            "begin",
            "font Sans 2",
            "text 111 60 План счетов", // (1000 / 3 - 11 * 10) / 2
            // + 3 * H(first line): rows at 120 and 160, boxes 20 above and below, text 5 in and 10 up
            "pen 1",
            "rect 50 100 360 140",
            "text 55 110 50 = Касса",
            "pen 1",
            "rect 50 140 360 180",
            "text 55 150 51 = Расчетные счета",
            "end",
        };
        QCOMPARE(
            record(1000, 2000,
                   ReferenceListPrintJob(lines, font(QStringLiteral("Sans"), 2), 300, QStringLiteral("План счетов"))),
            expected);
    }
};

QTEST_MAIN(TestPrintTable)
#include "tst_printtable.moc"
