// The windows together, as the program creates and connects them: postings entered, changed and deleted
// from the journal's menus, the pickers of the posting window, the add dialogs after a failed check, the
// journal's drill-down into the reference windows and the period window's reload.
#include "StartFixture.h"

#include "journal/AdminLoggedUnit.h"
#include "journal/CalendarUnit.h"
#include "journal/DebCredUnit.h"
#include "journal/JournalGridModel.h"
#include "journal/LoggingUnit.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "ledger/PostingRules.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "ledger/WebDeCoder.h"
#include "maintenance/PeriodClosing.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/CorrectAnalitPlanUnit.h"
#include "reference/CorrectPlanCountUnit.h"
#include "reference/PlanCountUnit.h"
#include "widgets/ColumnWidths.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using testutil::record;

namespace {

// Typed into the login field where a name is expected, this opens the administrator's window
// instead of the journal (see periodWindow). start() stores only its hash in the settings.
const QString kPassword = QStringLiteral("Тайна-7x");

// Written to the chart file by start() and handed to the second session of the closing test.
// accountPick takes an index in this list as the row in the window's list, so the order here
// matters. Code 99 has to stay absent: failedCheckOpensAddDialog relies on its being unknown.
const QStringList kChart = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетный счет"),
                            QStringLiteral("60 = Поставщики"), QStringLiteral("62 = Покупатели")};
// Code 2 is the debit counterparty of {P2}, which drillDown looks up. Code 99 has to stay absent
// here as well.
const QStringList kAnalits = {QStringLiteral("1 = Ромашка"), QStringLiteral("2 = Лютик")};

// QVERIFY2 contains a plain return, which would not compile in a function returning a pointer, so
// it sits in a lambda. A name that is not found is reported as a failure, but the caller still
// goes on and receives null.
template <class T> T* child(const QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    [&] { QVERIFY2(found, qPrintable(name)); }();
    return found;
}

} // namespace

// Each test works on a fixture of its own: start() writes the data files and brings the windows
// up, logIn() passes the login window, and then menus, buttons and keys are driven as a user
// would. Results are read from three sides, namely the journal file, the grid's model and the
// texts collected by f->dialogs, so that a change shown but not stored, or stored but not shown,
// is noticed.
class TestProgram : public QObject {
    Q_OBJECT

private:
    // Hash of kPassword, computed once in initTestCase and written into the settings by every
    // start().
    QString m_verifier;
    // Made anew by init() and dropped by cleanup() around each test function and each data row, so
    // files, session and collected messages do not carry over.
    std::unique_ptr<StartFixture> f;

    // Looks the windows up through the fixture on every call instead of keeping a reference, which
    // matters to changeStartOnEqualDates, where f->start() runs a second time.
    ProgramWindows& w() { return *f->windows; }
    TfmMain& main() { return w().main(); }
    TfmDoDebCred& post() { return w().doDebCred(); }
    JournalGridModel& model() { return main().journalModel(); }
    QTableView* grid() { return main().journalGrid(); }
    QLineEdit* postEdit(const char* name) { return child<QLineEdit>(&post(), QString::fromLatin1(name)); }
    // The two parts are joined as they are; no separator is added here.
    QString journalPath() const { return f->dataDir() + tarvel::kJournalFileName; }

    // Working period is the year 2024, reporting period March 2024. The default day lies inside
    // both, so the journal opens without the period window; periodWindow passes a later day to get
    // it. Files and clock have to be in place before f->start(), since the windows are filled from
    // them.
    void start(const QString& today = QStringLiteral("15.03.2024")) {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), m_verifier);
        // Both postings lie in March, on different days, so their order is fixed. {P2} belongs to
        // Петров, which makes its deletion by Иванов refused; {P1} keeps the default user of
        // record(), and Иванов may delete it.
        f->writeJournal({record({.date = QStringLiteral("10.03.2024 09:00:00"),
                                 .debet = 50,
                                 .credit = 51,
                                 .sum = 100,
                                 .id = QStringLiteral("{P1}")}),
                         record({.date = QStringLiteral("11.03.2024 09:00:00"),
                                 .debet = 60,
                                 .credit = 51,
                                 .sum = 40,
                                 .analitDebet = 2,
                                 .id = QStringLiteral("{P2}"),
                                 .user = QStringLiteral("Петров")})});
        testutil::writeFile(f->dataDir() + tarvel::kPlanCountFileName, testutil::listBytes(kChart));
        testutil::writeFile(f->dataDir() + tarvel::kAnalitPlanFileName, testutil::listBytes(kAnalits));
        f->setToday(today);
        f->start();
    }

    // Waits only until the check of the typed text has ended, because it may still be running when
    // the click returns. Which window follows is left to the caller: a name leads to the journal,
    // the password to the administrator's window.
    void typeLogin(const QString& text) {
        typeText(child<QLineEdit>(&main().logging(), QStringLiteral("edLogging")), text);
        QTest::mouseClick(child<QPushButton>(&main().logging(), QStringLiteral("bbOk")), Qt::LeftButton);
        QTRY_VERIFY(!main().logging().verifying());
    }
    // For ordinary names only; with the password the main window would not appear yet and the wait
    // would fail.
    void logIn(const QString& name) {
        typeLogin(name);
        QTRY_VERIFY(main().isVisible());
    }

    // IDs in the order of the grid's rows. postingCount() leaves out the empty row at the end, so
    // the result can be compared directly with a list of postings.
    QStringList shownIds() {
        QStringList ids;
        for (int row = 0; row < model().postingCount(); ++row)
            ids << model().cellText(row, JournalGridModel::ColID);
        return ids;
    }

    // Makes the posting's cell current, which is what the change and delete items act on. An ID
    // that is not shown is a failure, but the check returns from this helper only, not from the
    // test that called it.
    void selectPosting(const QString& id, int column = JournalGridModel::ColData) {
        const int row = model().rowOfId(id);
        QVERIFY2(row >= 0, qPrintable(id));
        grid()->setCurrentIndex(model().index(row, column));
    }

    // Replaces the whole contents of the five fields without key events. The counterparty fields
    // are not touched, so a test that needs them sets them itself.
    void fillPosting(const QString& date, const QString& debet, const QString& credit, const QString& sum,
                     const QString& comment) {
        postEdit("meData")->setText(date);
        postEdit("edDebet")->setText(debet);
        postEdit("edCredit")->setText(credit);
        postEdit("edSum")->setText(sum);
        postEdit("edComment")->setText(comment);
    }

    // The posting window, the period window and both add dialogs name their OK button BitBtn1. The
    // two login windows use other names and are clicked separately.
    void clickOk(QWidget* window) {
        QTest::mouseClick(child<QPushButton>(window, QStringLiteral("BitBtn1")), Qt::LeftButton);
    }

private slots:
    // An empty hash would make the administrator's login meaningless, so the run stops here: when
    // initTestCase fails, Qt Test executes none of the test functions.
    void initTestCase() {
        testutil::useRussianLocale();
        m_verifier = tarvel::HashPassword(kPassword);
        QVERIFY(!m_verifier.isEmpty());
    }
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    // Follows one posting through its life. The file only grows: 2 records at the start, 3 after
    // the entry, 4 after the change, and deletion sets a mark in place. That is why fixed
    // positions such as file[2] and file[3] stay valid throughout.
    void newChangeDelete() {
        start();
        logIn(QStringLiteral("Иванов"));
        QCOMPARE(shownIds(), QStringList({"{P1}", "{P2}"}));

        // New, through the main menu.
        main().menu().mmNewItem->trigger();
        QVERIFY(post().isVisible());
        fillPosting(QStringLiteral("12.03.24"), QStringLiteral("62"), QStringLiteral("51"), QStringLiteral("250,5"),
                    QStringLiteral("Оплата"));
        clickOk(&post());
        // No message and a closed window together mean that every check passed; a failed one would
        // leave the window open with its text recorded.
        QVERIFY(f->dialogs.entries.isEmpty());
        QVERIFY(!post().isVisible());

        QList<TJournalRecord> file = testutil::readJournal(journalPath());
        QCOMPARE(file.size(), 3);
        // Refers into file, which is read anew after the change below. The ID is therefore copied
        // to newId, and the reference is not used after that.
        const TJournalRecord& added = file[2];
        const QString newId = added.ID.text();
        QCOMPARE(added.Debet, 62);
        QCOMPARE(added.Credit, 51);
        QCOMPARE(added.sum().toDouble(), 250.5);
        QCOMPARE(added.User.text(), QStringLiteral("Иванов"));
        // Only a day was typed; it is stored with the time 12:00:00. That is later than {P2} of
        // 11.03, so the new posting is listed last.
        QCOMPARE(added.Data, testutil::dt(QStringLiteral("12.03.2024 12:00:00")));
        QCOMPARE(shownIds(), QStringList({"{P1}", "{P2}", newId}));
        const int row = model().rowOfId(newId);
        QCOMPARE(model().cellText(row, JournalGridModel::ColDebet), QStringLiteral("62"));
        QCOMPARE(model().cellText(row, JournalGridModel::ColComment), QStringLiteral("Оплата"));
        // After a save the current cell is the first one of the empty row, not the posting just
        // entered.
        QCOMPARE(grid()->currentIndex(), model().index(model().emptyRow(), 0));

        // Change, through the pop-up item: the window comes filled, the save appends and marks.
        selectPosting(newId);
        main().menu().ppmEdit->trigger();
        QVERIFY(post().isVisible());
        QCOMPARE(postEdit("edDebet")->text(), QStringLiteral("62"));
        // Typed as 250,5 and shown again with two decimals.
        QCOMPARE(postEdit("edSum")->text(), QStringLiteral("250,50"));
        postEdit("edSum")->setText(QStringLiteral("300"));
        clickOk(&post());
        // A change does not rewrite the record: the old one at position 2 is marked deleted and a
        // new one with an ID of its own is added at position 3. The grid shows only the latter, so
        // the old ID is no longer usable for selecting.
        file = testutil::readJournal(journalPath());
        QCOMPARE(file.size(), 4);
        QVERIFY(file[2].deleted());
        QVERIFY(!file[3].deleted());
        QCOMPARE(file[3].sum().toDouble(), 300.0);
        const QString changedId = file[3].ID.text();
        QVERIFY(changedId != newId);
        QCOMPARE(shownIds(), QStringList({"{P1}", "{P2}", changedId}));

        // Delete, through the main menu: asked, then marked.
        selectPosting(changedId);
        main().menu().mmDeleteItem->trigger();
        // Exactly one text: the question was asked, and nothing else was reported.
        QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("Удалить проводку?")});
        QVERIFY(testutil::readJournal(journalPath())[3].deleted());
        QCOMPARE(shownIds(), QStringList({"{P1}", "{P2}"}));

        // Someone else's posting: refused, nothing marked.
        f->dialogs.clear();
        selectPosting(QStringLiteral("{P2}"));
        main().menu().ppmDelete->trigger();
        // The refusal comes in place of the question, so it is the only text. Logged in is Иванов,
        // the posting is Петров's.
        QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kNoRightToDeleteText});
        QVERIFY(!testutil::readJournal(journalPath())[1].deleted());
    }

    // Another workstation closed the period up to 10.03 meanwhile: the change of {P1}, no longer in the
    // journal, stores nothing, says so, keeps the window, and the table is read anew from the file.
    void changeAndDeleteAfterAClosingElsewhere() {
        start();
        logIn(QStringLiteral("Иванов"));
        QCOMPARE(shownIds(), QStringList({"{P1}", "{P2}"}));
        // Plays the other workstation: it shares the data directory and the clock but has a
        // dialogs object of its own, so questions of the closing do not turn up in f->dialogs,
        // which is compared exactly below.
        Session other;
        other.DataDir = f->dataDir();
        other.clock = f->session.clock;
        other.WorkStart = testutil::dt(QStringLiteral("01.01.2024"));
        // The end of the day is added so that the last day counts in full. {P1} of 10.03 at 09:00
        // falls inside the closed period, {P2} of 11.03 stays outside.
        other.WorkEnd = testutil::dt(QStringLiteral("10.03.2024")) + tarvel::kEndOfDay;
        other.PlanCountList = kChart;
        ScriptedDialogs otherDialogs;
        QCOMPARE(tarvel::ClosePeriod(other, QStringLiteral("АКТ"), otherDialogs).status,
                 tarvel::ClosingOutcome::Closed);
        // The file as the closing left it. Comparing bytes later shows that the refused change
        // wrote nothing at all, not even a deletion mark.
        const QByteArray closed = testutil::readFile(journalPath());

        // Still selectable: the grid holds what was read before the closing and has not noticed it
        // yet.
        selectPosting(QStringLiteral("{P1}"));
        main().menu().mmEditItem->trigger();
        QVERIFY(post().isVisible());
        postEdit("edSum")->setText(QStringLiteral("1000"));
        clickOk(&post());
        QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kChangedElsewhereText});
        QVERIFY(post().isVisible());
        // What the user typed has to survive the refusal, although the table behind the window has
        // been read again.
        QCOMPARE(postEdit("edSum")->text(), QStringLiteral("1000"));
        QCOMPARE(testutil::readFile(journalPath()), closed);
        // The table shows the journal as it now stands: {P1} is gone, {P2} is still there.
        QCOMPARE(shownIds(), QStringList({"{P2}"}));
        QCOMPARE(grid()->currentIndex(), model().index(model().emptyRow(), 0));
    }

    void doubleClickOnDateChanges() {
        start();
        logIn(QStringLiteral("Иванов"));
        main().showJournal();
        // The clicks go to pixel positions, so the grid has to be laid out on screen before
        // visualRect() is asked.
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        const QRect r = grid()->visualRect(model().index(model().rowOfId(QStringLiteral("{P1}")), 0));
        // An item view takes a double click only on the cell that was pressed before, hence the
        // single click first.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY(post().isVisible());
        // The mode and the ID in the session are what the later save goes by, so the right window
        // opening is not enough.
        QCOMPARE(f->session.EditMode, tarvel::EditMode::Change);
        QCOMPARE(f->session.EditedID, QStringLiteral("{P1}"));
        QCOMPARE(postEdit("meData")->text(), QStringLiteral("10.03.24"));
    }

    // Two rows cover the two buttons, each of which has to fill its own field. The third closes
    // the window without a choice, which has to leave the field empty.
    void accountPick_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("editName");
        QTest::addColumn<bool>("pick");
        QTest::newRow("debit, picked") << "btnDebet"
                                       << "edDebet" << true;
        QTest::newRow("credit, picked") << "btnCredit"
                                        << "edCredit" << true;
        QTest::newRow("debit, closed") << "btnDebet"
                                       << "edDebet" << false;
    }
    void accountPick() {
        QFETCH(QString, button);
        QFETCH(QString, editName);
        QFETCH(bool, pick);
        start();
        logIn(QStringLiteral("Иванов"));
        main().menu().ppmNew->trigger();
        // Needed for the button click and the focus check at the end.
        QVERIFY(QTest::qWaitForWindowExposed(&post()));
        TfmPlanCount& chart = w().planCount();
        QLineEdit* edit = child<QLineEdit>(&post(), editName);

        bool wasModal = false;
        bool answered = false;
        // Has to be set before the click: the chart is modal, so the click does not return until
        // it is closed, and the timer fires inside that wait. The lambda only records what it
        // sees. A QVERIFY failing in here would return from the lambda and leave the window open,
        // with the click still waiting.
        QTimer::singleShot(0, &chart, [&] {
            wasModal = chart.isVisible() && chart.isModal();
            auto* list = chart.findChild<QListWidget*>(QStringLiteral("lbPlanCount"));
            if (pick) {
                // For 62 this is row 3, the list showing the accounts in the order of the file.
                list->setCurrentRow(int(kChart.indexOf(QStringLiteral("62 = Покупатели"))));
                QTest::keyClick(list, Qt::Key_Return);
            } else {
                chart.close();
            }
            answered = true;
        });
        QTest::mouseClick(child<QPushButton>(&post(), button), Qt::LeftButton);
        QTRY_VERIFY(answered);
        QVERIFY(wasModal);
        QVERIFY(!chart.isVisible());
        // Only the code goes into the field: "62 = Покупатели" gives 62.
        QCOMPARE(edit->text(), pick ? QStringLiteral("62") : QString());
        // Reset after a cancelled pick as well; a target left over would send a later choice to a
        // field nobody asked about.
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::None);
        // Asked of the window and not of the application, so the result does not depend on which
        // window is active.
        QCOMPARE(post().focusWidget(), edit);
    }

    // The two pickers open at places of their own, so that one is not taken for the other.
    void referenceWindowsAtTheirOwnPlaces() {
        start();
        QWidget* chart = &w().planCount();
        QWidget* analit = &w().analitPlan();
        QVERIFY(chart->pos() != analit->pos());
        // The screen without panels and docks. The cases below add the gaps to the widths: two
        // pickers of 400 on an area of 800 need 816, so they do not fit side by side and the first
        // case applies.
        const QRect area = chart->screen()->availableGeometry();
        QVERIFY(area.contains(chart->geometry()) && area.contains(analit->geometry()));
        // On a screen too narrow for the three side by side, the two pickers still stand side by side where
        // they fit; on one narrower still, the later one lower and further right.
        if (chart->width() + analit->width() + 16 > area.width())
            QVERIFY(analit->x() > chart->x() && analit->y() > chart->y());
        else if (post().width() + chart->width() + analit->width() + 32 > area.width())
            QVERIFY(!chart->geometry().intersects(analit->geometry()));
        else
            QVERIFY(!post().geometry().intersects(chart->geometry()) &&
                    !chart->geometry().intersects(analit->geometry()));
    }

    void analitPick() {
        start();
        logIn(QStringLiteral("Иванов"));
        main().menu().ppmNew->trigger();
        TfmAnalitPlan& analit = w().analitPlan();
        QTest::mouseClick(child<QPushButton>(&post(), QStringLiteral("BtnAnalitCredit")), Qt::LeftButton);
        // Not modal: the click returns with the window open, and the edit already has the keyboard, so
        // typed digits go there and not into the counterparty window's search field.
        QVERIFY(analit.isVisible());
        QVERIFY(!analit.isModal());
        // Activation is granted by the window system and may come later than the click returns, so
        // it is waited for before the focus is read.
        QTRY_COMPARE(QApplication::activeWindow(), &post());
        QCOMPARE(QApplication::focusWidget(), postEdit("edAnalitCredit"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QCOMPARE(postEdit("edAnalitCredit")->text(), QStringLiteral("2"));
        QVERIFY(child<QLineEdit>(&analit, QStringLiteral("edSearch"))->text().isEmpty());
        // Typing by hand does not end the pick; the window is still open and a choice there still
        // goes to the credit side.
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::PostingCredit);

        auto* list = child<QListWidget>(&analit, QStringLiteral("lbAnalitPlan"));
        // Found by text, so the test does not depend on how this window orders its lines.
        const QList<QListWidgetItem*> lines = list->findItems(QStringLiteral("1 = Ромашка"), Qt::MatchExactly);
        QCOMPARE(lines.size(), 1);
        list->setCurrentItem(lines.first());
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!analit.isVisible());
        // The choice replaces the typed 2 instead of being appended to it. The debit field stays
        // empty, as the pick target names the credit side only.
        QCOMPARE(postEdit("edAnalitCredit")->text(), QStringLiteral("1"));
        QVERIFY(postEdit("edAnalitDebet")->text().isEmpty());
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::None);
    }

    // The flag tells which reference window owns the add dialog: the chart of accounts or the
    // counterparties.
    void failedCheckOpensAddDialog_data() {
        QTest::addColumn<QString>("editName");
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("message");
        QTest::newRow("debit") << "edDebet" << true << "Счет 99 в справочнике счетов отсутствует!";
        QTest::newRow("credit") << "edCredit" << true << "Счет 99 в справочнике счетов отсутствует!";
        QTest::newRow("credit counterparty")
            << "edAnalitCredit" << false << "Код 99 в справочнике контрагентов отсутствует!";
    }
    void failedCheckOpensAddDialog() {
        QFETCH(QString, editName);
        QFETCH(bool, account);
        QFETCH(QString, message);
        start();
        logIn(QStringLiteral("Иванов"));
        main().menu().mmNewItem->trigger();
        fillPosting(QStringLiteral("12.03.24"), QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("5"),
                    QString());
        // All other values are valid, so the unknown code 99 is the only reason for the check to
        // fail and exactly one message is expected.
        postEdit(qPrintable(editName))->setText(QStringLiteral("99"));
        clickOk(&post());
        QCOMPARE(f->dialogs.texts(), QStringList{message});
        QCOMPARE(testutil::readJournal(journalPath()).size(), 2);
        QVERIFY(post().isVisible());
        // Marks that the add dialog was opened from a failed check.
        QCOMPARE(f->session.PickTarget, tarvel::PickTarget::AddLine);

        // Both branches are cast because the two dialog classes are different types and the
        // conditional needs one common type.
        QDialog* dialog = account ? static_cast<QDialog*>(w().planCount().correctDialog())
                                  : static_cast<QDialog*>(w().analitPlan().correctDialog());
        QVERIFY(dialog->isVisible());
        // The unknown code is already filled in, so the keyboard goes straight to the name, the
        // one thing left to type.
        QCOMPARE(child<QLineEdit>(dialog, QStringLiteral("edPCount"))->text(), QStringLiteral("99"));
        QCOMPARE(dialog->focusWidget(), child<QLineEdit>(dialog, QStringLiteral("edPComment")));

        // Added there, the posting then goes in.
        typeText(child<QLineEdit>(dialog, QStringLiteral("edPComment")), QStringLiteral("Прочие"));
        clickOk(dialog);
        QVERIFY(!dialog->isVisible());
        // The session's list is the one the posting's checks consult, so the new line has to be
        // there before the second OK.
        const QStringList& list = account ? f->session.PlanCountList : f->session.AnalitPlanList;
        QVERIFY(list.contains(QStringLiteral("99 = Прочие")));
        f->dialogs.clear();
        // The posting window kept its values, so pressing OK again is enough: the file goes from 2
        // records to 3.
        clickOk(&post());
        QVERIFY(f->dialogs.entries.isEmpty());
        QCOMPARE(testutil::readJournal(journalPath()).size(), 3);
    }

    // 01.01.25 is the first day after the working period, which ends on 31.12.2024. Nothing is
    // modal, so the user can correct either the period or the date in the posting window.
    void dateOutsideWorkOpensPeriod() {
        start();
        logIn(QStringLiteral("Иванов"));
        main().menu().mmNewItem->trigger();
        fillPosting(QStringLiteral("01.01.25"), QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("5"),
                    QString());
        clickOk(&post());
        QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kDateOutsidePeriodText});
        QVERIFY(w().period().isVisible());
        QVERIFY(!w().period().isModal());
        QVERIFY(post().isVisible());
    }

    // Each row names a cell and the line it has to lead to: {P1} has debit 50, {P2} has credit 51
    // and debit counterparty 2.
    void drillDown_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("line");
        QTest::newRow("debit") << "{P1}" << int(JournalGridModel::ColDebet) << true << "50 = Касса";
        QTest::newRow("credit") << "{P2}" << int(JournalGridModel::ColCredit) << true << "51 = Расчетный счет";
        QTest::newRow("debit counterparty") << "{P2}" << int(JournalGridModel::ColAnalitDebet) << false << "2 = Лютик";
    }
    void drillDown() {
        QFETCH(QString, id);
        QFETCH(int, column);
        QFETCH(bool, account);
        QFETCH(QString, line);
        start();
        logIn(QStringLiteral("Иванов"));
        main().showJournal();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        const QRect r = grid()->visualRect(model().index(model().rowOfId(id), column));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, r.center());

        QWidget* window = account ? static_cast<QWidget*>(&w().planCount()) : &w().analitPlan();
        QVERIFY(window->isVisible());
        auto* list =
            child<QListWidget>(window, account ? QStringLiteral("lbPlanCount") : QStringLiteral("lbAnalitPlan"));
        QVERIFY(list->currentItem());
        QCOMPARE(list->currentItem()->text(), line);
        QVERIFY(list->currentItem()->isSelected());
        // Unlike the date column, these columns do not start a change.
        QVERIFY(!post().isVisible());
    }

    // An empty workStart leaves that field as it is. With reporting from 11.03 to 30.04, {P1} of
    // 10.03 drops out, while {L} of 02.04 would fit but is not in memory. Moving the working start
    // to 01.02 reads the file again, so with reporting from 01.03 all three appear.
    void periodWindow_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("workStart");
        QTest::addColumn<QString>("reportStart");
        QTest::addColumn<QString>("reportEnd");
        QTest::addColumn<QStringList>("ids");
        // "{L}" is written to the file behind the program's back: only a new working period reads it.
        QTest::newRow("reporting period only") << false << ""
                                               << "11.03.24"
                                               << "30.04.24" << QStringList{"{P2}"};
        QTest::newRow("working period") << true << "01.02.24"
                                        << "01.03.24"
                                        << "30.04.24" << QStringList{"{P1}", "{P2}", "{L}"};
    }
    void periodWindow() {
        QFETCH(bool, admin);
        QFETCH(QString, workStart);
        QFETCH(QString, reportStart);
        QFETCH(QString, reportEnd);
        QFETCH(QStringList, ids);
        // Today lies after the reporting period: the window comes with the journal.
        start(QStringLiteral("15.04.2024"));
        if (admin) {
            // The administrator logs in twice over: the password first, then a name in a second
            // window. The main window appears only after that.
            typeLogin(kPassword);
            QTRY_VERIFY(w().adminLogged().isVisible());
            typeText(child<QLineEdit>(&w().adminLogged(), QStringLiteral("edLogging")), QStringLiteral("Главбух"));
            QTest::mouseClick(child<QPushButton>(&w().adminLogged(), QStringLiteral("bbOK")), Qt::LeftButton);
            QTRY_VERIFY(main().isVisible());
        } else {
            logIn(QStringLiteral("Иванов"));
        }
        TfmPeriod& period = w().period();
        QTRY_VERIFY(period.isVisible());
        QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kDateOutsidePeriodText});

        // Added after the program has loaded its journal, so the session does not know {L} until
        // it reads the file again.
        QList<TJournalRecord> file = testutil::readJournal(journalPath());
        file << record(
            {.date = QStringLiteral("02.04.2024"), .debet = 50, .credit = 51, .sum = 7, .id = QStringLiteral("{L}")});
        testutil::writeJournal(journalPath(), file);

        if (!workStart.isEmpty())
            child<QLineEdit>(&period, QStringLiteral("meStartData"))->setText(workStart);
        child<QLineEdit>(&period, QStringLiteral("meShowingStart"))->setText(reportStart);
        child<QLineEdit>(&period, QStringLiteral("meShowingEnd"))->setText(reportEnd);
        clickOk(&period);
        QVERIFY(!period.isVisible());
        QCOMPARE(shownIds(), ids);
        // The label repeats the dates in the short form in which they were typed.
        QCOMPARE(child<QLabel>(&main(), QStringLiteral("lbPeriod"))->text(),
                 QStringLiteral("период с ") + reportStart + QStringLiteral(" по ") + reportEnd);
        QCOMPARE(grid()->currentIndex(), model().index(model().emptyRow(), 0));
    }

    // Only a save lays the table out again: a column the user widened stays widened after a deletion and
    // after the period window's OK, with the empty last row current.
    void widenedColumnsKeptUntilASave() {
        start();
        logIn(QStringLiteral("Иванов"));
        const int numDoc = grid()->columnWidth(JournalGridModel::ColNumDoc);
        QCOMPARE(numDoc, tarvel::scaledWidth(65, grid()->font()));
        // Any width different from the default would do; the difference makes a new layout
        // visible.
        const int widened = numDoc + 75;
        const auto widen = [this, widened] {
            grid()->horizontalHeader()->resizeSection(JournalGridModel::ColNumDoc, widened);
        };

        widen();
        selectPosting(QStringLiteral("{P1}"));
        // Queues the yes to the deletion question.
        f->dialogs.answers = {true};
        main().menu().ppmDelete->trigger();
        QVERIFY(testutil::readJournal(journalPath())[0].deleted());
        QCOMPARE(shownIds(), QStringList{"{P2}"});
        QCOMPARE(grid()->columnWidth(JournalGridModel::ColNumDoc), widened);
        QCOMPARE(grid()->currentIndex(), model().index(model().emptyRow(), 0));

        main().menu().mmPeriod->trigger();
        // OK with the dates unchanged still refreshes the table, but must not lay out its columns.
        clickOk(&w().period());
        QVERIFY(!w().period().isVisible());
        QCOMPARE(grid()->columnWidth(JournalGridModel::ColNumDoc), widened);
        QCOMPARE(grid()->currentIndex(), model().index(model().emptyRow(), 0));

        main().menu().mmNewItem->trigger();
        fillPosting(QStringLiteral("12.03.24"), QStringLiteral("62"), QStringLiteral("51"), QStringLiteral("1"),
                    QString());
        clickOk(&post());
        // {P1} was deleted above, so {P2} and the new posting remain. The save is the step that
        // puts the column back to its default width.
        QCOMPARE(shownIds().size(), 2);
        QCOMPARE(grid()->columnWidth(JournalGridModel::ColNumDoc), numDoc);
    }

    // Postings of one second: the change start's sort turns them round; the grid follows the new order and
    // keeps the posting being changed current.
    void changeStartOnEqualDates() {
        start();
        const QString d = QStringLiteral("12.03.2024 10:00:00");
        QList<TJournalRecord> file = testutil::readJournal(journalPath());
        file << record({.date = d, .debet = 50, .credit = 51, .sum = 1, .id = QStringLiteral("{E1}")})
             << record({.date = d, .debet = 60, .credit = 51, .sum = 2, .id = QStringLiteral("{E2}")})
             << record({.date = d, .debet = 62, .credit = 51, .sum = 3, .id = QStringLiteral("{E3}")});
        testutil::writeJournal(journalPath(), file);
        // The first start wrote and loaded two postings only; the second one loads the file with
        // the three added.
        f->start();
        logIn(QStringLiteral("Иванов"));
        const QStringList before = shownIds();
        // Only these two have a fixed place. The order among the three equal dates is not
        // asserted, just remembered.
        QCOMPARE(before.mid(0, 2), QStringList({"{P1}", "{P2}"}));

        selectPosting(QStringLiteral("{E1}"));
        main().menu().mmEditItem->trigger();
        // The sort has to have moved something, otherwise the checks below would hold without
        // testing anything.
        QVERIFY(shownIds() != before);
        QStringList listed;
        for (const TJournalRecord* r : f->session.JournalList.items())
            listed << r->ID.text();
        QCOMPARE(shownIds(), listed);
        QCOMPARE(grid()->currentIndex(), model().index(model().rowOfId(QStringLiteral("{E1}")), 0));
        // 50 is the debit of {E1}; 60 or 62 would mean the window was filled from a posting that
        // the sort moved into its row.
        QCOMPARE(postEdit("edDebet")->text(), QStringLiteral("50"));
        // The text shown in a row and the record behind it have to agree after the sort, since
        // changes and deletions go by the row.
        for (int row = 0; row < model().postingCount(); ++row)
            QCOMPARE(model().cellText(row, JournalGridModel::ColID), model().recordAt(row)->ID.text());
    }

    // The windows are opened one after another without closing any, which works only because none
    // of them blocks the menu.
    void periodFromMenu() {
        start();
        logIn(QStringLiteral("Иванов"));
        main().menu().mmPeriod->trigger();
        QVERIFY(w().period().isVisible());
        QVERIFY(!w().period().isModal());
        main().menu().mmPlanCount->trigger();
        QVERIFY(w().planCount().isVisible());
        QVERIFY(!w().planCount().isModal());
        main().menu().mmAnalitPlanCount->trigger();
        QVERIFY(w().analitPlan().isVisible());
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
