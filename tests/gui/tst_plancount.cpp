/*
 * Drives the chart-of-accounts window through its menu actions, edit fields and keys, then
 * compares the list in the session, the rows on show and the bytes of the file. Messages go to a
 * scripted dialog object, so a test can read what was said instead of waiting for a click. The
 * session's PickTarget is the state that links the steps: it names what a pick or the entry dialog
 * is for, and the tests expect it back at None once the work ends or the window closes. A chart
 * has to be in place before the window is made, because the constructor loads it.
 */
#include "ledger/Loading.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "reference/CorrectPlanCountUnit.h"
#include "reference/PlanCountUnit.h"

#include "ReferenceFixture.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

using reftest::listBytes;

// Binds the shared reference-window fixture to this window: the session member that gives the
// chart's path and the object name of its list widget. Inside this namespace the plain name
// Fixture means this type, so the base has to be written with its namespace.
struct Fixture : reftest::Fixture<TfmPlanCount> {
    explicit Fixture(const QStringList& chart)
        : reftest::Fixture<TfmPlanCount>(chart, &Session::planCountPath, "lbPlanCount") {}
};

// Tests pick rows by index: row 1 is account 51 and row 2 is account 60. The lines stand in text
// order already, so sorting at the load leaves the indexes as they are.
const QStringList kChart = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетные счета"),
                            QStringLiteral("60 = Расчеты с поставщиками и подрядчиками")};

} // namespace

// What only the chart of accounts does: its load, the text order, the modal showing and the close that
// ends a pick. What it shares with the counterparty list is in tst_referencewindows.cpp.
class TestPlanCount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testutil::useRussianLocale(); }

    void createLoadsTheChartFile() {
        // A last line without a line end still counts.
        QTemporaryDir dir;
        Session session;
        session.DataDir = dir.path() + QLatin1Char('/');
        // The file has 2 before 1 and the expected list has 1 before 2, so the comparison fails if
        // the load keeps the file's order. It must be written before the window is constructed.
        testutil::writeFile(session.planCountPath(), tarvel::cp1251::encode(QStringLiteral("2 = c\r\n1 = a")));
        ScriptedDialogs dialogs;
        TfmPlanCount w(session, dialogs);
        const QStringList expected = {QStringLiteral("1 = a"), QStringLiteral("2 = c")};
        QCOMPARE(session.PlanCountList, expected);
        QCOMPARE(w.findChild<QListWidget*>(QStringLiteral("lbPlanCount"))->count(), 2);
        QCOMPARE(w.windowTitle(), QStringLiteral("План счетов"));
        // Qt::Tool is made of several bits and testFlag wants all of them, so a plain Qt::Dialog
        // window would not pass.
        QVERIFY(w.windowFlags().testFlag(Qt::Tool));
        QVERIFY(dialogs.entries.isEmpty());
    }

    void addPutsTheLineInTextOrder() {
        Fixture f({QStringLiteral("1 = a"), QStringLiteral("2 = c")});
        QVERIFY(f.show());
        // The trigger returns while the entry dialog is still open, which is why its state can be
        // looked at before anything is typed.
        f.action("mmAdd")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Справочник счетов"));
        f.type(QStringLiteral("15"), QStringLiteral("Склад"));
        // Enter in the description field is OK.
        QTest::keyClick(f.edPComment(), Qt::Key_Return);
        // The order is that of text, not of numbers: "1 = a" and "15 = Склад" share the first
        // character, then the blank sorts before 5, and both sort before 2. By number, 15 would
        // come last.
        const QStringList expected = {QStringLiteral("1 = a"), QStringLiteral("15 = Склад"), QStringLiteral("2 = c")};
        QCOMPARE(f.session.PlanCountList, expected);
        QCOMPARE(f.shown(), expected);
        QCOMPARE(f.file(), listBytes(expected));
        QVERIFY(f.dialogs.entries.isEmpty());
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
        // The caption set by the add stays for later showings.
        f.action("mmAdd")->trigger();
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Справочник счетов - добавить счет"));
    }

    void badLineInTheChartStopsTheAddWithItsConversionError() {
        // Read from the file, such a line is left out and told once; in the list in memory it stops the add.
        Fixture f({QStringLiteral("Касса"), QStringLiteral("10 = Основные средства")});
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
        QVERIFY2(f.dialogs.entries.first().text.contains(QStringLiteral("строка 1: «Касса»")),
                 qPrintable(f.dialogs.entries.first().text));
        QCOMPARE(f.session.PlanCountList, QStringList{QStringLiteral("10 = Основные средства")});
        // Drops the message from the load, so that the count further down sees only what the add
        // reports.
        f.dialogs.clear();
        // Puts the bad line straight into the list, past the load that would have left it out.
        f.session.PlanCountList = {QStringLiteral("Касса")};
        f.action("mmAdd")->trigger();
        f.type(QStringLiteral("50"), QStringLiteral("Касса"));
        f.ok();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Error);
        // The typed account 50 is not in the list: the add stopped before changing anything.
        QCOMPARE(f.session.PlanCountList, QStringList{QStringLiteral("Касса")});
    }

    void change_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("line");
        // The line is split at the equals sign and the blanks stay with their halves, "51 " and "
        // Касса". Joining them again gives "51 = Касса организации" when the description starts
        // with a blank and "51 =Касса" when it does not.
        QTest::newRow("blank kept") << " Касса организации"
                                    << "51 = Касса организации";
        QTest::newRow("blank removed") << "Касса"
                                       << "51 =Касса";
    }
    void change() {
        QFETCH(QString, description);
        QFETCH(QString, line);
        Fixture f({QStringLiteral("50 = Касса в валюте"), QStringLiteral("51 = Касса"),
                   QStringLiteral("52 = Валютные счета")});
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        f.action("mmEdit")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::ChangeLine);
        QCOMPARE(f.edPCount()->text(), QStringLiteral("51 "));
        QCOMPARE(f.edPComment()->text(), QStringLiteral(" Касса"));
        // The number is locked during a change and has to be free again afterwards, since the add
        // uses the same field.
        QVERIFY(!f.edPCount()->isEnabled());
        f.edPComment()->setText(description);
        f.ok();
        // The number leads the line, so it keeps its place even where the text order would move it.
        const QStringList expected = {QStringLiteral("50 = Касса в валюте"), line,
                                      QStringLiteral("52 = Валютные счета")};
        QCOMPARE(f.session.PlanCountList, expected);
        QCOMPARE(f.shown(), expected);
        QCOMPARE(f.file(), listBytes(expected));
        QVERIFY(!f.dlg()->isVisible());
        QVERIFY(f.edPCount()->isEnabled());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
        QVERIFY(f.dialogs.entries.isEmpty());
    }

    // Each row dates the second posting, the one that uses account 51. A posting before the
    // working period still blocks the deletion; one after its end, or one marked deleted, does
    // not.
    void deleteSeesOnlyWhatTheLoadKept_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("refused");
        QTest::newRow("in the working period") << "15.01.2024" << false << true;
        QTest::newRow("before it: an opening record") << "15.12.2023" << false << true;
        QTest::newRow("after WorkEnd") << "01.02.2024" << false << false;
        QTest::newRow("deleted") << "15.01.2024" << true << false;
    }
    void deleteSeesOnlyWhatTheLoadKept() {
        QFETCH(QString, date);
        QFETCH(bool, deleted);
        QFETCH(bool, refused);
        Fixture f(kChart);
        f.session.WorkStart = testutil::dt(QStringLiteral("01.01.2024"));
        f.session.WorkEnd = testutil::dt(QStringLiteral("31.01.2024")) + tarvel::kEndOfDay;
        // The first posting uses neither 51 nor a varying date, so the outcome depends on the
        // second one alone.
        testutil::writeJournal(
            f.session.journalPath(),
            {testutil::record({.date = "10.01.2024", .debet = 50, .credit = 62, .sum = 10}),
             testutil::record({.date = date, .debet = 60, .credit = 51, .sum = 20, .deleted = deleted})});
        // The journal is loaded into the session before the deletion, which goes by that list: in
        // the "after WorkEnd" row the file still holds a posting on 51, yet the deletion goes
        // ahead.
        QCOMPARE(tarvel::LoadJournal(f.session.JournalList, f.session.journalPath(), f.session.WorkStart,
                                     f.session.WorkEnd, tarvel::LoadMode::Live, f.dialogs),
                 tarvel::LoadResult::Loaded);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        f.action("mmDelete")->trigger();
        if (refused) {
            QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Счет 51  задействован в журнале операций!")});
            QCOMPARE(f.session.PlanCountList, kChart);
        } else {
            QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Удалить запись?\r\n51 = Расчетные счета")});
            // Row 1 is gone from the file as well, so the deletion is saved at once.
            QCOMPARE(f.file(), listBytes({kChart[0], kChart[2]}));
        }
    }

    void anyCloseResetsPickTarget() {
        Fixture f(kChart);
        f.session.PickTarget = tarvel::PickTarget::ReportItem;
        QVERIFY(f.show());
        f.w->close();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void modalPickReturnsToTheCaller() {
        Fixture f(kChart);
        QString debet;
        f.w->pickTargets().add(tarvel::PickTarget::PostingDebet, [&](const QString& n) { debet = n; });
        f.session.PickTarget = tarvel::PickTarget::PostingDebet;
        bool wasModal = false;
        // showModal() does not return until the window is closed, so the steps are queued
        // beforehand and run inside its event loop.
        QTimer::singleShot(0, f.w.get(), [&] {
            // Kept in a flag and checked later, because a failing QVERIFY here would leave only
            // the lambda, with the window still open.
            wasModal = f.w->isVisible() && f.w->isModal();
            f.lb()->setCurrentRow(2);
            QTest::keyClick(f.lb(), Qt::Key_Return);
            if (f.w->isVisible())
                f.w->close(); // never leave the test waiting
        });
        f.w->showModal();
        QVERIFY(wasModal);
        // The handler gets the bare number of row 2, without the blank that stands before the
        // equals sign.
        QCOMPARE(debet, QStringLiteral("60"));
        QVERIFY(!f.w->isVisible());
        QVERIFY(!f.w->isModal());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void modalCloseWithoutPick() {
        Fixture f(kChart);
        int filled = 0;
        // Counts calls, so that a close without a pick can be told from a pick that hands over an
        // empty text.
        f.w->pickTargets().add(tarvel::PickTarget::PostingDebet, [&](const QString&) { ++filled; });
        f.session.PickTarget = tarvel::PickTarget::PostingDebet;
        QTimer::singleShot(0, f.w.get(), [&] { f.w->close(); });
        f.w->showModal();
        QCOMPARE(filled, 0);
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
        // Shown again non-modally afterwards.
        f.w->showList();
        QVERIFY(!f.w->isModal());
    }
};

QTEST_MAIN(TestPlanCount)
#include "tst_plancount.moc"
