// The five report windows among the program's windows: their menus item by item, every way into a
// report and out of it, the period label, the drill-down and copying a range of cells.
#include "ReportFixture.h"

#include "journal/JournalGridModel.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "ledger/Money.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/PlanCountUnit.h"
#include "reports/AnalitPlanItemUnit.h"
#include "reports/AnalitReportUnit.h"
#include "reports/CorReportUnit.h"
#include "reports/DCReportUnit.h"
#include "reports/PlanItemUnit.h"
#include "reports/ReportGridModel.h"
#include "reports/ReportUnit.h"
#include "reports/SCorrespUnit.h"
#include "reports/ScrollReportUnit.h"
#include "widgets/GridClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using reporttest::child;

namespace {

// The report menu as one table: each item's menu, caption, whether it is enabled, and its name in
// TfmDCReport, TfmReport, TfmScrollReport, TfmAnalitReport and TfmCorReport ("" where a window lacks
// it). "-" is a separator. Items of windows not built yet are disabled.
struct MenuRow {
    // Matched against the object name of the menu's action on the menu bar, not its caption.
    const char* menu;
    const char* caption;
    bool enabled;
    // Indexed like reportWindows(): 0 is fmDCReport, 1 fmReport, 2 fmScrollReport, 3
    // fmAnalitReport and 4 fmCorReport.
    const char* names[5];
};
// clang-format off
const MenuRow kMenu[] = {
    {"mmFile", "Создать базу", false, {"mmCreateData", "mmCreateData", "mmCreateData", "mmCreateData", "mmCreateData"}},
    {"mmFile", "Открыть базу", false, {"mmOpenData", "mmOpenData", "mmOpenData", "mmOpenData", "mmOpenData"}},
    {"mmFile", "Сохранить как...", false, {"mmSaveDataAs", "mmSaveDataAs", "mmSaveDataAs", "mmSaveDataAs", "mmSaveDataAs"}},
    {"mmFile", "-", false, {"-", "-", "-", "-", "-"}},
    {"mmFile", "Печать", true, {"N9", "mmPrint", "N5", "N5", "N5"}},
    {"mmFile", "-", false, {"-", "-", "-", "-", "-"}},
    {"mmFile", "Выход", true, {"mmClose", "mmClose", "mmClose", "mmClose", "mmClose"}},
    {"mmItem", "Журнал операций", true, {"mmMain", "mmMain", "mmMain", "mmMain", "mmMain"}},
    {"mmItem", "-", false, {"-", "-", "-", "-", "-"}},
    {"mmItem", "Новая", false, {"mmNewItem", "mmNewItem", "mmNewItem", "mmNewItem", "mmNewItem"}},
    {"mmItem", "Изменить", false, {"mmEditItem", "mmEditItem", "mmEditItem", "mmEditItem", "mmEditItem"}},
    {"mmItem", "Удалить", false, {"mmDeleteItem", "mmDeleteItem", "mmDeleteItem", "mmDeleteItem", "mmDeleteItem"}},
    {"mmReport", "Оборотно-сальдовая ведомость", true, {"mmMainDCJournal", "mmMainDCJournal", "", "", "mmMainDCJournal"}},
    {"mmReport", "Оборотно-сальдовая  ведомость", true, {"", "", "mmMainDCJournal", "mmMainDCJournal", ""}},
    {"mmReport", "Ведомость операций по счету", true, {"mmSyntReport", "mmSyntReport", "mmSyntReport", "mmSyntReport", "mmSyntReport"}},
    {"mmReport", "Обороты по счету", true, {"N1", "N1", "N1", "N1", "N13"}},
    {"mmReport", "Карточка контрагента", true, {"mmAnalitReport", "mmAnalitReport", "mmAnalitReport", "mmAnalitReport", "mmAnalitReport"}},
    {"mmReport", "В корреспонденции счетов", true, {"mmSyntCorresp", "mmSyntCorresp", "mmSyntCorresp", "mmSyntCorresp", "N11"}},
    {"N2", "Периоды отчетности", true, {"mmPeriod", "mmPeriod", "mmPeriod", "mmPeriod", "mmPeriod"}},
    {"N2", "Справочник счетов", true, {"mmPlanCount", "mmPlanCount", "mmPlanCount", "mmPlanCount", "mmPlanCount"}},
    {"N2", "Справочник контрагентов", true, {"mmAnalitPlanCount", "mmAnalitPlanCount", "mmAnalitPlanCount", "mmAnalitPlanCount", "mmAnalitPlanCount"}},
    {"N3", "Калькулятор", true, {"mmCalculator", "mmCalculator", "mmCalculator", "mmCalculator", "mmCalculator"}},
    {"N3", "Памятка", true, {"N10", "mmMemo", "mmMemo", "mmMemo", "mmMemo"}},
    {"N3", "-", false, {"-", "-", "-", "-", ""}},
    {"N3", "Архивация", false, {"mmArchive", "mmArchive", "mmArchive", "mmArchive", "mmArchive"}},
    {"mmHelp", "Содержание", true, {"mmContents", "mmContents", "mmContents", "mmContents", "Contents"}},
    {"mmHelp", "О программе", true, {"mmAbout", "mmAbout", "mmAbout", "mmAbout", "mmAbout"}},
};
// clang-format on

QString entry(const QString& menu, const QAction* a) {
    // A separator is reduced to its menu's name, so its own object name and enabled state are not
    // compared. The false in the table's separator rows therefore has no effect.
    if (a->isSeparator())
        return menu + QStringLiteral(" -");
    // menus() formats its expected lines with the same pattern, so a wrong name, caption or state
    // shows up as a readable difference between two strings.
    return QStringLiteral("%1 %2 \"%3\" %4").arg(menu, a->objectName(), a->text(), a->isEnabled() ? "on" : "off");
}

} // namespace

// Drives the report windows through real menu actions, clicks and key presses and checks what
// becomes visible. Each test, and each data row, gets its own StartFixture from init(), so changes
// to the session, the period or the journal do not carry over to the next one.
class TestReportWindows : public QObject {
    Q_OBJECT

private:
    // Owns the program under test. References obtained through w(), main() and window() are valid
    // only until cleanup() resets it.
    std::unique_ptr<StartFixture> f;
    ProgramWindows& w() { return *f->windows; }
    TfmMain& main() { return w().main(); }

    ReportWindow* window(int index) { return w().reportWindows().at(index); }
    // The name must match exactly one action in the window. A null result means that none was
    // found, and with several the first is returned after the failure has been recorded.
    QAction* action(ReportWindow* window, const char* name) {
        const QList<QAction*> found = window->findChildren<QAction*>(QLatin1String(name));
        // QVERIFY2 leaves the enclosing function with a bare return, which would not compile in a
        // function returning a pointer. The lambda takes that return, so the code after it still
        // runs when the check fails.
        [&] { QVERIFY2(found.size() == 1, name); }();
        return found.value(0);
    }
    // Builds the account statement of 51 through its dialog.
    TfmReport& statement() {
        // The account is the 51 that init() typed into edPlanItem. The click can follow the
        // trigger directly because the command shows the dialog and returns instead of waiting for
        // it to close.
        main().menu().mmSyntReport->trigger();
        QTest::mouseClick(child<QPushButton>(&w().planItem(), QStringLiteral("BitBtn1")), Qt::LeftButton);
        return w().report();
    }
    // Works in viewport coordinates, which is what visualRect() returns, and sends the events to
    // the viewport, where an item view receives its mouse input.
    void doubleClick(QTableView* grid, int row, int column) {
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        // The view accepts a double click only on the cell it last saw pressed, so an ordinary
        // click on the same cell has to come first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    QString label(ReportWindow& window, const char* name) { return window.label(name)->text(); }

private slots:
    // The default locale is process-wide, so setting it once before the first test covers them
    // all.
    void initTestCase() { testutil::useRussianLocale(); }
    void init() {
        // Every test starts from a newly built program, whatever the test before it left open or
        // changed.
        f = std::make_unique<StartFixture>();
        reporttest::start(*f);
        // Fills in the account before any command runs, so tests that go through the account
        // dialog only have to press BitBtn1.
        child<QLineEdit>(&w().planItem(), QStringLiteral("edPlanItem"))->setText(QStringLiteral("51"));
    }
    // Destroys the old program before the next init(). Assignment alone would build the new
    // fixture while the old one still existed.
    void cleanup() { f.reset(); }

    void menus_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("objectName");
        const char* names[] = {"fmDCReport", "fmReport", "fmScrollReport", "fmAnalitReport", "fmCorReport"};
        // The row number is the window index, so these rows also pin the order of reportWindows()
        // that window(index) relies on in the other tests.
        for (int i = 0; i < 5; ++i)
            QTest::newRow(names[i]) << i << QString::fromLatin1(names[i]);
    }
    void menus() {
        QFETCH(int, index);
        QFETCH(QString, objectName);
        ReportWindow* win = window(index);
        QCOMPARE(win->objectName(), objectName);
        QStringList expected, actual;
        // Walks the table in order, so its rows must be grouped by menu in menu bar order, with
        // the items in the order they are shown.
        for (const MenuRow& row : kMenu) {
            // An empty name skips the row for this window. For index 2 the first turnover sheet
            // row is skipped, and the second, whose caption has two spaces, gives mmReport
            // mmMainDCJournal "Оборотно-сальдовая  ведомость" on.
            const QString name = QString::fromLatin1(row.names[index]);
            if (name == QLatin1String("-"))
                expected << QString::fromLatin1(row.menu) + QStringLiteral(" -");
            else if (!name.isEmpty())
                expected << QStringLiteral("%1 %2 \"%3\" %4")
                                .arg(QLatin1String(row.menu), name, QString::fromUtf8(row.caption),
                                     row.enabled ? "on" : "off");
        }
        QStringList bar;
        // Every entry on the bar must open a menu, since its items are read through m->menu().
        for (QAction* m : win->menuBar()->actions()) {
            bar << m->objectName() + QLatin1Char(' ') + m->text();
            for (const QAction* a : m->menu()->actions())
                actual << entry(m->objectName(), a);
        }
        // Compared before the items, so a missing or renamed menu is reported as such and not as a
        // long difference between item lists.
        QCOMPARE(bar, QStringList({"mmFile Файл", "mmItem Проводки", "mmReport Отчеты", "N2 Настройка", "N3 Сервис",
                                   "mmHelp Помощь"}));
        QCOMPARE(actual, expected);
    }

    void labelsCentred_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("labels");
        // Shared by the three reports built for a single account or counterparty. The sheet has no
        // lbComment, while the correspondence report adds a second pair of labels for the other
        // side.
        const QStringList three{"lbCaption", "lbComment", "lbPeriod"};
        QTest::newRow("sheet") << 0 << QStringList{"lbCaption", "lbPeriod"};
        QTest::newRow("statement") << 1 << three;
        QTest::newRow("turnover") << 2 << three;
        QTest::newRow("card") << 3 << three;
        QTest::newRow("correspondence") << 4
                                        << QStringList{"lbCaption", "lbComment", "lbCorrDest", "lbCommentDest",
                                                       "lbPeriod"};
    }
    void labelsCentred() {
        QFETCH(int, index);
        QFETCH(QStringList, labels);
        // The data row gives only an index, so the casts below find the concrete class and its own
        // build method. The last branch takes whatever is left to be TfmCorReport.
        ReportWindow* win = window(index);
        // Built as the commands build them, so that the labels carry their texts.
        if (auto* sheet = qobject_cast<TfmDCReport*>(win))
            sheet->BuildTurnoverBalanceSheet();
        else if (auto* statement = qobject_cast<TfmReport*>(win))
            statement->BuildAccountStatement(51, {});
        else if (auto* turnover = qobject_cast<TfmScrollReport*>(win))
            turnover->BuildTurnoverByAccount(51, {});
        else if (auto* card = qobject_cast<TfmAnalitReport*>(win))
            card->BuildCounterpartyCard(QStringLiteral("1"), {});
        else
            qobject_cast<TfmCorReport*>(win)->BuildCorrespondenceReport(2, QStringLiteral("51"), QStringLiteral("1"),
                                                                        {});
        win->showReport();
        // Positions are read only after the window is on screen, when its final width has been
        // applied.
        QVERIFY(QTest::qWaitForWindowExposed(win));
        // The exact count makes an extra label on the panel fail too, which the loop over the
        // expected names would not notice.
        QCOMPARE(win->panel()->findChildren<QLabel*>().size(), labels.size());
        for (const QString& name : labels) {
            // The temporary byte array lives until the end of the whole expression, so the pointer
            // is valid during the call.
            const QLabel* l = win->label(name.toLatin1().constData());
            QVERIFY2(l, qPrintable(name));
            // Integer division rounds an odd remainder down: a label 100 wide in a window 801 wide
            // must stand at 701 / 2 = 350.
            QCOMPARE(l->x(), (win->width() - l->width()) / 2);
        }
    }

    void referenceWindowsFromAReport() {
        ReportWindow* win = window(1);
        win->showReport();
        bool modal = false;
        // Must be queued before the trigger below, which blocks in the chart's own event loop. The
        // lambda runs inside that loop, and its close() is what lets the trigger return.
        QTimer::singleShot(0, &w().planCount(), [&] {
            modal = w().planCount().isVisible() && w().planCount().isModal();
            w().planCount().close();
        });
        action(win, "mmPlanCount")->trigger(); // returns once the chart is closed
        // Also fails if the chart was opened without blocking: the timer would not have fired yet
        // and the flag would still be false.
        QVERIFY(modal);
        action(win, "mmAnalitPlanCount")->trigger();
        QVERIFY(w().analitPlan().isVisible());
        // Unlike the chart, this window does not block the report it was opened from, so no timer
        // is needed to close it.
        QVERIFY(!w().analitPlan().isModal());
        QVERIFY(win->isVisible());
    }

    void sheetFromJournalAndInPlace() {
        TfmDCReport& sheet = w().dcReport();
        main().menu().mmMainDCJournal->trigger();
        QVERIFY(sheet.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Тарвел+ оборотно - сальдовая ведомость"));
        QCOMPARE(sheet.model().cellText(1, 0), QStringLiteral("51"));
        QCOMPARE(sheet.model().cellText(4, 0), QStringLiteral("Всего"));
        // The sheet opens with its current cell on the total in row 4, not on the first account.
        QCOMPARE(sheet.grid()->currentIndex(), sheet.model().index(4, 0));
        // The heading stands over the sheet's columns.
        QTableView* grid = sheet.grid();
        // The heading is a separate table whose columns stand for groups of grid columns, so the
        // two sets of widths have to be kept in step.
        QTableWidget* heading = sheet.captionGrid();
        QCOMPARE(heading->horizontalHeaderItem(2)->text(), QStringLiteral("Обороты за период"));
        QCOMPARE(heading->columnWidth(0), grid->columnWidth(0));
        // Heading column 2 spans the debit and credit columns, 3 and 4, so its width must be their
        // sum.
        QCOMPARE(heading->columnWidth(2), grid->columnWidth(3) + grid->columnWidth(4));
        // A heading group dragged wider widens its credit column only.
        const int debit = grid->columnWidth(3);
        heading->setColumnWidth(2, heading->columnWidth(2) + 30);
        QCOMPARE(grid->columnWidth(3), debit);
        // With columns of 90 and 90, for example, the heading goes from 180 to 210 and the grid
        // must end up with 90 and 120.
        QCOMPARE(heading->columnWidth(2), grid->columnWidth(3) + grid->columnWidth(4));

        // Rebuilt in place: the figures follow the journal, the window stays.
        f->session.JournalList.at(1)->setSum(Real48::fromDouble(150));
        // The sum was changed directly in the session's list, so it is the sheet's own menu
        // command that brings it into the figures.
        action(&sheet, "mmMainDCJournal")->trigger();
        QVERIFY(sheet.isVisible());
        // The expected text goes through FormatMoney, so the check depends on the amount and not
        // on a spelled-out number format.
        QCOMPARE(sheet.model().cellText(0, 3), tarvel::FormatMoney(150));
    }

    // Which windows each "Отчеты" item of a report window leaves shown.
    void reportItems_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("item");
        // Whether the window the command was given in is still visible afterwards.
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QString>("opens");
        // The statement and the turnover open the same fmPlanItem dialog. Only this value in the
        // session tells which of the two reports it is going to build.
        QTest::addColumn<tarvel::AccountReportKind>("kind");
        QTest::newRow("sheet from statement")
            << 1 << "mmMainDCJournal" << true << "fmDCReport" << tarvel::AccountReportKind::None;
        QTest::newRow("sheet from correspondence")
            << 4 << "mmMainDCJournal" << false << "fmDCReport" << tarvel::AccountReportKind::None;
        QTest::newRow("statement") << 3 << "mmSyntReport" << false << "fmPlanItem"
                                   << tarvel::AccountReportKind::Statement;
        QTest::newRow("turnover") << 0 << "N1" << false << "fmPlanItem" << tarvel::AccountReportKind::Turnover;
        // The correspondence window names this action N13 where the other four use N1, as the menu
        // table shows.
        QTest::newRow("turnover from correspondence")
            << 4 << "N13" << false << "fmPlanItem" << tarvel::AccountReportKind::Turnover;
        QTest::newRow("card") << 2 << "mmAnalitReport" << false << "fmAnalitPlanItem"
                              << tarvel::AccountReportKind::None;
        QTest::newRow("correspondence") << 1 << "mmSyntCorresp" << false << "fmSCorresp"
                                        << tarvel::AccountReportKind::None;
        // Choosing the command in the correspondence window itself leaves it visible under the
        // dialog, while the same command hides the statement in the row above.
        QTest::newRow("correspondence from itself")
            << 4 << "N11" << true << "fmSCorresp" << tarvel::AccountReportKind::None;
        QTest::newRow("journal") << 2 << "mmMain" << false << "fmMain" << tarvel::AccountReportKind::None;
    }
    void reportItems() {
        QFETCH(int, index);
        QFETCH(QString, item);
        QFETCH(bool, stays);
        QFETCH(QString, opens);
        QFETCH(tarvel::AccountReportKind, kind);
        ReportWindow* win = window(index);
        win->showReport();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        action(win, item.toLatin1().constData())->trigger();
        QCOMPARE(win->isVisible(), stays);
        QWidget* opened = nullptr;
        // Hidden windows are listed here as well, so finding the name does not prove that the
        // window was opened. Its visibility is checked separately.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == opens)
                opened = top;
        QVERIFY(opened);
        QVERIFY(opened->isVisible());
        // Commands that do not use the account dialog must leave the kind at None.
        QCOMPARE(f->session.AccountReportKind, kind);
    }

    void exitEndsTheProgram() {
        statement();
        // The fixture counts the ends of the program, so going from 0 to 1 shows that the exit
        // happened exactly once.
        QCOMPARE(f->ended, 0);
        action(&w().report(), "mmClose")->trigger();
        QCOMPARE(f->ended, 1);
        QVERIFY(!main().isVisible());
    }

    void visibleReportKeepsFiguresUnderNewPeriod() {
        TfmReport& report = statement();
        QVERIFY(report.isVisible());
        // Row 0 is the opening balance, so row 1 is the first posting.
        const QString before = report.model().cellText(1, 4);
        QCOMPARE(label(report, "lbPeriod"), QStringLiteral("период с 01.03.24 по 31.03.24"));

        TfmPeriod& period = w().period();
        // Queued first because the period command blocks until its window closes. Only the start
        // date is edited, so the end stays 31.03.24 in the expected label.
        QTimer::singleShot(0, &period, [&] {
            child<QLineEdit>(&period, QStringLiteral("meShowingStart"))->setText(QStringLiteral("11.03.24"));
            QTest::mouseClick(child<QPushButton>(&period, QStringLiteral("BitBtn1")), Qt::LeftButton);
            period.close();
        });
        action(&report, "mmPeriod")->trigger(); // modal: returns once the period window is closed
        const QString text = QStringLiteral("период с 11.03.24 по 31.03.24");
        // The label must change in all five windows, including the four that are not on screen.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(label(*window(i), "lbPeriod"), text);
        QVERIFY(report.isVisible());
        // A new period rewrites the label but leaves the rows as they were built. New figures come
        // only from building the report again.
        QCOMPARE(report.model().cellText(1, 4), before);
        QCOMPARE(report.model().rowCount(), 6); // "На начало", three postings, "Обороты", "На конец"
    }

    void drillDown() {
        TfmReport& report = statement();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        QTableView* grid = report.grid();
        ReportGridModel& m = report.model();
        // Column 10 carries the ID of the row's posting. It is checked first so that the rows
        // clicked below are known to be the expected postings.
        QCOMPARE(m.cellText(1, 10), QStringLiteral("{P1}"));

        // An empty counterparty cell does nothing.
        doubleClick(grid, 1, 7);
        QVERIFY(report.isVisible());
        QVERIFY(!w().analitPlan().isVisible());
        // A counterparty: its window, on its line.
        doubleClick(grid, 3, 8);
        QVERIFY(w().analitPlan().isVisible());
        // The lookup uses the whole list entry, number and name, and its position in the list is
        // the line the window must select.
        QCOMPARE(w().analitPlan().selectedLine(),
                 int(f->session.AnalitPlanList.indexOf(QStringLiteral("1 = Ромашка"))));
        QVERIFY(report.isVisible());
        // An account: the chart, on its line.
        doubleClick(grid, 1, 2);
        QVERIFY(w().planCount().isVisible());
        QCOMPARE(w().planCount().selectedLine(), 0);

        // "На начало": the report goes, no posting comes forward.
        const QModelIndex journalRow = main().journalGrid()->currentIndex();
        doubleClick(grid, 0, 0);
        QVERIFY(!report.isVisible());
        QCOMPARE(main().journalGrid()->currentIndex(), journalRow);

        // The date of a posting: the journal with that posting, the report hidden.
        report.showReport();
        doubleClick(grid, 2, 0);
        QVERIFY(!report.isVisible());
        // Report row 2 is the second posting, because row 0 holds the opening balance. The journal
        // is checked by ID since its row numbers differ from the report's.
        QCOMPARE(main().journalModel().cellText(main().journalGrid()->currentIndex().row(), JournalGridModel::ColID),
                 QStringLiteral("{P2}"));
        QCOMPARE(main().journalGrid()->currentIndex().column(), 0);
    }

    void turnoverDrillsDownFromTheAccountOnly() {
        // Uses the same dialog and the same prefilled 51 as statement(), but starts from the
        // turnover command.
        main().menu().mmScrollReport->trigger();
        QTest::mouseClick(child<QPushButton>(&w().planItem(), QStringLiteral("BitBtn1")), Qt::LeftButton);
        TfmScrollReport& turnover = w().scrollReport();
        QVERIFY(QTest::qWaitForWindowExposed(&turnover));
        // The rows list the accounts that correspond with 51, not 51 itself.
        QCOMPARE(turnover.model().cellText(0, 0), QStringLiteral("50"));
        doubleClick(turnover.grid(), 0, 2);
        QVERIFY(!w().planCount().isVisible());
        QVERIFY(turnover.isVisible());
        doubleClick(turnover.grid(), 1, 0);
        QVERIFY(w().planCount().isVisible());
        QCOMPARE(w().planCount().selectedLine(), 2);
        QVERIFY(turnover.isVisible());
    }

    void ctrlCCopiesTheRange_data() {
        QTest::addColumn<bool>("journal");
        QTest::newRow("report") << false;
        QTest::newRow("journal") << true;
    }
    void ctrlCCopiesTheRange() {
        QFETCH(bool, journal);
        // Only the chosen operand is evaluated, so the statement is not built for the journal row.
        QTableView* grid = journal ? main().journalGrid() : statement().grid();
        grid->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
        const QAbstractItemModel* m = grid->model();
        // Two rows of three cells: the first and second posting, columns 1 to 3.
        const int top = journal ? 0 : 1;
        // Both corners are included, which makes six cells. ClearAndSelect drops whatever was
        // selected when the window opened.
        grid->selectionModel()->select(QItemSelection(m->index(top, 1), m->index(top + 1, 3)),
                                       QItemSelectionModel::ClearAndSelect);
        // Both data rows expect the same text, so text left over from the first could otherwise
        // make the second pass without any copying.
        QApplication::clipboard()->clear();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // The same postings in both grids: document, debit, credit.
        const QString expected = QStringLiteral("12\t50\t51\n\t60\t51\n");
        // Tabs separate the cells and a line feed ends every row, the last one included. The
        // second line starts with a tab because that posting has no document number.
        QCOMPARE(QApplication::clipboard()->text(), expected);
        // Calling the formatter directly shows that the shortcut puts exactly its text on the
        // clipboard.
        QCOMPARE(GridClipboard::selectionText(grid), expected);
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
