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

// Whether every text of a row stands inside the box drawn just before it (the recording canvas's
// letters are 5 * size wide) and every box inside the page; the misplaced calls, or nothing.
QString textsInTheirBoxes(const QStringList& calls, int pageWidth) {
    QStringList wrong;
    int size = 0;
    QStringList box;
    for (const QString& c : calls) {
        const QStringList parts = c.split(QLatin1Char(' '));
        if (parts.at(0) == QLatin1String("font")) {
            size = parts.last().toInt();
        } else if (parts.at(0) == QLatin1String("rect")) {
            box = parts;
            if (parts.at(3).toInt() > pageWidth)
                wrong << c;
        } else if (parts.at(0) == QLatin1String("text") && !box.isEmpty() && !c.contains(QStringLiteral("Страница"))) {
            const int x = parts.at(1).toInt();
            const int y = parts.at(2).toInt();
            const QString text = c.section(QLatin1Char(' '), 3);
            if (y < box.at(2).toInt() || y > box.at(4).toInt())
                continue; // a title line
            if (x < box.at(1).toInt() || x + int(text.size()) * 5 * size > box.at(3).toInt())
                wrong << box.join(QLatin1Char(' ')) + QStringLiteral(" | ") + c;
            box.clear();
        }
    }
    return wrong.join(QLatin1Char('\n'));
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
            // y + 3 * 80 = 620; boxes 80 above and below, texts half a letter (20) in and 40 up. The date
            // column widens from 230 to its date and a letter: 8 * 40 + 40.
            "pen 1",
            "rect 50 540 410 700",
            "text 70 580 Дата",
            "rect 410 540 870 700",
            "text 430 580 Сумма",
            "pen 1",
            "rect 50 700 410 860",
            "text 70 740 01.01.24",
            "rect 410 700 870 860",
            "text 430 740 100,00",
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
                 {40, 30, 30, 30, 30, 30, 30}, 220, font(QStringLiteral("Sans"), 2));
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
            "font Sans 2",
            "text 495 100 П", // 60 + 2 * 20 in the grid's font
            // + 3 * H(cell 1,0) = 160: the heading row, 172 and 258 wide, letter "С"
            "pen 1",
            "rect 50 140 222 180",
            "text 55 150 Счет",
            "rect 222 140 480 180",
        };
        QCOMPARE(head, expectedHead);
        // The heading's four boxes, then the sheet's header 40 lower, its letter from cell 0,1 ("5").
        QCOMPARE(canvas.only(QStringLiteral("rect")).size(), 4 + 7 + 7);
        const int headerStart = int(canvas.calls.indexOf(QStringLiteral("text 55 190 Счет")));
        QVERIFY(headerStart > 0);
        QCOMPARE(canvas.calls.at(headerStart - 1), QStringLiteral("rect 50 180 222 220"));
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

    void freeTextEndsWithAnEllipsisAmountsStayWhole() {
        // A statement 400 wide on screen whose comment (column 9) and document (column 1) are longer than
        // their boxes; the amount of column 4 is set flush right.
        QStringList header, row;
        QList<int> widths;
        for (int c = 0; c < 11; ++c) {
            header << QStringLiteral("h");
            row << QString();
            widths << 30;
        }
        row[1] = QStringLiteral("Документ номер сорок два");
        row[4] = QStringLiteral("1 234 567,89");
        row[9] = QStringLiteral("УПД № 1303 от поставщика");
        widths[10] = 0;
        PrintGrid g = grid({header, row}, widths, 400, font(QStringLiteral("Sans"), 1));
        g.rightAligned = {4};
        PrintLabels labels;
        labels.periodFont = g.font;
        RecordingCanvas canvas(1000, 2000);
        PrintTable(canvas, ReportPrintJob(ReportPrintKind::AccountStatement, g, labels));
        const QStringList texts = canvas.only(QStringLiteral("text"));
        const auto printed = [&](const QString& start) {
            for (const QString& t : texts)
                if (t.section(QLatin1Char(' '), 3).startsWith(start))
                    return t;
            return QString();
        };
        // S = 9500 / 400 = 23: boxes of 69. The amount (12 letters of 5 and half a letter of 2 on either
        // side) widens its column to 64 + ... and is written whole, flush right.
        const QString amount = printed(QStringLiteral("1 234"));
        QVERIFY2(amount.endsWith(QStringLiteral(" 1 234 567,89")), qPrintable(texts.join('\n')));
        const QString comment = printed(QStringLiteral("УПД"));
        QVERIFY2(comment.endsWith(QStringLiteral("…")), qPrintable(comment));
        const QString document = printed(QStringLiteral("Док"));
        QVERIFY2(document.endsWith(QStringLiteral("…")), qPrintable(document));
        // Every text within its box.
        QVERIFY2(textsInTheirBoxes(canvas.calls, 1000).isEmpty(), qPrintable(textsInTheirBoxes(canvas.calls, 1000)));
        // The amount's last letter ends half a letter (2) before its box's right edge.
        const int at = int(canvas.calls.indexOf(amount));
        const QStringList box = canvas.calls.at(at - 1).split(QLatin1Char(' '));
        QCOMPARE(amount.section(QLatin1Char(' '), 1, 1).toInt() + 12 * 5, box.at(3).toInt() - 2);
    }

    void tableFitsThePage_data() {
        QTest::addColumn<int>("member"); // a ReportPrintKind, or -1 for the journal
        QTest::addColumn<int>("source"); // the grid's screen width
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<int>("pixels"); // the grid's font
        for (const auto& [name, member] : {std::pair{"statement", int(ReportPrintKind::AccountStatement)},
                                           {"card", int(ReportPrintKind::CounterpartyCard)},
                                           {"correspondence", int(ReportPrintKind::Correspondence)},
                                           {"turnover", int(ReportPrintKind::TurnoverByAccount)},
                                           {"sheet", int(ReportPrintKind::TurnoverBalanceSheet)},
                                           {"journal", -1}})
            for (const int source : {300, 2000})
                for (const bool landscape : {false, true})
                    // In a font of 3 pixels the reports' amounts have no room: their text is set smaller.
                    for (const int pixels : {1, 3})
                        QTest::addRow("%s, %d, %s, %d px", name, source, landscape ? "landscape" : "portrait", pixels)
                            << member << source << (landscape ? 1414 : 1000) << (landscape ? 1000 : 1414) << pixels;
    }
    void tableFitsThePage() {
        QFETCH(int, member);
        QFETCH(int, source);
        QFETCH(int, pageWidth);
        QFETCH(int, pageHeight);
        QFETCH(int, pixels);
        // The columns of each member with texts of their kind: dates, documents, numbers, big amounts,
        // long comments; every column 100 wide on the screen, the comment 300.
        const int columns = member == int(ReportPrintKind::TurnoverByAccount)      ? 5
                            : member == int(ReportPrintKind::TurnoverBalanceSheet) ? 7
                            : member == -1                                         ? 10
                                                                                   : 11;
        QList<QStringList> rows{{}};
        QList<int> widths;
        for (int c = 0; c < columns; ++c) {
            rows[0] << QStringLiteral("Заголовок %1").arg(c);
            // The hidden ID column of the listings and the journal.
            widths << (c == columns - 1 && (columns == 11 || member == -1) ? 0 : 100);
        }
        PrintGrid g;
        const bool listing = columns == 11;
        if (listing)
            g.rightAligned = {4, 5, 6};
        else if (member == -1)
            g.rightAligned = {4};
        else
            for (int c = 1; c < columns; ++c)
                g.rightAligned << c;
        const int comment = listing ? 9 : member == -1 ? 5 : -1;
        if (comment >= 0)
            widths[comment] = 300;
        for (int r = 1; r <= 3; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << (g.rightAligned.contains(c) ? QStringLiteral("1 234 567 890,1%1").arg(r)
                        : c == comment ? QStringLiteral("Длинный комментарий к проводке номер %1").arg(r)
                        : c == 0 ? QStringLiteral("ИТОГО")
                                 : QStringLiteral("6553%1").arg(r));
            rows << row;
        }
        rows << QStringList(columns, QString()); // the journal's empty last row
        const PrintGrid made = grid(rows, widths, source, pixelFont(QStringLiteral("Sans"), pixels));
        g.cell = made.cell;
        g.rowCount = made.rowCount;
        g.columnWidths = made.columnWidths;
        g.outerWidth = made.outerWidth;
        g.font = made.font;
        PrintLabels labels;
        labels.periodFont = g.font;
        const PrintJob job = member == -1 ? JournalPrintJob(g, labels, true)
                                          : ReportPrintJob(ReportPrintKind(member), g, labels,
                                                           member == int(ReportPrintKind::TurnoverBalanceSheet)
                                                               ? QStringList{"Счет", "Начальное", "Обороты", "Конечное"}
                                                               : QStringList{},
                                                           {100, 200, 200, 200});
        RecordingCanvas canvas(pageWidth, pageHeight);
        PrintTable(canvas, job);
        const QString misplaced = textsInTheirBoxes(canvas.calls, pageWidth);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        // Every amount printed whole.
        const QStringList texts = canvas.only(QStringLiteral("text"));
        for (int r = 1; r <= 3; ++r) {
            const QString amount = QStringLiteral(" 1 234 567 890,1%1").arg(r);
            int count = 0;
            for (const QString& t : texts)
                count += t.endsWith(amount) ? 1 : 0;
            QCOMPARE(count, int(g.rightAligned.size()));
        }
        // The rows' font is smaller only where the amounts had no room in the grid's.
        const bool smaller = canvas.calls.contains(QStringLiteral("font Sans %1").arg(pixels - 1));
        // (In portrait the reports need it; in landscape only the sheet's six amounts.)
        QCOMPARE(smaller, pixels == 3 && member != -1 && (pageWidth == 1000 || columns == 7));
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
