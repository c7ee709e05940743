#include "ledger/Loading.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "reference/CorrectPlanCountUnit.h"
#include "reference/PlanCountUnit.h"

#include "ReferenceFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using testutil::Posting;

namespace {

using reftest::listBytes;
using reftest::typeText;

struct Fixture : reftest::Fixture<TfmPlanCount> {
    explicit Fixture(const QStringList& chart)
        : reftest::Fixture<TfmPlanCount>(chart, &Session::planCountPath, "lbPlanCount") {}
};

const QStringList kChart = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетные счета"),
                            QStringLiteral("60 = Расчеты с поставщиками и подрядчиками")};

} // namespace

class TestPlanCount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testutil::useRussianLocale(); }

    void createLoadsTheChartFile() {
        // A last line without a line end still counts.
        QTemporaryDir dir;
        Session session;
        session.DataDir = dir.path() + QLatin1Char('/');
        testutil::writeFile(session.planCountPath(), tarvel::cp1251::encode(QStringLiteral("2 = c\r\n1 = a")));
        ScriptedDialogs dialogs;
        TfmPlanCount w(session, dialogs);
        const QStringList expected = {QStringLiteral("1 = a"), QStringLiteral("2 = c")};
        QCOMPARE(session.PlanCountList, expected);
        QCOMPARE(w.findChild<QListWidget*>(QStringLiteral("lbPlanCount"))->count(), 2);
        QCOMPARE(w.windowTitle(), QStringLiteral("План счетов"));
        QVERIFY(w.windowFlags().testFlag(Qt::Tool));
        QVERIFY(dialogs.entries.isEmpty());
    }

    void missingFileLeavesTheChartEmpty() {
        Fixture f({});
        QVERIFY(f.session.PlanCountList.isEmpty());
        QCOMPARE(f.lb()->count(), 0);
        QVERIFY(f.dialogs.entries.isEmpty());
    }

    void menusHaveTheirNamesAndCaptions() {
        Fixture f(kChart);
        const QList<QPair<const char*, QString>> items = {{"mmAdd", "Добавить"},        {"mmEdit", "Корректировать"},
                                                          {"mmDelete", "Удалить"},      {"mmPrint", "Печатать"},
                                                          {"mmContents", "Содержание"}, {"mmAbout", "О программе"},
                                                          {"ppmAdd", "добавить"},       {"ppmEdit", "корректировать"},
                                                          {"ppmDelete", "удалить"},     {"ppmPrint", "печатать"}};
        for (const auto& [name, caption] : items) {
            QAction* a = f.action(name);
            QVERIFY2(a, name);
            QCOMPARE(a->text(), caption);
        }
        QVERIFY(f.action("mmPrint")->isEnabled());
        QVERIFY(f.action("ppmPrint")->isEnabled());
        // In this order, the print item after a separator.
        const QList<QAction*> bar = f.w->menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("Действие"));
        QCOMPARE(bar[1]->text(), QStringLiteral("Помощь"));
        QCOMPARE(bar[1]->menu()->objectName(), QStringLiteral("mmHellp"));
        QCOMPARE(reftest::menuLayout(bar[0]->menu()->actions()),
                 (QStringList{"mmAdd Добавить", "mmEdit Корректировать", "mmDelete Удалить", "-", "mmPrint Печатать"}));
        QCOMPARE(reftest::menuLayout(bar[1]->menu()->actions()),
                 (QStringList{"mmContents Содержание", "mmAbout О программе"}));
        QCOMPARE(
            reftest::menuLayout(f.w->findChild<QMenu*>(QStringLiteral("PopupMenu1"))->actions()),
            (QStringList{"ppmAdd добавить", "ppmEdit корректировать", "ppmDelete удалить", "-", "ppmPrint печатать"}));
        for (const char* name : {"mmAdd", "mmEdit", "mmDelete", "ppmAdd", "ppmEdit", "ppmDelete"})
            QVERIFY2(f.action(name)->isEnabled(), name);
        auto* help = f.w->findChild<QMenu*>(QStringLiteral("mmHellp"));
        QVERIFY(help);
        QCOMPARE(help->title(), QStringLiteral("Помощь"));
        QCOMPARE(f.w->menuBar()->actions().first()->text(), QStringLiteral("Действие"));
    }

    void popupItemsRunTheirMainMenuTwins() {
        Fixture f(kChart);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        f.action("ppmEdit")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::ChangeLine);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.edPCount()->text(), QStringLiteral("51 "));
        QVERIFY(!f.edPCount()->isEnabled());
        f.action("ppmAdd")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QVERIFY(f.edPCount()->isEnabled());
        QCOMPARE(f.edPCount()->text(), QString());
    }

    void addPutsTheLineInTextOrder() {
        Fixture f({QStringLiteral("1 = a"), QStringLiteral("2 = c")});
        QVERIFY(f.show());
        f.action("mmAdd")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Справочник счетов"));
        f.type(QStringLiteral("15"), QStringLiteral("Склад"));
        // Enter in the description field is OK.
        QTest::keyClick(f.edPComment(), Qt::Key_Return);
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

    void addKeepsTheBlanksAsTyped() {
        Fixture f({QStringLiteral("1 = a")});
        f.action("mmAdd")->trigger();
        f.edPCount()->setText(QStringLiteral("7"));
        f.edPComment()->setText(QStringLiteral("  Товары  "));
        f.ok();
        const QStringList expected = {QStringLiteral("1 = a"), QStringLiteral("7 =   Товары  ")};
        QCOMPARE(f.file(), listBytes(expected));
    }

    void addOfAnExistingNumberIsRefused() {
        Fixture f(kChart);
        QVERIFY(f.show());
        const QByteArray before = f.file();
        f.action("mmAdd")->trigger();
        f.type(QStringLiteral("051"), QStringLiteral("Касса"));
        f.ok();
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Счет с таким номером уже существует!")});
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
        QCOMPARE(f.selected(), 1);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Справочник счетов - добавить счет"));
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QCOMPARE(f.session.PlanCountList, kChart);
        QCOMPARE(f.file(), before);
    }

    void refusals_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("numberAfter");
        QTest::newRow("no number") << ""
                                   << "Склад"
                                   << "Необходимо указать номер счета!"
                                   << "";
        QTest::newRow("blanks only") << "   "
                                     << "Склад"
                                     << "Необходимо указать номер счета!"
                                     << "   ";
        QTest::newRow("zero") << "0"
                              << "Склад"
                              << "Счет 0 используется для системных нужд!"
                              << "";
        QTest::newRow("zeros") << "000"
                               << ""
                               << "Счет 0 используется для системных нужд!"
                               << "";
        QTest::newRow("no description") << "15"
                                        << ""
                                        << "Необходимо ввести описание счета!"
                                        << "15";
        QTest::newRow("blank description") << "15"
                                           << "   "
                                           << "Необходимо ввести описание счета!"
                                           << "15";
    }
    void refusals() {
        QFETCH(QString, number);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, numberAfter);
        Fixture f(kChart);
        const QByteArray before = f.file();
        f.action("mmAdd")->trigger();
        f.edPCount()->setText(number);
        f.edPComment()->setText(description);
        f.ok();
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(f.edPCount()->text(), numberAfter);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QCOMPARE(f.session.PlanCountList, kChart);
        QCOMPARE(f.file(), before);
    }

    void numberFieldTakesDigitsOnly() {
        Fixture f(kChart);
        f.action("mmAdd")->trigger();
        typeText(f.edPCount(), QStringLiteral("1a 2-.,3я"));
        QCOMPARE(f.edPCount()->text(), QStringLiteral("123"));
        QTest::keyClick(f.edPCount(), Qt::Key_Backspace);
        QCOMPARE(f.edPCount()->text(), QStringLiteral("12"));
    }

    void descriptionRefusesWhatTheFileCannotHold() {
        Fixture f(kChart);
        f.action("mmAdd")->trigger();
        typeText(f.edPComment(), QStringLiteral("Касса €=1 ✓"));
        QCOMPARE(f.edPComment()->text(), QStringLiteral("Касса €=1 "));
        f.edPComment()->insert(QStringLiteral("日本"));
        QCOMPARE(f.edPComment()->text(), QStringLiteral("Касса €=1 "));
    }

    void pastedNumberThatIsNoNumberStopsWithTheConversionError() {
        Fixture f(kChart);
        const QByteArray before = f.file();
        f.action("mmAdd")->trigger();
        f.edPCount()->setText(QStringLiteral("12a"));
        f.edPComment()->setText(QStringLiteral("Склад"));
        f.ok();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Error);
        QVERIFY(f.dialogs.entries.first().text.contains(QStringLiteral("12a")));
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.session.PlanCountList, kChart);
        QCOMPARE(f.file(), before);
    }

    void badLineInTheChartStopsTheAddWithItsConversionError() {
        // Read from the file, such a line is left out and told once; in the list in memory it stops the add.
        Fixture f({QStringLiteral("Касса"), QStringLiteral("10 = Основные средства")});
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
        QVERIFY2(f.dialogs.entries.first().text.contains(QStringLiteral("строка 1: «Касса»")),
                 qPrintable(f.dialogs.entries.first().text));
        QCOMPARE(f.session.PlanCountList, QStringList{QStringLiteral("10 = Основные средства")});
        f.dialogs.clear();
        f.session.PlanCountList = {QStringLiteral("Касса")};
        f.action("mmAdd")->trigger();
        f.type(QStringLiteral("50"), QStringLiteral("Касса"));
        f.ok();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Error);
        QCOMPARE(f.session.PlanCountList, QStringList{QStringLiteral("Касса")});
    }

    void change_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("line");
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

    void changeWithoutSelectionDoesNothing() {
        Fixture f(kChart);
        QVERIFY(f.show());
        f.action("mmEdit")->trigger();
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void changeRefillsAnOpenDialogForTheNewSelection() {
        Fixture f(kChart);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("mmEdit")->trigger();
        f.lb()->setCurrentRow(2);
        f.action("mmEdit")->trigger();
        QCOMPARE(f.edPCount()->text(), QStringLiteral("60 "));
        QCOMPARE(f.edPComment()->text(), QStringLiteral(" Расчеты с поставщиками и подрядчиками"));
    }

    void deleteLine_data() {
        QTest::addColumn<QList<TJournalRecord>>("journal");
        QTest::addColumn<bool>("refused");
        // What a load leaves in the list: live postings of the working period and opening records.
        QTest::newRow("debit of a live posting")
            << QList<TJournalRecord>{testutil::record({.date = "10.01.2024", .debet = 51, .credit = 60, .sum = 5})}
            << true;
        QTest::newRow("credit of a live posting")
            << QList<TJournalRecord>{testutil::record({.date = "10.01.2024", .debet = 60, .credit = 51, .sum = 5})}
            << true;
        QTest::newRow("opening record") << QList<TJournalRecord>{testutil::record(
                                               {.date = "31.12.2023", .debet = 51, .credit = 0, .sum = 7})}
                                        << true;
        // A posting after WorkEnd is not loaded; a deleted one is either not loaded or marked in the list.
        QTest::newRow("used only outside the list")
            << QList<TJournalRecord>{testutil::record({.date = "10.01.2024", .debet = 50, .credit = 60, .sum = 5})}
            << false;
        QTest::newRow("used only by a deleted posting")
            << QList<TJournalRecord>{testutil::record(
                   {.date = "10.01.2024", .debet = 51, .credit = 60, .sum = 5, .deleted = true})}
            << false;
        QTest::newRow("empty journal") << QList<TJournalRecord>{} << false;
    }
    void deleteLine() {
        QFETCH(QList<TJournalRecord>, journal);
        QFETCH(bool, refused);
        Fixture f(kChart);
        for (const TJournalRecord& r : journal)
            f.session.JournalList.append(r);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        f.action("mmDelete")->trigger();
        if (refused) {
            QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Счет 51  задействован в журнале операций!")});
            QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
            QCOMPARE(f.session.PlanCountList, kChart);
            QCOMPARE(f.file(), listBytes(kChart));
            return;
        }
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Удалить запись?\r\n51 = Расчетные счета")});
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Question);
        const QStringList expected = {kChart[0], kChart[2]};
        QCOMPARE(f.session.PlanCountList, expected);
        QCOMPARE(f.shown(), expected);
        QCOMPARE(f.file(), listBytes(expected));
    }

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
        testutil::writeJournal(
            f.session.journalPath(),
            {testutil::record({.date = "10.01.2024", .debet = 50, .credit = 62, .sum = 10}),
             testutil::record({.date = date, .debet = 60, .credit = 51, .sum = 20, .deleted = deleted})});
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
            QCOMPARE(f.file(), listBytes({kChart[0], kChart[2]}));
        }
    }

    void deleteCancelledChangesNothing() {
        Fixture f(kChart);
        f.dialogs.answers = {false};
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("ppmDelete")->trigger();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.session.PlanCountList, kChart);
        QCOMPARE(f.file(), listBytes(kChart));
    }

    void commandsOnALineThatHasGoneDoNothing() {
        Fixture f(kChart);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(2);
        // The chart is replaced behind the window's back (a database command that forgot to tell it).
        f.session.PlanCountList = {kChart[0]};
        f.action("mmDelete")->trigger();
        f.action("mmEdit")->trigger();
        QVERIFY(f.dialogs.entries.isEmpty());
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.session.PlanCountList, QStringList{kChart[0]});
        QCOMPARE(f.shown(), QStringList{kChart[0]});

        // The change dialog's line disappears while the dialog is open: OK changes no other line.
        Fixture g(kChart);
        QVERIFY(g.show());
        g.lb()->setCurrentRow(1);
        g.action("mmEdit")->trigger();
        g.session.PlanCountList.removeAt(1);
        g.w->listChanged();
        g.edPComment()->setText(QStringLiteral(" Новое"));
        g.ok();
        QCOMPARE(g.session.PlanCountList, (QStringList{kChart[0], kChart[2]}));
        QCOMPARE(g.file(), listBytes(kChart));
    }

    void unwritableFileStopsWithAMessageNamingIt() {
        Fixture f({QStringLiteral("1 = a")});
        // A plain file where the data folder should be: the folder cannot be made.
        testutil::writeFile(f.dir.filePath(QStringLiteral("gone")), QByteArray());
        f.session.DataDir = f.dir.path() + QStringLiteral("/gone/");
        f.action("mmAdd")->trigger();
        f.type(QStringLiteral("2"), QStringLiteral("b"));
        f.ok();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Error);
        QVERIFY2(f.dialogs.entries.first().text.contains(f.session.planCountPath()) ||
                     f.dialogs.entries.first().text.contains(QStringLiteral("PlanCount.bin")),
                 qPrintable(f.dialogs.entries.first().text));
        // The chart in memory keeps the change; the command stopped before closing the dialog.
        QCOMPARE(f.session.PlanCountList, (QStringList{QStringLiteral("1 = a"), QStringLiteral("2 = b")}));
        QVERIFY(f.dlg()->isVisible());
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("1") << "1" << 0;
        QTest::newRow("10") << "10" << 1;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("9") << "9" << -1;
        QTest::newRow("3") << "3" << -1;
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(int, line);
        Fixture f({QStringLiteral("1 = a"), QStringLiteral("10 = b"), QStringLiteral("2 = c")});
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        typeText(f.edSearch(), text);
        QCOMPARE(f.selected(), line);
        // Back to the empty text: the first line.
        f.edSearch()->clear();
        QCOMPARE(f.selected(), 0);
    }

    void showClearsTheSearch() {
        Fixture f(kChart);
        QVERIFY(f.show());
        typeText(f.edSearch(), QStringLiteral("6"));
        QCOMPARE(f.selected(), 2);
        f.w->close();
        f.w->showList();
        QCOMPARE(f.edSearch()->text(), QString());
        QCOMPARE(f.selected(), 0);
        QCOMPARE(f.w->focusWidget(), f.edSearch());
        // Already empty: the selection stays.
        f.lb()->setCurrentRow(1);
        f.w->close();
        f.w->showList();
        QCOMPARE(f.selected(), 1);
        // The list fills the width above the search field.
        QCOMPARE(f.lb()->width(), f.w->centralWidget()->width());
        QCOMPARE(f.edSearch()->width(), f.w->centralWidget()->width());
        QCOMPARE(f.edSearch()->y(), f.lb()->height());
        QCOMPARE(f.lb()->height() + f.edSearch()->height(), f.w->centralWidget()->height());
    }

    void pickByEnterInTheSearchField() {
        Fixture f(kChart);
        QString debet, credit;
        f.w->pickTargets().add(tarvel::PickTarget::PostingDebet, [&](const QString& n) { debet = n; });
        f.w->pickTargets().add(tarvel::PickTarget::PostingCredit, [&](const QString& n) { credit = n; });
        f.session.PickTarget = tarvel::PickTarget::PostingDebet;
        QVERIFY(f.show());
        typeText(f.edSearch(), QStringLiteral("6"));
        QTest::keyClick(f.edSearch(), Qt::Key_Return);
        QCOMPARE(debet, QStringLiteral("60"));
        QCOMPARE(credit, QString());
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void pickByDoubleClickAndByEnterInTheList() {
        Fixture f(kChart);
        QString credit;
        f.w->pickTargets().add(tarvel::PickTarget::PostingCredit, [&](const QString& n) { credit = n; });
        f.session.PickTarget = tarvel::PickTarget::PostingCredit;
        QVERIFY(f.show());
        f.doubleClick(1);
        QCOMPARE(credit, QStringLiteral("51"));
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);

        f.session.PickTarget = tarvel::PickTarget::PostingCredit;
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        QTest::keyClick(f.lb(), Qt::Key_Enter);
        QCOMPARE(credit, QStringLiteral("50"));
        QVERIFY(!f.w->isVisible());
    }

    void doubleClickInBrowseModeOnlyCloses() {
        Fixture f(kChart);
        int filled = 0;
        f.w->pickTargets().add(tarvel::PickTarget::PostingDebet, [&](const QString&) { ++filled; });
        QVERIFY(f.show());
        f.doubleClick(0);
        QCOMPARE(filled, 0);
        QVERIFY(!f.w->isVisible());
    }

    void pickWithoutSelectionKeepsTheWindowOpen() {
        Fixture f(kChart);
        int filled = 0;
        f.w->pickTargets().add(tarvel::PickTarget::PostingDebet, [&](const QString&) { ++filled; });
        f.session.PickTarget = tarvel::PickTarget::PostingDebet;
        QVERIFY(f.show());
        typeText(f.edSearch(), QStringLiteral("9"));
        QCOMPARE(f.selected(), -1);
        QTest::keyClick(f.edSearch(), Qt::Key_Return);
        QCOMPARE(filled, 0);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::PostingDebet);

        Fixture empty({});
        empty.session.PickTarget = tarvel::PickTarget::PostingDebet;
        QVERIFY(empty.show());
        QTest::keyClick(empty.lb(), Qt::Key_Return);
        QVERIFY(empty.w->isVisible());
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
        QTimer::singleShot(0, f.w.get(), [&] {
            wasModal = f.w->isVisible() && f.w->isModal();
            f.lb()->setCurrentRow(2);
            QTest::keyClick(f.lb(), Qt::Key_Return);
            if (f.w->isVisible())
                f.w->close(); // never leave the test waiting
        });
        f.w->showModal();
        QVERIFY(wasModal);
        QCOMPARE(debet, QStringLiteral("60"));
        QVERIFY(!f.w->isVisible());
        QVERIFY(!f.w->isModal());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void modalCloseWithoutPick() {
        Fixture f(kChart);
        int filled = 0;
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

    void showAccountSelectsItsLine_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("line");
        QTest::newRow("found") << "60" << 2;
        QTest::newRow("leading zero") << "051" << 1;
        QTest::newRow("missing") << "99" << -1;
    }
    void showAccountSelectsItsLine() {
        QFETCH(QString, number);
        QFETCH(int, line);
        Fixture f(kChart);
        f.w->showAccount(number);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.selected(), line);
        QVERIFY(f.dialogs.entries.isEmpty());
    }

    void addAccountFromAnotherWindow() {
        Fixture f(kChart);
        f.session.PickTarget = tarvel::PickTarget::PostingDebet;
        f.w->addAccount(QStringLiteral("71"));
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QVERIFY(!f.w->isVisible());
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.edPCount()->text(), QStringLiteral("71"));
        QVERIFY(f.edPCount()->isEnabled());
        QCOMPARE(f.dlg()->focusWidget(), f.edPComment());
        typeText(f.edPComment(), QStringLiteral("Расчеты по подотчетным суммам"));
        f.ok();
        QCOMPARE(f.session.PlanCountList.last(), QStringLiteral("71 = Расчеты по подотчетным суммам"));
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void exitButtonChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Выход") << false;
        QTest::newRow("Esc") << true;
    }
    void exitButtonChangesNothing() {
        QFETCH(bool, escape);
        Fixture f(kChart);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("mmEdit")->trigger();
        f.edPComment()->setText(QStringLiteral(" Касса организации"));
        if (escape)
            QTest::keyClick(f.edPComment(), Qt::Key_Escape);
        else
            QTest::mouseClick(f.dlg()->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::ChangeLine);
        QVERIFY(!f.edPCount()->isEnabled());
        QCOMPARE(f.file(), listBytes(kChart));
    }

    // A line end would split the line in the file: such a line could never be saved, nor any after it.
    void pastedLineEndsAndControlCharactersAreDropped() {
        Fixture f(kChart);
        f.action("mmAdd")->trigger();
        f.edPCount()->insert(QStringLiteral("1\r\n5\t"));
        QCOMPARE(f.edPCount()->text(), QStringLiteral("15"));
        f.edPComment()->insert(QStringLiteral("Склад\r\n№1\t"));
        QCOMPARE(f.edPComment()->text(), QStringLiteral("Склад№1"));
        f.ok();
        QVERIFY(f.dialogs.entries.isEmpty());
        const QStringList expected = {QStringLiteral("15 = Склад№1"), kChart[0], kChart[1], kChart[2]};
        QCOMPARE(f.session.PlanCountList, expected);
        QCOMPARE(f.file(), listBytes(expected));
    }

    // No posting could carry such an account: its fields hold 1..65535.
    void addRefusesNumbersNoPostingCanCarry_data() {
        QTest::addColumn<QString>("number");
        QTest::newRow("past 65535") << "65536";
        QTest::newRow("far past") << "70000";
        QTest::newRow("negative, pasted") << "-5";
        QTest::newRow("signed, pasted") << "+5";
    }
    void addRefusesNumbersNoPostingCanCarry() {
        QFETCH(QString, number);
        Fixture f(kChart);
        f.action("mmAdd")->trigger();
        f.edPCount()->setText(number);
        f.edPComment()->setText(QStringLiteral("Склад"));
        f.ok();
        QCOMPARE(f.dialogs.texts(),
                 QStringList{QStringLiteral("Счет ") + number +
                             QStringLiteral(" недопустим!\r\nНомер счета должен быть от 1 до 65535.")});
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.edPCount()->text(), number);
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QCOMPARE(f.session.PlanCountList, kChart);
        QCOMPARE(f.file(), listBytes(kChart));

        // The largest number a posting holds is taken.
        f.dialogs.clear();
        f.edPCount()->setText(QStringLiteral("65535"));
        f.ok();
        QVERIFY(f.dialogs.entries.isEmpty());
        QCOMPARE(f.session.PlanCountList.last(), QStringLiteral("65535 = Склад"));
    }

    // The values of the counterparty window's targets, and the dialog's modes, never fill anything here.
    void pickGoesOnlyToTheChartsTargets_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("filled");
        for (int v : {1, 2, 6, 7, 8})
            QTest::addRow("%d", v) << v << true;
        for (int v : {3, 4, 5, 9, 10})
            QTest::addRow("%d", v) << v << false;
    }
    void pickGoesOnlyToTheChartsTargets() {
        QFETCH(int, target);
        QFETCH(bool, filled);
        Fixture f(kChart);
        QString number;
        f.w->pickTargets().add(static_cast<tarvel::PickTarget>(target), [&](const QString& n) { number = n; });
        QCOMPARE(f.w->pickTargets().has(static_cast<tarvel::PickTarget>(target)), filled);
        f.session.PickTarget = static_cast<tarvel::PickTarget>(target);
        QVERIFY(f.show());
        f.doubleClick(2);
        QCOMPARE(number, filled ? QStringLiteral("60") : QString());
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void labelsNameTheirFields() {
        Fixture f(kChart);
        auto* l1 = f.dlg()->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* l2 = f.dlg()->findChild<QLabel*>(QStringLiteral("Label2"));
        QCOMPARE(l1->text(), QStringLiteral("Номер"));
        QCOMPARE(l2->text(), QStringLiteral("Описание"));
        QCOMPARE(l1->buddy(), f.edPCount());
        QCOMPARE(l2->buddy(), f.edPComment());
        QCOMPARE(f.dlg()->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->text(), QStringLiteral("Выход"));
    }
};

QTEST_MAIN(TestPlanCount)
#include "tst_plancount.moc"
