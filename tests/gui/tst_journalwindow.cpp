// The journal table of the main window: which postings it shows, their cells, the layout, finding a
// posting by its ID, the double-click and the return to the journal view.
#include "StartFixture.h"

#include "journal/JournalGridModel.h"
#include "journal/LoggingUnit.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "ledger/Money.h"
#include "ledger/Work.h"
#include "widgets/ColumnWidths.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QtTest>

using testutil::record;

// Checks the journal table by writing settings and a journal file, starting the program on them
// and reading the grid's model back as text. start() has to come first in a test, since main(),
// model() and grid() reach into the windows it creates. Tests that depend on geometry or the mouse
// then call showWindow() to get a laid-out window of known size. The table ends with an empty row
// after the postings, which is why expected row counts are one higher than the postings shown and
// lists from ids() end with an empty string.
class TestJournalWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StartFixture> f;

    // The shortcuts below go through f->windows and can be used only after start().
    TfmMain& main() { return f->windows->main(); }
    JournalGridModel& model() { return main().journalModel(); }
    QTableView* grid() { return main().journalGrid(); }
    // Reads the display text straight from the model, so it works for hidden columns and for a
    // window that was never shown.
    QString cell(int row, int column) { return model().data(model().index(row, column)).toString(); }

    // Reporting period March 2024 inside the working year 2024.
    void start(const QList<TJournalRecord>& records) {
        // Settings, journal and day are prepared before f->start(), because the table is filled
        // from them during the start.
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        f->writeJournal(records);
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
    }
    void showWindow(QSize size) {
        main().show();
        main().resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        // A window system may apply a resize later, so the size is waited for. The events still
        // pending are then handled, so that the layout done on resizing is finished before a test
        // measures columns.
        QTRY_COMPARE(main().size(), size);
        QCoreApplication::processEvents();
    }
    // Includes the empty last row, so a comparison with the result also checks that this row is
    // there and comes last.
    QStringList ids() {
        QStringList out;
        for (int row = 0; row < model().rowCount(); ++row)
            out << cell(row, JournalGridModel::ColID);
        return out;
    }

private slots:
    // The amounts expected below have a decimal comma and grouped thousands, which come from the
    // locale; it is set before any window exists.
    void initTestCase() { testutil::useRussianLocale(); }
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    void emptyPeriodHasHeaderAndOneEmptyRow() {
        // One posting before March and one after it. Both are loaded into the session's list, yet
        // neither belongs in the table, which shows that the period filters the view and not the
        // loading.
        start({record({.date = QStringLiteral("10.02.2024"), .debet = 50, .credit = 51, .sum = 1}),
               record({.date = QStringLiteral("01.04.2024"), .debet = 50, .credit = 51, .sum = 1})});
        QCOMPARE(f->session.JournalList.count(), 2);
        QCOMPARE(model().columnCount(), 10);
        QCOMPARE(model().rowCount(), 1);
        for (int c = 0; c < 10; ++c)
            QVERIFY(cell(0, c).isEmpty());
        // In column order. The last caption is empty because that column holds the posting's ID
        // and stays hidden.
        const QStringList captions{"Дата",        "Документ", "Дебет",  "Кредит",   "Сумма",
                                   "Комментарий", "НаимДТ",   "НаимКТ", "Оператор", ""};
        for (int c = 0; c < 10; ++c)
            QCOMPARE(model().headerData(c, Qt::Horizontal).toString(), captions[c]);
        QCOMPARE(grid()->currentIndex(), model().index(0, 0));
    }

    void periodBoundsAndSkippedRecords() {
        // Dated inside the period, so only the user mark can be what keeps this record out of the
        // table.
        TJournalRecord carry = record({.date = QStringLiteral("05.03.2024"),
                                       .debet = 80,
                                       .credit = 84,
                                       .sum = 9,
                                       .id = QStringLiteral("carry"),
                                       .user = QStringLiteral("±")});
        TJournalRecord deletedCarry = carry;
        // The same record marked as deleted, with an ID of its own so that a failure tells which
        // of the two got through.
        deletedCarry.IfDel = 1;
        deletedCarry.ID.setText(QStringLiteral("carry-del"));
        // Both ends of the period belong to it, the last one up to its final second: 31.03.
        // 23:59:59 is shown, while 29.02. 23:59:59 and 01.04. at midnight, each just across a
        // bound, are not.
        start({
            record({.date = QStringLiteral("29.02.2024 23:59:59"),
                    .debet = 50,
                    .credit = 51,
                    .sum = 1,
                    .id = QStringLiteral("before")}),
            record({.date = QStringLiteral("01.03.2024"),
                    .debet = 50,
                    .credit = 51,
                    .sum = 1,
                    .id = QStringLiteral("first")}),
            carry,
            record({.date = QStringLiteral("31.03.2024 23:59:59"),
                    .debet = 50,
                    .credit = 51,
                    .sum = 1,
                    .id = QStringLiteral("lastday")}),
            record({.date = QStringLiteral("01.04.2024"),
                    .debet = 50,
                    .credit = 51,
                    .sum = 1,
                    .id = QStringLiteral("dayafter")}),
        });
        QCOMPARE(ids(), QStringList({"first", "lastday", ""}));

        // The deleted-records view passes showDeleted; the carry-forward records stay out there too.
        tarvel::FreeJournalList(f->session.JournalList);
        // The list in memory is filled directly. FillJournalGrid() works from that list, so no
        // journal file has to be written for these cases.
        f->session.JournalList.append(carry);
        f->session.JournalList.append(deletedCarry);
        TJournalRecord gone = record({.date = QStringLiteral("06.03.2024"),
                                      .debet = 50,
                                      .credit = 51,
                                      .sum = 2,
                                      .id = QStringLiteral("gone"),
                                      .deleted = true});
        f->session.JournalList.append(gone);
        // Without showDeleted the deleted posting is left out as well, and only the empty row
        // remains.
        main().FillJournalGrid(false);
        QCOMPARE(ids(), QStringList({""}));
        main().FillJournalGrid(true);
        QCOMPARE(ids(), QStringList({"gone", ""}));
    }

    void cellTexts() {
        // The first posting has a time of day, a counterparty on the credit side only and an
        // amount over a million; the second has the counterparty on the other side and a negative
        // amount below one.
        start({record({.date = QStringLiteral("10.03.2024 14:30:00"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 1234567.5,
                       .analitDebet = 0,
                       .analitCredit = 17,
                       .id = QStringLiteral("{X-1}"),
                       .user = QStringLiteral("Петров"),
                       .numDoc = QStringLiteral("ПКО-12"),
                       .comment = QStringLiteral("Взнос в кассу")}),
               record({.date = QStringLiteral("11.03.2024"),
                       .debet = 60,
                       .credit = 50,
                       .sum = -0.75,
                       .analitDebet = 3,
                       .analitCredit = 0})});
        QCOMPARE(model().rowCount(), 3);
        // Taken from the locale and not typed as a space, because the Russian group separator is a
        // non-breaking character that looks the same but compares unequal.
        const QString group = QLocale().groupSeparator();
        // In column order: the time 14:30 is dropped and the year cut to two digits, 1234567.5
        // gets grouping and two decimals, and the counterparty code 0 on the debit side appears as
        // an empty cell, not as "0".
        const QStringList expected{"10.03.24",      "ПКО-12", "50", "51",     "1" + group + "234" + group + "567,50",
                                   "Взнос в кассу", "",       "17", "Петров", "{X-1}"};
        for (int c = 0; c < 10; ++c)
            QCOMPARE(cell(0, c), expected[c]);
        QCOMPARE(cell(1, JournalGridModel::ColAnalitDebet), QStringLiteral("3"));
        QCOMPARE(cell(1, JournalGridModel::ColAnalitCredit), QString());
        QCOMPARE(cell(1, JournalGridModel::ColSum), QStringLiteral("-0,75"));
        // The table has to agree with the program's common money format, not merely with the
        // literal above.
        QCOMPARE(cell(1, JournalGridModel::ColSum), tarvel::FormatMoney(-0.75L));
        // Editing in place is ruled out twice, by the model's flags and by the view's triggers, so
        // changing one of them does not open the cells.
        QVERIFY(!(model().flags(model().index(0, 1)) & Qt::ItemIsEditable));
        QCOMPARE(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid()->selectionMode(), QAbstractItemView::ContiguousSelection);
        QCOMPARE(grid()->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
        QCOMPARE(grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }

    // The widths are scaled to the font: amounts of a billion, five-digit codes and names of 15 letters fit.
    void widestTextsFitTheirColumns() {
        start({record({.date = QStringLiteral("28.03.2024"),
                       .debet = 65535,
                       .credit = 65535,
                       .sum = -1234567890.99,
                       .analitDebet = 65535,
                       .analitCredit = 65535,
                       .user = QStringLiteral("Константинопол")}),
               record({.date = QStringLiteral("29.03.2024"),
                       .debet = 1,
                       .credit = 2,
                       .sum = 1,
                       .user = QStringLiteral("Кузнецова-Южная"),
                       .numDoc = QStringLiteral("12345678901234567890")})});
        showWindow(QSize(1000, 600));
        const QFontMetrics fm(grid()->font());
        // Qt's common style leaves this margin on both sides of a cell's text. A text wider than
        // the column less two margins is cut with an ellipsis, so the checks below add it twice.
        const int margin = grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid()) + 1;
        // The operator column has no width for an ordinary user. The flag alone changes nothing on
        // screen, so the layout is asked for explicitly before column 8 is measured.
        f->session.AdminMode = true;
        main().LayoutJournalGrid();
        // Left out are the document number, which may be wider than its column, the comment, which
        // takes whatever is left, and the hidden ID.
        for (int c : {0, 2, 3, 4, 6, 7, 8}) {
            for (int row : {0, 1}) {
                const QString text = cell(row, c);
                QVERIFY2(fm.horizontalAdvance(text) + 2 * margin < grid()->columnWidth(c), qPrintable(text));
            }
            // The caption has to fit as well; in a column of short codes it can be the widest
            // text.
            const QString caption = model().headerData(c, Qt::Horizontal).toString();
            QVERIFY2(fm.horizontalAdvance(caption) + 2 * margin < grid()->columnWidth(c), qPrintable(caption));
        }
        // A document number wider than its column is there in full as the cell's tip.
        QCOMPARE(model().data(model().index(1, JournalGridModel::ColNumDoc), Qt::ToolTipRole).toString(),
                 QStringLiteral("12345678901234567890"));
    }

    void layoutAfterResize() {
        start({record({.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 1}),
               record({.date = QStringLiteral("11.03.2024"), .debet = 50, .credit = 51, .sum = 2})});
        showWindow(QSize(900, 500));
        // Base widths before scaling to the font. -1 marks the comment, which gets the remaining
        // space, and 0 a hidden column: the operator, since this user is not an administrator, and
        // the ID.
        const int layout[] = {60, 65, 60, 60, 100, -1, 60, 60, 0, 0};
        int fixed = 0;
        for (int c = 0; c < 10; ++c) {
            if (layout[c] < 0)
                continue;
            const int width = tarvel::scaledWidth(layout[c], grid()->font());
            QCOMPARE(grid()->columnWidth(c), width);
            // A hidden section reports width 0 in Qt, so both checks hold together for columns 8
            // and 9.
            QCOMPARE(grid()->isColumnHidden(c), width == 0);
            fixed += width;
        }
        // The rest of the viewport less 8 pixels. With unscaled widths the fixed columns add up to
        // 465, so a viewport of 890 would leave 890 - 465 - 8 = 417 for the comment.
        QCOMPARE(grid()->columnWidth(5), grid()->viewport()->width() - fixed - 8);

        // The user's own widths and selection go with the next resize.
        grid()->setColumnWidth(1, 200);
        // A cell in the first row, so that the jump to the empty last row after the resize can be
        // seen.
        grid()->setCurrentIndex(model().index(0, 3));
        showWindow(QSize(1100, 600));
        QCOMPARE(grid()->columnWidth(1), tarvel::scaledWidth(65, grid()->font()));
        QCOMPARE(grid()->columnWidth(5), grid()->viewport()->width() - fixed - 8);
        // Two postings take rows 0 and 1, so row 2 is the empty one.
        QCOMPARE(grid()->currentIndex(), model().index(2, 0));

        auto* caption = main().findChild<QLabel*>(QStringLiteral("lbCaption"));
        auto* period = main().findChild<QLabel*>(QStringLiteral("lbPeriod"));
        // Centred with integer division: a window of 1100 and a label of 301 give x = 399.
        QCOMPARE(caption->x(), (main().width() - caption->width()) / 2);
        QCOMPARE(period->x(), (main().width() - period->width()) / 2);
        // The labels must be at least as wide as their text needs, or centring would hide that the
        // text is cut.
        QVERIFY(caption->width() >= caption->sizeHint().width());
        QVERIFY(period->width() >= period->sizeHint().width());

        // The administrator's operator column is taken from the comment.
        const int operatorComment = grid()->columnWidth(5);
        // The comment's width is noted before this switch, because the new layout changes it. The
        // window keeps its size, so the operator's width must come off the comment exactly.
        f->session.AdminMode = true;
        main().LayoutJournalGrid();
        const int operatorWidth = tarvel::scaledWidth(80, grid()->font());
        QCOMPARE(grid()->columnWidth(8), operatorWidth);
        QCOMPARE(grid()->columnWidth(5), operatorComment - operatorWidth);
        QCOMPARE(grid()->columnWidth(9), 0);
        // The hidden ID column still carries its text.
        QVERIFY(!cell(0, 9).isEmpty());
    }

    void showJournalRow() {
        // The third posting is in the journal but dated outside the reporting period, so it has an
        // ID and no row in the table.
        start({record({.date = QStringLiteral("10.03.2024"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 1,
                       .id = QStringLiteral("{A}")}),
               record({.date = QStringLiteral("11.03.2024"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 2,
                       .id = QStringLiteral("{B}")}),
               record({.date = QStringLiteral("12.04.2024"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 3,
                       .id = QStringLiteral("{later}")})});
        showWindow(QSize(900, 500));
        // Starts in another row and in the amount column, so that a move to the row found and to
        // its first column both show.
        grid()->setCurrentIndex(model().index(0, 4));

        main().ShowJournalRow(QStringLiteral("{B}"));
        QCOMPARE(grid()->currentIndex(), model().index(1, 0));

        // Absent, outside the period, empty, in the wrong letter case and with a trailing space:
        // the ID is matched exactly. The empty one must not land on the empty last row, whose ID
        // cell is empty too.
        for (const QString& id : {QStringLiteral("{none}"), QStringLiteral("{later}"), QString(), QStringLiteral("{b}"),
                                  QStringLiteral("{B} ")}) {
            // Set again in each round, so that one wrong jump cannot affect the check of the next
            // ID.
            grid()->setCurrentIndex(model().index(0, 4));
            main().ShowJournalRow(id);
            QCOMPARE(grid()->currentIndex(), model().index(0, 4));
        }
    }

    void showJournalRowShowsHiddenWindow() {
        start({record(
            {.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 1, .id = QStringLiteral("{A}")})});
        QVERIFY(!main().isVisible());
        // An ID that is not found must not bring up the window either; only a hit shows it and
        // selects the row.
        main().ShowJournalRow(QStringLiteral("{unknown}"));
        QVERIFY(!main().isVisible());
        main().ShowJournalRow(QStringLiteral("{A}"));
        QVERIFY(main().isVisible());
        QCOMPARE(grid()->currentIndex(), model().index(0, 0));
    }

    // An empty account or analit means that the matching signal must not be sent; otherwise the
    // text is the signal's expected argument. The date column asks for editing even in the empty
    // row, while account cells there request nothing.
    void doubleClick_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("analit");
        QTest::addColumn<bool>("edit");
        QTest::newRow("debet") << 0 << 2 << "50"
                               << "" << false;
        QTest::newRow("credit") << 0 << 3 << "51"
                                << "" << false;
        QTest::newRow("НаимДТ") << 0 << 6 << ""
                                << "7" << false;
        // The posting sets a counterparty on the debit side only, so this cell is empty and the
        // double-click has nothing to look up.
        QTest::newRow("empty НаимКТ") << 0 << 7 << ""
                                      << "" << false;
        QTest::newRow("date") << 0 << 0 << ""
                              << "" << true;
        QTest::newRow("date of the empty row") << 1 << 0 << ""
                                               << "" << true;
        QTest::newRow("account of the empty row") << 1 << 2 << ""
                                                  << "" << false;
        QTest::newRow("amount") << 0 << 4 << ""
                                << "" << false;
        QTest::newRow("comment") << 0 << 5 << ""
                                 << "" << false;
    }
    void doubleClick() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, account);
        QFETCH(QString, analit);
        QFETCH(bool, edit);
        start({record({.date = QStringLiteral("10.03.2024"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 1,
                       .analitDebet = 7,
                       .comment = QStringLiteral("x")})});
        showWindow(QSize(900, 500));
        // All three signals are watched in every case, so a double-click that sends a wrong one
        // besides the right one is noticed.
        QSignalSpy accounts(&main(), &TfmMain::planCountRequested);
        QSignalSpy analits(&main(), &TfmMain::analitPlanRequested);
        QSignalSpy edits(&main(), &TfmMain::editPostingRequested);
        // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the grid. It would be invalid for a hidden column.
        const QRect r = grid()->visualRect(model().index(row, column));
        QVERIFY(r.isValid());
        // A plain click goes first, because Qt's item views accept a double-click only on the cell
        // that was pressed before it.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(grid()->currentIndex(), model().index(row, column));
        QCOMPARE(accounts.count(), account.isEmpty() ? 0 : 1);
        // The arguments are read only when a signal is expected, since an empty spy has no first
        // entry.
        if (!account.isEmpty())
            QCOMPARE(accounts.at(0).at(0).toString(), account);
        QCOMPARE(analits.count(), analit.isEmpty() ? 0 : 1);
        if (!analit.isEmpty())
            QCOMPARE(analits.at(0).at(0).toString(), analit);
        QCOMPARE(edits.count(), edit ? 1 : 0);
    }

    // The register of changed and deleted postings shows them; its double-click on a date edits nothing.
    void registerDoubleClickEditsNothing() {
        // The posting is a deleted one, so it appears only after ShowDeletedRecords() has switched
        // the table to the register.
        start({record({.date = QStringLiteral("10.03.2024"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 1,
                       .id = QStringLiteral("{A}"),
                       .deleted = true})});
        main().ShowDeletedRecords();
        showWindow(QSize(900, 500));
        QCOMPARE(ids(), QStringList({"{A}", ""}));
        QSignalSpy edits(&main(), &TfmMain::editPostingRequested);
        const QRect r = grid()->visualRect(model().index(0, 0));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        // Shows that the clicks did reach the date cell; without this, no edit request could
        // simply mean that the mouse missed.
        QCOMPARE(grid()->currentIndex(), model().index(0, 0));
        QCOMPARE(edits.count(), 0);
    }

    void backToJournalReloads() {
        start({record(
            {.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 1, .id = QStringLiteral("{A}")})});
        auto* caption = main().findChild<QLabel*>(QStringLiteral("lbCaption"));
        QCOMPARE(caption->text(), QStringLiteral("Журнал операций"));
        // As the deleted-records view leaves it.
        caption->setText(QStringLiteral("Удаленные записи"));
        // Has to be enabled by hand: triggering a disabled QAction does nothing, and in the
        // journal view this item is disabled.
        main().menu().mmMain->setEnabled(true);
        main().menu().mmNewItem->setEnabled(false);
        main().menu().mmSyntReport->setEnabled(false);
        // Rewrites the file behind the running program. {B} is not in the session's list, so it
        // can appear only if the command reads the journal again.
        f->writeJournal({record({.date = QStringLiteral("10.03.2024"),
                                 .debet = 50,
                                 .credit = 51,
                                 .sum = 1,
                                 .id = QStringLiteral("{A}")}),
                         record({.date = QStringLiteral("12.03.2024"),
                                 .debet = 50,
                                 .credit = 51,
                                 .sum = 2,
                                 .id = QStringLiteral("{B}")})});
        main().menu().mmMain->trigger();
        QCOMPARE(ids(), QStringList({"{A}", "{B}", ""}));
        QCOMPARE(caption->text(), QStringLiteral("Журнал операций"));
        // Back in the journal view there is nothing to return to, so the item switches itself off
        // again.
        QVERIFY(!main().menu().mmMain->isEnabled());
        QCOMPARE(grid()->currentIndex(), model().index(2, 0));
        // The return enables the wired items; one whose command is not there yet stays disabled.
        QVERIFY(main().menu().mmNewItem->isEnabled());
        const MainMenu& m = main().menu();
        // Compared with isWired() and not with a fixed value, so the test still holds when the
        // command gets connected.
        QCOMPARE(m.mmSyntReport->isEnabled(), m.isWired(m.mmSyntReport));
        QVERIFY(main().menu().mmItem->menuAction()->isEnabled());
    }

    void unreadableJournalAtStartGoesOnEmpty() {
        // The journal cannot be read: the start goes on with an empty table after a message.
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        // A directory in the place of the journal file makes reading fail for any user, whereas
        // removed permissions would not stop root.
        testutil::makeDir(f->dataDir() + tarvel::kJournalFileName);
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
        // Just the empty row, as for a period without postings.
        QCOMPARE(model().rowCount(), 1);
        QVERIFY(main().logging().isVisible());
        // Exactly one message, and of the error kind: the failure must not be reported twice on
        // the way to the login window.
        QCOMPARE(f->dialogs.entries.size(), 1);
        QCOMPARE(f->dialogs.entries[0].kind, ScriptedDialogs::Error);
    }
};

QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
