// The printed tables read back with the positions of their words (pdftotext -bbox): every text of a
// column inside its own box and inside the page, every amount whole and flush right, for each report and
// the journal, in portrait and in landscape, from a narrow and from a wide window.
#include "PdfText.h"
#include "PrintDialogAnswer.h"
#include "StartFixture.h"

#include "journal/Main.h"
#include "print/PainterCanvas.h"
#include "print/PrintTable.h"
#include "reports/AnalitReportUnit.h"
#include "reports/CorReportUnit.h"
#include "reports/DCReportUnit.h"
#include "reports/ReportUnit.h"
#include "reports/ScrollReportUnit.h"

#include <QAction>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

using testutil::record;

namespace {

// The boxes and texts as the table asks for them, in the printer's units, each with its page.
class BoxCanvas : public PainterCanvas {
public:
    using PainterCanvas::PainterCanvas;
    // Pages count from 0, as they do in Word, so the two can be compared directly.
    struct Box {
        int page;
        QRect rect;
    };
    // Keeps the text just as it was handed to the canvas, already shortened if the table shortened
    // it.
    struct Text {
        int page;
        QPoint at;
        QString text;
        int box; // the box the text was written into, -1 for a title line or a page number
    };
    // Boxes stay in the order they were drawn and none is removed, because Text::box is an index
    // into this list.
    QList<Box> boxes;
    QList<Text> texts;

    void newPage() override {
        PainterCanvas::newPage();
        ++m_page;
    }
    // The new box becomes the open one, waiting for its text. QRect counts both corners as inside,
    // so right and bottom are the last units of the box; the conversion to points adds 1 for that.
    void rectangle(int left, int top, int right, int bottom) override {
        PainterCanvas::rectangle(left, top, right, bottom);
        boxes.append({m_page, QRect(QPoint(left, top), QPoint(right, bottom))});
        m_open = int(boxes.size()) - 1;
    }
    // Ties the text to the box drawn just before it and then closes that box, so a second text
    // without a new box gets -1. A title, a box and a cell text in this order are recorded with
    // -1, nothing and 0. This relies on the table drawing each box right before its text.
    void text(int x, int y, const QString& text) override {
        PainterCanvas::text(x, y, text);
        texts.append({m_page, QPoint(x, y), text, m_open});
        m_open = -1;
    }

private:
    int m_page = 0;
    // -1 while no box is waiting for a text.
    int m_open = -1;
};

struct Word {
    int page;
    QRectF rect; // points, from the page's top left
    QString text;
};

// Runs pdftotext, which writes each word with its corners to standard output (the last "-"), and
// walks through page and word tags in document order. If the program gives no output the list is
// empty, which the caller checks.
QList<Word> pdfWords(const QString& file) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern matches both tags, so that a word can be given the page whose tag came last. The
    // five captures are filled by a word tag only.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    // Starts before the first page, so the first page tag makes it 0.
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // The ampersand is replaced last. Done first, it would turn "&amp;lt;" into "&lt;" and
        // then into "<", although the page shows "&lt;".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({page,
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      text});
    }
    return words;
}

// pdftotext splits a text at its blanks, so words joined again have lost them; both sides of a
// comparison go through here. The two no-break blanks that may group the digits are listed beside
// \s.
QString withoutSpaces(QString text) {
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]")));
    return text;
}

// Only its length is used, 16 characters, as the least that the longest amount of a grid must
// have. Posting 6 carries this very amount.
const QString kBigAmount = QStringLiteral("1 234 567 890,12");

} // namespace

class TestPrintFit : public QObject {
    Q_OBJECT

    std::unique_ptr<StartFixture> f;

    // Fills the journal so that each table has something long to fit: a posting before the period
    // for the opening balance, then twelve inside it with long names, document numbers and
    // comments. The files are written before f->start(), which loads them.
    void start() {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        QList<TJournalRecord> records{record({.date = QStringLiteral("20.02.2024"),
                                              .debet = 51,
                                              .credit = 62,
                                              .sum = 1089180,
                                              .analitCredit = 1,
                                              .id = QStringLiteral("{P0}"),
                                              .comment = QStringLiteral("До периода")})};
        // Postings 3, 6, 9 and 12 debit account 60 with counterparty 2, the others debit 50 with
        // none. Posting 6 has the largest amount and is among the former, so it appears in the
        // statement of 51, in the card of counterparty 2 and in the correspondence of 60 with 51.
        // Posting 12 comes to 14 814 814,68.
        for (int i = 1; i <= 12; ++i)
            records << record({.date = QStringLiteral("%1.03.2024").arg(i, 2, 10, QLatin1Char('0')),
                               .debet = i % 3 ? 50 : 60,
                               .credit = 51,
                               .sum = i == 6 ? 1234567890.12 : 1234567.89 * i,
                               .analitDebet = i % 3 ? 0 : 2,
                               .analitCredit = 0,
                               .id = QStringLiteral("{P%1}").arg(i),
                               .user = QStringLiteral("Константинопольский"),
                               .numDoc = QStringLiteral("УПД-2024/03-%1").arg(i, 4, 10, QLatin1Char('0')),
                               .comment = QStringLiteral("УПД № 13%1 оплата поставщику по договору поставки").arg(i)});
        f->writeJournal(records);
        testutil::writeFile(
            f->dataDir() + tarvel::kPlanCountFileName,
            testutil::listBytes({"50 = Касса", "51 = Расчетный счет", "60 = Поставщики", "62 = Покупатели"}));
        testutil::writeFile(f->dataDir() + tarvel::kAnalitPlanFileName,
                            testutil::listBytes({"1 = Ромашка", "2 = ООО Лютик и партнеры"}));
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
        // As administrator, so that the long operator name can be printed in the journal as well.
        f->session.AdminMode = true;
    }

    // The window laid out at the width, as on a screen of that size.
    static void layOut(QWidget& window, int width) {
        window.setWindowState(Qt::WindowNoState);
        window.resize(width, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Showing the window may have changed its state or size, so both are set again before
        // waiting for the width.
        window.setWindowState(Qt::WindowNoState);
        window.resize(width, 600);
        QTRY_COMPARE(window.width(), width);
    }

private slots:
    void initTestCase() {
        testutil::useRussianLocale();
        // When initTestCase() fails, Qt Test runs none of the tests, so a missing tool gives one
        // plain failure instead of one for each row.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils");
    }
    void init() {
        f = std::make_unique<StartFixture>();
        start();
    }
    void cleanup() { f.reset(); }

    void everyTextInItsBox_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("landscape");
        // Six tables, two widths and two orientations make 24 rows, each named after its three
        // values.
        for (const char* table : {"sheet", "statement", "turnover", "card", "correspondence", "journal"})
            for (const int width : {640, 1500})
                for (const bool landscape : {false, true})
                    QTest::addRow("%s, %d, %s", table, width, landscape ? "landscape" : "portrait")
                        << QString::fromLatin1(table) << width << landscape;
    }
    // Prints one table through a BoxCanvas, which records what was asked for, and reads the PDF
    // back for where the words really landed. The two are then matched box by box.
    void everyTextInItsBox() {
        QFETCH(QString, table);
        QFETCH(int, width);
        QFETCH(bool, landscape);
        ProgramWindows& w = *f->windows;
        QWidget* window = nullptr;
        // A function instead of a finished job: the job is to be made after the window has been
        // laid out at the tested width, which happens further down.
        std::function<PrintJob()> job;
        QTableView* grid = nullptr;
        if (table == QLatin1String("sheet")) {
            QVERIFY(w.dcReport().BuildTurnoverBalanceSheet());
            window = &w.dcReport();
            job = [&] { return w.dcReport().printJob(); };
            grid = w.dcReport().grid();
        } else if (table == QLatin1String("statement")) {
            w.report().BuildAccountStatement(51, {});
            window = &w.report();
            job = [&] { return w.report().printJob(); };
            grid = w.report().grid();
        } else if (table == QLatin1String("turnover")) {
            w.scrollReport().BuildTurnoverByAccount(51, {});
            window = &w.scrollReport();
            job = [&] { return w.scrollReport().printJob(); };
            grid = w.scrollReport().grid();
        } else if (table == QLatin1String("card")) {
            w.analitReport().BuildCounterpartyCard(QStringLiteral("2"), {});
            window = &w.analitReport();
            job = [&] { return w.analitReport().printJob(); };
            grid = w.analitReport().grid();
        } else if (table == QLatin1String("correspondence")) {
            w.corReport().BuildCorrespondenceReport(1, QStringLiteral("60"), QStringLiteral("51"), {});
            window = &w.corReport();
            job = [&] { return w.corReport().printJob(); };
            grid = w.corReport().grid();
        } else {
            // The journal needs no building, since its window was filled when the program started.
            window = &w.main();
            job = [&] { return w.main().printJob(); };
            grid = w.main().findChild<QTableView*>(QStringLiteral("sgJournal"));
        }
        QVERIFY(grid);
        layOut(*window, width);
        // Report windows share one layout call; the journal window is no ReportWindow and has its
        // own.
        if (auto* report = qobject_cast<ReportWindow*>(window))
            report->layoutReport();
        else
            w.main().LayoutJournalGrid();

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("table.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        BoxCanvas canvas(printer);
        PrintTable(canvas, job());
        QVERIFY(canvas.ok());
        QVERIFY(!canvas.boxes.isEmpty());

        // The printer's units as points on the PDF page.
        const double toPoints = 72.0 / printer.resolution();
        // The painter counts from the corner inside the margins, the PDF words from the corner of
        // the sheet, so the margin is added to each box.
        const QPointF origin = printer.pageLayout().paintRectPoints().topLeft();
        const QSizeF page = printer.pageLayout().fullRectPoints().size();
        // Adds 1 to right and bottom because a QRect from 0 to 99 covers 100 units.
        const auto boxInPoints = [&](const QRect& r) {
            return QRectF(origin + QPointF(r.left(), r.top()) * toPoints,
                          origin + QPointF(r.right() + 1, r.bottom() + 1) * toPoints);
        };

        const QList<Word> words = pdfWords(file);
        QVERIFY(!words.isEmpty());
        for (const Word& word : words)
            QVERIFY2(word.rect.left() >= 0 && word.rect.right() <= page.width(), qPrintable(word.text));
        // The right margin is taken to be as wide as the left one, with half a point allowed for
        // rounding.
        for (const BoxCanvas::Box& box : canvas.boxes)
            QVERIFY(boxInPoints(box.rect).right() <= page.width() - origin.x() + 0.5);

        // The words inside each box are its text, whole or ended with "…", and none of them reaches
        // over the box's sides.
        const double slack = 0.6;
        // One to three digits, then groups of three after a blank, a comma and two digits. "1
        // 234,50" and "-7,00" match; the account "51" and the ungrouped "1234,50" do not.
        static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}([\\s\\x{00A0}]\\d{3})*,\\d\\d$"));
        // Counted so that a print in which no text looks like an amount fails, instead of passing
        // without a check.
        int amounts = 0;
        QStringList printedAmounts;
        for (const BoxCanvas::Text& t : canvas.texts) {
            if (t.box < 0 || t.text.isEmpty())
                continue;
            const QRectF box = boxInPoints(canvas.boxes.at(t.box).rect);
            QString inside;
            QRectF extent;
            // A word belongs to the box that holds its centre. One that sticks out over a side is
            // therefore still found here and fails the next check, where a test for lying wholly
            // inside would have passed it over.
            for (const Word& word : words) {
                if (word.page != t.page || !box.contains(word.rect.center()))
                    continue;
                inside += word.text;
                extent = extent.isNull() ? word.rect : extent.united(word.rect);
                QVERIFY2(word.rect.left() >= box.left() - slack && word.rect.right() <= box.right() + slack,
                         qPrintable(QStringLiteral("%1 over its box %2..%3: %4..%5")
                                        .arg(word.text)
                                        .arg(box.left())
                                        .arg(box.right())
                                        .arg(word.rect.left())
                                        .arg(word.rect.right())));
            }
            // Compares with what was given to the canvas, so a text with an ellipsis has to be
            // there with its ellipsis. A word from a neighbour that has slipped into this box
            // fails here too.
            QCOMPARE(withoutSpaces(inside), withoutSpaces(t.text));
            // An amount is written whole, flush right: nearer the right side than the left.
            if (amount.match(t.text).hasMatch()) {
                ++amounts;
                printedAmounts << t.text;
                // In a box from 100 to 200, an amount from 130 to 198 leaves 2 on the right and 30
                // on the left and passes. The slack lets an amount pass that fills its box almost
                // entirely.
                QVERIFY2(box.right() - extent.right() <= extent.left() - box.left() + slack, qPrintable(t.text));
            }
        }
        QVERIFY(amounts > 0);
        // The longest amount of the grid is printed whole.
        const QAbstractItemModel* model = grid->model();
        // Searched in the grid's own data, not in what was printed, so that an amount shortened on
        // paper cannot drop out of the search unseen.
        QString longest;
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString text = model->data(model->index(r, c)).toString();
                if (amount.match(text).hasMatch() && text.size() > longest.size())
                    longest = text;
            }
        // Makes sure the test data really reached this table; with short amounts alone the fit
        // would prove little.
        QVERIFY(longest.size() >= kBigAmount.size());
        QVERIFY2(printedAmounts.contains(longest), qPrintable(longest));
        // Nothing cut mid-letter: a shortened text ends with the ellipsis, the others are the grid's own.
        QSet<QString> cells;
        // Collects cells and column headers as the texts that may be printed unshortened. The
        // words of the grouped headings are allowed separately below.
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->data(model->index(r, c)).toString();
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->headerData(c, Qt::Horizontal).toString();
        for (const BoxCanvas::Text& t : canvas.texts)
            if (t.box >= 0 && !t.text.isEmpty() && !t.text.endsWith(QStringLiteral("…")))
                QVERIFY2(cells.contains(t.text) || t.text == QStringLiteral("Счет") ||
                             t.text.contains(QStringLiteral("сальдо")) || t.text.contains(QStringLiteral("Обороты")),
                         qPrintable(t.text));
    }

    // On the screen too a column of amounts and the turnover's account column show their longest text
    // whole, however narrow the window; amounts stand flush right, texts and dates flush left.
    void screenColumnsHoldTheirTexts_data() {
        // "whole" lists the columns whose texts must fit the width, "right" those aligned to the
        // right. A column missing from "right" must not be aligned that way. The journal has no
        // entry in "whole", so only its alignment is checked.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("whole");
        QTest::addColumn<QList<int>>("right");
        QTest::newRow("statement") << "statement" << QList<int>{4, 5, 6} << QList<int>{4, 5, 6};
        QTest::newRow("turnover") << "turnover" << QList<int>{0, 1, 2, 3, 4} << QList<int>{1, 2, 3, 4};
        QTest::newRow("card") << "card" << QList<int>{4, 5, 6} << QList<int>{4, 5, 6};
        QTest::newRow("journal") << "journal" << QList<int>{} << QList<int>{4};
    }
    void screenColumnsHoldTheirTexts() {
        QFETCH(QString, table);
        QFETCH(QList<int>, whole);
        QFETCH(QList<int>, right);
        ProgramWindows& w = *f->windows;
        QTableView* grid = nullptr;
        QWidget* window = nullptr;
        if (table == QLatin1String("statement")) {
            w.report().BuildAccountStatement(51, {});
            window = &w.report();
        } else if (table == QLatin1String("turnover")) {
            w.scrollReport().BuildTurnoverByAccount(51, {});
            window = &w.scrollReport();
        } else if (table == QLatin1String("card")) {
            w.analitReport().BuildCounterpartyCard(QStringLiteral("2"), {});
            window = &w.analitReport();
        } else {
            window = &w.main();
        }
        grid = window->findChild<QTableView*>();
        QVERIFY(grid);
        // Narrower than both widths of the print test, so that the columns have to compete for
        // room.
        layOut(*window, 420);
        if (auto* report = qobject_cast<ReportWindow*>(window))
            report->layoutReport();
        else
            w.main().LayoutJournalGrid();
        const QAbstractItemModel* model = grid->model();
        QVERIFY(model->rowCount() > 1);
        const QFontMetrics metrics(grid->font());
        // Measured with the grid's own font, and strictly less than the column, so at least one
        // pixel is left over.
        for (const int c : whole)
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->data(model->index(r, c)).toString();
                QVERIFY2(
                    metrics.horizontalAdvance(text) < grid->columnWidth(c),
                    qPrintable(QStringLiteral("%1 in column %2 of %3").arg(text).arg(c).arg(grid->columnWidth(c))));
            }
        // Row 0 speaks for its column. A cell that gives no alignment yields an empty value and
        // counts as not right.
        for (int c = 0; c < model->columnCount(); ++c) {
            const auto align = model->data(model->index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
            QCOMPARE(bool(align & Qt::AlignRight), right.contains(c));
        }
    }

    // A PDF printed through the window's print dialog has the report's title as its own.
    void printDialogGivesThePdfItsTitle() {
        TfmReport& statement = f->windows->report();
        statement.BuildAccountStatement(51, {});
        // The report is built and laid out before its print action runs, as a user would have it
        // on the screen.
        layOut(statement, 1200);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("statement.pdf"));
        printtest::answer(statement.printDialog(), file, true);
        statement.findChild<QAction*>(QStringLiteral("mmPrint"))->trigger();
        QCOMPARE(pdftext::pageCount(file), 1);
        const QString info = pdftext::run(QStringLiteral("pdfinfo"), {file});
        // pdfinfo prints one property to a line, so the multiline option is needed for ^ and $ to
        // hold at the title's own line. The plus sign is escaped to stand for itself, and 51 is
        // the account the statement was built for.
        const QRegularExpression title(QStringLiteral("^Title:\\s+Тарвел \\+ ведомость операций по счету 51$"),
                                       QRegularExpression::MultilineOption);
        QVERIFY2(title.match(info).hasMatch(), qPrintable(info));
    }
};

QTEST_MAIN(TestPrintFit)
#include "tst_printfit.moc"
