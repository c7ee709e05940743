// The program by keyboard and screen reader: the journal grid's keys, Esc out of the report and
// reference windows, Enter in the add dialog, where the focus starts, the names of the "..." buttons and
// the lists, the grid's header and end, and where the pickers stand.
#include "StartFixture.h"

#include "journal/DebCredUnit.h"
#include "journal/JournalGridModel.h"
#include "journal/LoggingUnit.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "ledger/PostingRules.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/CorrectPlanCountUnit.h"
#include "reference/PlanCountUnit.h"
#include "reports/AnalitPlanItemUnit.h"
#include "reports/AnalitReportUnit.h"
#include "reports/CorReportUnit.h"
#include "reports/DCReportUnit.h"
#include "reports/PlanItemUnit.h"
#include "reports/ReportUnit.h"
#include "reports/SCorrespUnit.h"
#include "reports/ScrollReportUnit.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using testutil::record;

namespace {

// Looks up a child by object name and records a test failure when it is missing. QVERIFY2 contains
// a bare return, which would not compile in a function that returns a pointer, so it sits in a
// lambda called on the spot. That return leaves only the lambda: a missing child still comes back
// as null to the caller.
template <class T> T* child(const QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    [&] { QVERIFY2(found, qPrintable(name)); }();
    return found;
}

} // namespace

// Each test function, and each data row of it, runs against its own StartFixture: init() builds it
// and cleanup() drops it. The helpers below reach the windows through that fixture on every call,
// so a reference kept from one row must not be used in the next.
class TestKeyboard : public QObject {
    Q_OBJECT

    std::unique_ptr<StartFixture> f;
    // Dereferences the window set without a check, so this and the helpers built on it are usable
    // only after the fixture has been started.
    ProgramWindows& w() { return *f->windows; }
    TfmMain& main() { return w().main(); }
    TfmDoDebCred& post() { return w().doDebCred(); }
    QTableView* grid() { return main().journalGrid(); }
    QLineEdit* postEdit(const char* name) { return child<QLineEdit>(&post(), QString::fromLatin1(name)); }

    // Brings the program to the state after login: settings, journal and both reference lists are
    // written first, then the program starts and the login window is filled in and confirmed. A
    // failed QVERIFY in here ends only this helper, and the calling test runs on.
    void start(int postings = 2, bool admin = false) {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        QList<TJournalRecord> records;
        // The day is 1 + i % 28 padded to two digits, so i = 1 gives 02, i = 27 gives 28 and i =
        // 28 goes back to 01. However many postings are asked for, all dates stay valid and inside
        // the March reporting period written above.
        for (int i = 1; i <= postings; ++i)
            records << record({.date = QStringLiteral("%1.03.2024").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                               .debet = 50,
                               .credit = 51,
                               .sum = 100.0 * i,
                               .id = QStringLiteral("{P%1}").arg(i),
                               .comment = QStringLiteral("Проводка %1").arg(i)});
        f->writeJournal(records);
        testutil::writeFile(f->dataDir() + tarvel::kPlanCountFileName,
                            testutil::listBytes({"50 = Касса", "51 = Расчетный счет", "60 = Поставщики"}));
        testutil::writeFile(f->dataDir() + tarvel::kAnalitPlanFileName, testutil::listBytes({"1 = Ромашка"}));
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
        typeText(child<QLineEdit>(&main().logging(), QStringLiteral("edLogging")), QStringLiteral("Иванов"));
        QTest::mouseClick(child<QPushButton>(&main().logging(), QStringLiteral("bbOk")), Qt::LeftButton);
        QTRY_VERIFY(main().isVisible());
        // The mode is set straight in the session once the login is over, so it applies to windows
        // opened from here on, as the period window in focusOnOpening.
        f->session.AdminMode = admin;
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
    }

    // Makes a cell of the given row current, which is what the grid's keys and the menu's edit
    // item act on. The row is a row of the model, counted from 0.
    void currentPosting(int row) {
        grid()->setFocus();
        grid()->setCurrentIndex(main().journalModel().index(row, JournalGridModel::ColSum));
    }

private slots:
    void initTestCase() { testutil::useRussianLocale(); }
    // Runs before every data row, so settings, files and recorded messages of one row do not reach
    // the next.
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    // Enter, Insert and Delete in the journal grid do what the pop-up menu's items do.
    void journalGridKeys_data() {
        // The key travels as a plain int because the column type must match the one named in
        // QFETCH exactly; it is turned back into Qt::Key when it is pressed.
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Insert") << int(Qt::Key_Insert);
        QTest::newRow("Delete") << int(Qt::Key_Delete);
    }
    void journalGridKeys() {
        QFETCH(int, key);
        start();
        currentPosting(1);
        // The answer has to be queued before the key is pressed, because the question is asked
        // while the key is being handled. The other keys ask nothing, which is checked further
        // down.
        f->dialogs.answers = {false}; // the deletion declined
        // The keypad's Enter is a key code of its own and arrives with the keypad modifier, so the
        // row for it sends both.
        QTest::keyClick(grid(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // For Delete exactly one question is expected and no posting window; the rows for the
        // other keys go on below.
        if (key == Qt::Key_Delete) {
            QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kDeleteQuestionText});
            QVERIFY(!post().isVisible());
            return;
        }
        QVERIFY(f->dialogs.texts().isEmpty());
        QTRY_VERIFY(post().isVisible());
        if (key == Qt::Key_Insert) {
            QCOMPARE(f->session.EditMode, tarvel::EditMode::NewPosting);
            QVERIFY(postEdit("edComment")->text().isEmpty());
        } else {
            QCOMPARE(f->session.EditMode, tarvel::EditMode::Change);
            // The expected values are read from row 1 of the model, not written out, so the check
            // holds in whatever order the model lists the postings.
            QCOMPARE(f->session.EditedID, main().journalModel().cellText(1, JournalGridModel::ColID));
            QCOMPARE(postEdit("edComment")->text(), main().journalModel().cellText(1, JournalGridModel::ColComment));
        }
    }

    // Esc hides the report windows and the reference windows, also while they pick for the posting window,
    // and nothing is picked.
    void escapeClosesTheWindow_data() {
        // The column holds the window's object name, which the test compares with the real windows
        // to find its target.
        QTest::addColumn<QString>("window");
        for (const char* name : {"fmDCReport", "fmReport", "fmScrollReport", "fmAnalitReport", "fmCorReport",
                                 "fmPlanCount", "fmAnalitPlan"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void escapeClosesTheWindow() {
        QFETCH(QString, window);
        start();
        QMainWindow* target = nullptr;
        // The list has one entry for each data row above. A name that matches none leaves the
        // target null and fails at the check after the loop, so a new row needs its window added
        // here too.
        for (QMainWindow* m : std::initializer_list<QMainWindow*>{&w().dcReport(), &w().report(), &w().scrollReport(),
                                                                  &w().analitReport(), &w().corReport(),
                                                                  &w().planCount(), &w().analitPlan()})
            if (m->objectName() == window)
                target = m;
        QVERIFY(target);
        // Report windows are opened through showReport(), the reference windows by a plain show().
        if (auto* report = qobject_cast<ReportWindow*>(target))
            report->showReport();
        else
            target->show();
        QVERIFY(QTest::qWaitForWindowExposed(target));
        // A window has no focus widget until one of its children has been given the focus; the key
        // then goes to the window itself.
        QWidget* focus = target->focusWidget() ? target->focusWidget() : target;
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!target->isVisible());
        QVERIFY(main().isVisible());
    }

    // Each row pairs a button of the posting window with the field its picker would fill.
    void escapeLeavesAPickerWithoutPicking_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::newRow("chart, modal") << "btnDebet"
                                      << "edDebet";
        QTest::newRow("counterparties") << "BtnAnalitCredit"
                                        << "edAnalitCredit";
    }
    void escapeLeavesAPickerWithoutPicking() {
        QFETCH(QString, button);
        QFETCH(QString, edit);
        start();
        main().menu().ppmNew->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&post()));
        const bool chart = button == QLatin1String("btnDebet");
        ReferenceListWindow* picker = chart ? static_cast<ReferenceListWindow*>(&w().planCount()) : &w().analitPlan();
        bool pressed = false;
        // The key press is queued before the button is clicked. A modal picker keeps the click
        // from returning until it closes, so the timer must fire inside the picker's own event
        // loop. The lambda uses local variables by reference, which holds because the test waits
        // for it to run before it ends.
        QTimer::singleShot(0, picker, [&] {
            auto* list = picker->findChild<QListWidget*>();
            // With a row current there is something that could be picked, so the empty field
            // checked later shows that Esc did not take it.
            list->setCurrentRow(0);
            QTest::keyClick(list, Qt::Key_Escape);
            pressed = true;
        });
        QTest::mouseClick(child<QPushButton>(&post(), button), Qt::LeftButton);
        // Already true after a modal picker; for one that lets the click return at once, this wait
        // runs the event loop in which the timer fires.
        QTRY_VERIFY(pressed);
        QVERIFY(!picker->isVisible());
        QVERIFY(postEdit(qPrintable(edit))->text().isEmpty());
        // The pick target is checked for the chart only; the row for the counterparties ends with
        // the empty field.
        if (chart)
            QCOMPARE(f->session.PickTarget, tarvel::PickTarget::None);
    }

    // After a failed check the add dialog takes Enter as OK; asked again while it is open, it keeps what
    // was typed.
    void addDialogKeepsWhatWasTypedAndTakesEnter() {
        start();
        main().menu().ppmNew->trigger();
        postEdit("meData")->setText(QStringLiteral("12.03.24"));
        // Account 99 is not among the 50, 51 and 60 written by start(), while 51 is, so the check
        // fails on the debit side alone.
        postEdit("edDebet")->setText(QStringLiteral("99"));
        postEdit("edCredit")->setText(QStringLiteral("51"));
        postEdit("edSum")->setText(QStringLiteral("5"));
        QPushButton* ok = child<QPushButton>(&post(), QStringLiteral("BitBtn1"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QDialog* dialog = w().planCount().correctDialog();
        QVERIFY(dialog->isVisible());
        QLineEdit* description = child<QLineEdit>(dialog, QStringLiteral("edPComment"));
        typeText(description, QStringLiteral("Прочие"));
        // Drops what the first attempt reported, so that the comparison below sees the messages of
        // the second one only.
        f->dialogs.clear();
        // The second OK is pressed with the add dialog still open. It must report the missing
        // account again and leave the dialog's number, description and focus as they are.
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("Счет 99 в справочнике счетов отсутствует!")});
        QVERIFY(dialog->isVisible());
        QCOMPARE(description->text(), QStringLiteral("Прочие"));
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("edPCount"))->text(), QStringLiteral("99"));
        QCOMPARE(dialog->focusWidget(), description);

        f->dialogs.clear();
        // Enter goes to the description field, not to a button, so the dialog itself has to treat
        // it as OK. The list entry then has the form "number = description".
        QTest::keyClick(description, Qt::Key_Return);
        QVERIFY(f->dialogs.texts().isEmpty());
        QVERIFY(!dialog->isVisible());
        QVERIFY(f->session.PlanCountList.contains(QStringLiteral("99 = Прочие")));
    }

    // A posting window opened anew starts in its date, whatever had the focus before; the period window
    // in its first field that takes a date.
    void focusOnOpening_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("field");
        QTest::newRow("new posting") << "post" << false << "meData";
        QTest::newRow("changed posting") << "change" << false << "meData";
        QTest::newRow("period, operator") << "period" << false << "meShowingStart";
        QTest::newRow("period, administrator") << "period" << true << "meStartData";
    }
    void focusOnOpening() {
        QFETCH(QString, window);
        QFETCH(bool, admin);
        QFETCH(QString, field);
        start(2, admin);
        // The cast gives both branches of the conditional one common type, as the two windows are
        // different classes.
        QDialog* dialog = window == QLatin1String("period") ? static_cast<QDialog*>(&w().period()) : &post();
        // The first round covers the first opening, the second the same window object opened again
        // after its focus had moved.
        for (int round = 0; round < 2; ++round) {
            if (window == QLatin1String("period")) {
                main().menu().mmPeriod->trigger();
            } else if (window == QLatin1String("change")) {
                // Repeated in each round, so that the edit item always has row 0 to work on.
                currentPosting(0);
                main().menu().ppmEdit->trigger();
            } else {
                main().menu().ppmNew->trigger();
            }
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QCOMPARE(dialog->focusWidget()->objectName(), field);
            // The focus moved on before the window is closed; the next opening starts at the start again.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            // Shows that the two Tabs did move the focus; otherwise the second round would pass
            // without testing anything.
            QVERIFY(dialog->focusWidget()->objectName() != field);
            dialog->hide();
        }
    }

    void accessibleNames() {
        start();
        const std::pair<const char*, const char*> posting[] = {{"SpeedButton1", "Выбрать дату проводки"},
                                                               {"btnDebet", "Выбрать счет дебета"},
                                                               {"btnAnalitDebet", "Выбрать контрагента дебета"},
                                                               {"btnCredit", "Выбрать счет кредита"},
                                                               {"BtnAnalitCredit", "Выбрать контрагента кредита"}};
        // The object names are plain Latin letters, the expected texts UTF-8 bytes, hence the two
        // different conversions.
        for (const auto& [name, text] : posting)
            QCOMPARE(child<QPushButton>(&post(), QLatin1String(name))->accessibleName(), QString::fromUtf8(text));
        const std::pair<const char*, const char*> period[] = {{"sbStartData", "Выбрать начало рабочего периода"},
                                                              {"sbEndData", "Выбрать конец рабочего периода"},
                                                              {"sbShowingStart", "Выбрать начало отчетного периода"},
                                                              {"sbShowingEnd", "Выбрать конец отчетного периода"}};
        for (const auto& [name, text] : period)
            QCOMPARE(child<QPushButton>(&w().period(), QLatin1String(name))->accessibleName(), QString::fromUtf8(text));
        QCOMPARE(grid()->accessibleName(), QStringLiteral("Журнал операций"));
        QCOMPARE(child<QListWidget>(&w().planCount(), QStringLiteral("lbPlanCount"))->accessibleName(),
                 QStringLiteral("План счетов"));
        QCOMPARE(child<QListWidget>(&w().analitPlan(), QStringLiteral("lbAnalitPlan"))->accessibleName(),
                 QStringLiteral("Справочник контрагентов"));
    }

    // A click on a header sizes nothing and selects no column: the current cell stays.
    void headerClickSelectsNoColumn() {
        start();
        currentPosting(0);
        QHeaderView* header = grid()->horizontalHeader();
        // The position is the left edge of the section inside the header's viewport; 10 pixels
        // further in, the click lands on the section and not on the border that resizes columns.
        const int x = header->sectionViewportPosition(JournalGridModel::ColComment) + 10;
        // The click is sent to the viewport, since that is the widget of a scroll area that
        // receives the mouse.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QVERIFY(!grid()->selectionModel()->isColumnSelected(JournalGridModel::ColComment, QModelIndex()));
        QCOMPARE(grid()->currentIndex().row(), 0);
        QCOMPARE(grid()->currentIndex().column(), int(JournalGridModel::ColSum));
    }

    // After Ctrl+End on a long journal the top row stands whole at the top of the grid.
    void ctrlEndShowsWholeRows() {
        // Far more rows than the tallest window below can show, so Ctrl+End has to scroll.
        start(600);
        // The grid filled again after the first showing.
        main().FillJournalGrid(false);
        QCoreApplication::processEvents();
        // The pixels left over below whole rows depend on the height of the grid, so the same
        // checks run at several heights.
        for (const int height : {700, 655, 611}) {
            // A maximized window would not keep the size set next.
            main().showNormal();
            main().resize(1000, height);
            // The window system may apply a new size later, so the height is waited for before
            // anything is measured.
            QTRY_COMPARE(main().height(), height);
            QCoreApplication::processEvents();
            // Back to the first row, so that every pass scrolls the whole way and does not start
            // from the end reached before.
            currentPosting(0);
            QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
            QCoreApplication::processEvents();
            // rowAt(0) gives the row under the top edge of the viewport: 0 would mean that nothing
            // scrolled, -1 that no row is there.
            const int top = grid()->rowAt(0);
            QVERIFY(top > 0);
            // A row cut by the top edge would have a negative position.
            QCOMPARE(grid()->rowViewportPosition(top), 0);
            const int last = main().journalModel().rowCount() - 1;
            QCOMPARE(grid()->currentIndex().row(), last);
            // The lower edge of the last row must lie inside the viewport too, so both ends of the
            // view show whole rows.
            QVERIFY(grid()->rowViewportPosition(last) + grid()->rowHeight(last) <= grid()->viewport()->height());
            // Every posting row as high as the others; only the empty last one takes up the odd pixels.
            const int rowHeight = grid()->verticalHeader()->defaultSectionSize();
            for (int r = 0; r < last; ++r)
                QCOMPARE(grid()->rowHeight(r), rowHeight);
            // The last row may grow by less than one row height. With rows of 24 pixels in a
            // viewport of 610, 24 posting rows take 576 and the last gets 34, which is between 24
            // and 48; with 48 or more, another posting would have fitted.
            QVERIFY(grid()->rowHeight(last) >= rowHeight && grid()->rowHeight(last) < 2 * rowHeight);
        }
    }

    // With a plain file "Data" where the data folder should be, a failed write names that file.
    void dataAsAPlainFileIsNamed() {
        // start() is not used here because it writes its lists into the data folder, and in this
        // test that path is taken by a file. The settings and the login are therefore repeated
        // without the lists.
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        const QString data = f->dir.filePath(QStringLiteral("Data"));
        // The file must be in place before the program starts, so that the program finds it from
        // the beginning.
        testutil::writeFile(data, "x");
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
        typeText(child<QLineEdit>(&main().logging(), QStringLiteral("edLogging")), QStringLiteral("Иванов"));
        QTest::mouseClick(child<QPushButton>(&main().logging(), QStringLiteral("bbOk")), Qt::LeftButton);
        QTRY_VERIFY(main().isVisible());
        const QString named = data + QStringLiteral(" - это не папка");

        f->dialogs.clear();
        w().planCount().show();
        // The add dialog is opened from the window's own menu action, not by a failed posting
        // check.
        w().planCount().findChild<QAction*>(QStringLiteral("mmAdd"))->trigger();
        QDialog* d = w().planCount().correctDialog();
        child<QLineEdit>(d, QStringLiteral("edPCount"))->setText(QStringLiteral("70"));
        child<QLineEdit>(d, QStringLiteral("edPComment"))->setText(QStringLiteral("Продажи"));
        child<QPushButton>(d, QStringLiteral("BitBtn1"))->click();
        // Exactly one message is expected, and it must end with the path of the plain file and the
        // words that it is not a folder.
        QCOMPARE(f->dialogs.texts().size(), 1);
        QVERIFY2(f->dialogs.texts().first().endsWith(named), qPrintable(f->dialogs.texts().first()));

        f->dialogs.clear();
        main().menu().ppmNew->trigger();
        postEdit("meData")->setText(QStringLiteral("12.03.24"));
        // The account just added stands on both sides. The single message expected below has to be
        // about the path, which leaves no room for one about an unknown account, even though
        // writing the list failed.
        postEdit("edDebet")->setText(QStringLiteral("70"));
        postEdit("edCredit")->setText(QStringLiteral("70"));
        postEdit("edSum")->setText(QStringLiteral("5"));
        child<QPushButton>(&post(), QStringLiteral("BitBtn1"))->click();
        QCOMPARE(f->dialogs.texts().size(), 1);
        // Here the path must be followed by a colon, and the journal's file name must not appear:
        // the message names what is in the way, not the file that could not be written.
        QVERIFY2(f->dialogs.texts().first().contains(data + QLatin1Char(':')) &&
                     !f->dialogs.texts().first().contains(tarvel::kJournalFileName),
                 qPrintable(f->dialogs.texts().first()));
    }

    // The windows whose title the frame cut are wide enough for it.
    void titlesFitTheirWindows() {
        start();
        for (QWidget* window :
             std::initializer_list<QWidget*>{&w().planItem(), &w().analitPlanItem(), &w().sCorresp(), &w().period()}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QFont bold = QApplication::font();
            bold.setBold(true);
            // The title is measured in the bold application font, and the window must be wider
            // than that by more than 84 pixels: a title 200 pixels long needs a window over 284
            // wide.
            QVERIFY2(window->width() > QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 3 * 28,
                     qPrintable(window->windowTitle()));
            window->hide();
        }
    }

    // The pickers side by side where the screen holds them, though not beside the posting window too.
    void pickersSideBySide() {
        // All sizes are derived from the free area of the screen, so the test does not depend on
        // one resolution.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget first, second, third;
        // On an area 1920 wide this gives 942, so the two later windows take 1884 and leave 36
        // pixels for gaps. The first is 978 wide: with one later window it fills the 1920 exactly,
        // so all three can never share a row.
        const int later = (area.width() - 16) / 2 - 10;
        first.resize(area.width() - later, 200);
        second.resize(later, 300);
        third.resize(later, 300);
        // The order matters: the first widget stands for the posting window, the other two for the
        // pickers placed after it.
        placeInRow({&first, &second, &third});
        QVERIFY(area.contains(second.geometry()) && area.contains(third.geometry()));
        QVERIFY(!second.geometry().intersects(third.geometry()));
        QCOMPARE(second.y(), third.y());
        // Where not even the later ones fit side by side, each stands a step lower than the one before.
        third.resize(area.width() - 100, 300);
        placeInRow({&first, &second, &third});
        // On the 1920 example the third is now 1820 wide, and with 942 beside it that is more than
        // the area holds, so a lower position is expected in place of a common row.
        QVERIFY(third.y() > second.y());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because a class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
