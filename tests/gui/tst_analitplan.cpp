#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/CorrectAnalitPlanUnit.h"

#include "ReferenceFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using reftest::listBytes;
using reftest::typeText;

struct Fixture : reftest::Fixture<TfmAnalitPlan> {
    explicit Fixture(const QStringList& lines)
        : reftest::Fixture<TfmAnalitPlan>(lines, &Session::analitPlanPath, "lbAnalitPlan") {}
};

const QStringList kList = {QStringLiteral("3 = Иванов"), QStringLiteral("7 = Петров")};

} // namespace

class TestAnalitPlan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testutil::useRussianLocale(); }

    void createLoadsAndSortsTheFile() {
        Fixture f({QStringLiteral("7 =  Иванов "), QStringLiteral("3 = Абрамов"), QStringLiteral("10=Иванов")});
        const QStringList expected = {QStringLiteral("3 = Абрамов"), QStringLiteral("10 = Иванов"),
                                      QStringLiteral("7 = Иванов")};
        QCOMPARE(f.session.AnalitPlanList, expected);
        QCOMPARE(f.shown(), expected);
        QCOMPARE(f.w->windowTitle(), QStringLiteral("Справочник контрагентов"));
        QVERIFY(f.w->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Справочник контрагентов"));
    }

    void menusHaveTheirNamesAndCaptions() {
        Fixture f(kList);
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
        QCOMPARE(bar[1]->menu()->objectName(), QStringLiteral("mmHelp"));
        QCOMPARE(reftest::menuLayout(bar[0]->menu()->actions()),
                 (QStringList{"mmAdd Добавить", "mmEdit Корректировать", "mmDelete Удалить", "-", "mmPrint Печатать"}));
        QCOMPARE(reftest::menuLayout(bar[1]->menu()->actions()),
                 (QStringList{"mmContents Содержание", "mmAbout О программе"}));
        QCOMPARE(
            reftest::menuLayout(f.w->findChild<QMenu*>(QStringLiteral("PopupMenu1"))->actions()),
            (QStringList{"ppmAdd добавить", "ppmEdit корректировать", "ppmDelete удалить", "-", "ppmPrint печатать"}));
        for (const char* name : {"mmAdd", "mmEdit", "mmDelete", "ppmAdd", "ppmEdit", "ppmDelete"})
            QVERIFY2(f.action(name)->isEnabled(), name);
        QVERIFY(f.w->findChild<QMenu*>(QStringLiteral("PopupMenu1")));
    }

    void addAppendsWritesThenSorts() {
        Fixture f(kList);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        f.action("mmAdd")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        f.type(QStringLiteral("12"), QStringLiteral("Абрамов"));
        f.ok();
        // Written before the sort: the new line stands at the end of the file.
        QCOMPARE(f.file(), listBytes({kList[0], kList[1], QStringLiteral("12 = Абрамов")}));
        const QStringList sorted = {QStringLiteral("12 = Абрамов"), kList[0], kList[1]};
        QCOMPARE(f.session.AnalitPlanList, sorted);
        QCOMPARE(f.shown(), sorted);
        QCOMPARE(f.selected(), -1);
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
        QVERIFY(f.dialogs.entries.isEmpty());
        f.action("mmAdd")->trigger();
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Аналитический справочник - добавить код"));
    }

    void addOfAnExistingCodeIsRefused() {
        Fixture f(kList);
        QVERIFY(f.show());
        f.action("ppmAdd")->trigger();
        f.type(QStringLiteral("07"), QStringLiteral("Петров"));
        f.ok();
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Аналитический код 07 уже существует!")});
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
        QCOMPARE(f.selected(), 1);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.dlg()->windowTitle(), QStringLiteral("Аналитический справочник - добавить код"));
        QCOMPARE(f.session.AnalitPlanList, kList);
        QCOMPARE(f.file(), listBytes(kList));
    }

    void refusals_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("codeAfter");
        QTest::newRow("no code") << ""
                                 << "Сидоров"
                                 << "Необходимо указать номер кода!"
                                 << "";
        QTest::newRow("zero") << "0"
                              << "Сидоров"
                              << "Код 0 используется для системных нужд!"
                              << "";
        QTest::newRow("zeros before description") << "00"
                                                  << ""
                                                  << "Код 0 используется для системных нужд!"
                                                  << "";
        QTest::newRow("no description") << "9"
                                        << "  "
                                        << "Необходимо ввести описание кода!"
                                        << "9";
    }
    void refusals() {
        QFETCH(QString, code);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(QString, codeAfter);
        Fixture f(kList);
        f.action("mmAdd")->trigger();
        f.type(code, description);
        f.ok();
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(f.edPCount()->text(), codeAfter);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QCOMPARE(f.session.AnalitPlanList, kList);
        QCOMPARE(f.file(), listBytes(kList));
    }

    void keyFilters() {
        Fixture f(kList);
        f.action("mmAdd")->trigger();
        typeText(f.edPCount(), QStringLiteral("4x 2"));
        QCOMPARE(f.edPCount()->text(), QStringLiteral("42"));
        // "=" would split the line wrongly on the next sort.
        typeText(f.edPComment(), QStringLiteral("ООО \"А=Б\""));
        QCOMPARE(f.edPComment()->text(), QStringLiteral("ООО \"АБ\""));
        f.edPComment()->insert(QStringLiteral(" и=К"));
        QCOMPARE(f.edPComment()->text(), QStringLiteral("ООО \"АБ\" иК"));
    }

    void changeMovesTheLineByDescription() {
        const QStringList lines = {QStringLiteral("3 = Абрамов"), QStringLiteral("7 = Петров"),
                                   QStringLiteral("9 = Яковлев")};
        Fixture f(lines);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("mmEdit")->trigger();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::ChangeLine);
        QCOMPARE(f.edPCount()->text(), QStringLiteral("3 "));
        QCOMPARE(f.edPComment()->text(), QStringLiteral(" Абрамов"));
        QVERIFY(!f.edPCount()->isEnabled());
        f.edPComment()->setText(QStringLiteral(" Сидоров"));
        f.ok();
        // The file holds the changed line at its old place, as written before the sort.
        QCOMPARE(f.file(), listBytes({QStringLiteral("3 = Сидоров"), lines[1], lines[2]}));
        const QStringList sorted = {lines[1], QStringLiteral("3 = Сидоров"), lines[2]};
        QCOMPARE(f.session.AnalitPlanList, sorted);
        QCOMPARE(f.shown(), sorted);
        QCOMPARE(f.selected(), -1);
        QVERIFY(f.edPCount()->isEnabled());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void deleteLine_data() {
        QTest::addColumn<int>("analitDebet");
        QTest::addColumn<int>("analitCredit");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("refused");
        QTest::newRow("debit side") << 5 << 0 << false << true;
        QTest::newRow("credit side") << 0 << 5 << false << true;
        QTest::newRow("deleted posting") << 5 << 0 << true << false;
        QTest::newRow("other code") << 3 << 0 << false << false;
    }
    void deleteLine() {
        QFETCH(int, analitDebet);
        QFETCH(int, analitCredit);
        QFETCH(bool, deleted);
        QFETCH(bool, refused);
        const QStringList lines = {QStringLiteral("3 = Иванов"), QStringLiteral("5 = Ромашка")};
        Fixture f(lines);
        f.session.JournalList.append(testutil::record({.date = "10.01.2024",
                                                       .debet = 60,
                                                       .credit = 51,
                                                       .sum = 100,
                                                       .analitDebet = analitDebet,
                                                       .analitCredit = analitCredit,
                                                       .deleted = deleted}));
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        f.action("mmDelete")->trigger();
        if (refused) {
            QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Код 5  задействован в журнале операций!")});
            QCOMPARE(f.session.AnalitPlanList, lines);
            QCOMPARE(f.file(), listBytes(lines));
            return;
        }
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("Удалить запись?\r\n5 = Ромашка")});
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Question);
        QCOMPARE(f.session.AnalitPlanList, QStringList{lines[0]});
        QCOMPARE(f.file(), listBytes({lines[0]}));
    }

    void deleteKeepsTheOrderWithoutSorting() {
        // An unnormalised list as it stands after a failed save: deleting does not sort it.
        Fixture f({});
        f.session.AnalitPlanList = {QStringLiteral("7 = Петров"), QStringLiteral("3 = Иванов"),
                                    QStringLiteral("9 = Антонов")};
        f.w->listChanged();
        QVERIFY(f.show());
        f.lb()->setCurrentRow(0);
        f.action("ppmDelete")->trigger();
        const QStringList expected = {QStringLiteral("3 = Иванов"), QStringLiteral("9 = Антонов")};
        QCOMPARE(f.session.AnalitPlanList, expected);
        QCOMPARE(f.file(), listBytes(expected));
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("lower case") << "ив" << 0;
        QTest::newRow("upper case") << "ИВАН" << 0;
        QTest::newRow("second") << "пЕт" << 1;
        QTest::newRow("not a prefix") << "ООО" << -1;
        QTest::newRow("prefix of a longer one") << "ром" << 2;
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(int, line);
        Fixture f({QStringLiteral("3 = Иванов"), QStringLiteral("7 = Петров"), QStringLiteral("5 = Ромашка ООО")});
        QVERIFY(f.show());
        typeText(f.edSearch(), text);
        QCOMPARE(f.selected(), line);
        // Clearing the field clears the selection.
        f.edSearch()->clear();
        QCOMPARE(f.selected(), -1);
    }

    void showClearsTheSearchAndSelection() {
        Fixture f(kList);
        QVERIFY(f.show());
        typeText(f.edSearch(), QStringLiteral("п"));
        QCOMPARE(f.selected(), 1);
        f.w->close();
        f.w->showList();
        QCOMPARE(f.edSearch()->text(), QString());
        QCOMPARE(f.selected(), -1);
        // With the field already empty, a selection made by another window right after showing stays.
        f.w->close();
        f.w->showAnalit(QStringLiteral("7"));
        QCOMPARE(f.selected(), 1);
        f.w->close();
        f.w->showList();
        QCOMPARE(f.selected(), 1);
        QCOMPARE(f.w->focusWidget(), f.edSearch());
    }

    void pickTargetSurvivesTheCloseBox() {
        Fixture f(kList);
        QString analitDebet;
        f.w->pickTargets().add(tarvel::PickTarget::PostingDebet, [&](const QString& c) { analitDebet = c; });
        f.session.PickTarget = tarvel::PickTarget::PostingDebet;
        QVERIFY(f.show());
        f.w->close();
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::PostingDebet);
        QVERIFY(f.show());
        f.doubleClick(1);
        QCOMPARE(analitDebet, QStringLiteral("7"));
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void pickByEnter_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("debet");
        QTest::addColumn<QString>("credit");
        QTest::newRow("debit") << 1 << "3"
                               << "";
        QTest::newRow("credit") << 2 << ""
                                << "3";
        QTest::newRow("browse") << 0 << ""
                                << "";
        QTest::newRow("nothing registered") << 9 << ""
                                            << "";
    }
    void pickByEnter() {
        QFETCH(int, target);
        QFETCH(QString, debet);
        QFETCH(QString, credit);
        Fixture f(kList);
        QString d, c;
        f.w->pickTargets().add(tarvel::PickTarget::PostingDebet, [&](const QString& n) { d = n; });
        f.w->pickTargets().add(tarvel::PickTarget::PostingCredit, [&](const QString& n) { c = n; });
        f.session.PickTarget = static_cast<tarvel::PickTarget>(target);
        QVERIFY(f.show());
        typeText(f.edSearch(), QStringLiteral("Ив"));
        QTest::keyClick(f.edSearch(), Qt::Key_Return);
        QCOMPARE(d, debet);
        QCOMPARE(c, credit);
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void pickWithoutSelectionKeepsTheWindowOpen() {
        Fixture f(kList);
        int filled = 0;
        f.w->pickTargets().add(tarvel::PickTarget::PostingCredit, [&](const QString&) { ++filled; });
        f.session.PickTarget = tarvel::PickTarget::PostingCredit;
        QVERIFY(f.show());
        QTest::keyClick(f.edSearch(), Qt::Key_Return);
        QTest::keyClick(f.lb(), Qt::Key_Return);
        QCOMPARE(filled, 0);
        QVERIFY(f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::PostingCredit);
    }

    void addAnalitFromAnotherWindow() {
        Fixture f(kList);
        f.w->addAnalit(QStringLiteral("15"));
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.edPCount()->text(), QStringLiteral("15"));
        QCOMPARE(f.dlg()->focusWidget(), f.edPComment());
        typeText(f.edPComment(), QStringLiteral("Ромашка ООО"));
        f.ok();
        QCOMPARE(f.session.AnalitPlanList.last(), QStringLiteral("15 = Ромашка ООО"));
    }

    void unwritableFileStopsWithAMessageNamingIt() {
        Fixture f(kList);
        // A plain file where the data folder should be: the folder cannot be made.
        testutil::writeFile(f.dir.filePath(QStringLiteral("gone")), QByteArray());
        f.session.DataDir = f.dir.path() + QStringLiteral("/gone/");
        f.action("mmAdd")->trigger();
        f.type(QStringLiteral("12"), QStringLiteral("Абрамов"));
        f.ok();
        QCOMPARE(f.dialogs.entries.size(), 1);
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Error);
        QVERIFY2(f.dialogs.entries.first().text.contains(QStringLiteral("AnalitPlan.bin")),
                 qPrintable(f.dialogs.entries.first().text));
        QCOMPARE(f.session.AnalitPlanList.last(), QStringLiteral("12 = Абрамов"));
        QVERIFY(f.dlg()->isVisible());
    }

    void staleSelectionIsNeverActedOn() {
        Fixture f(kList);
        QVERIFY(f.show());
        f.lb()->setCurrentRow(1);
        f.session.AnalitPlanList = {QStringLiteral("1 = Другой")};
        f.action("mmDelete")->trigger();
        f.action("mmEdit")->trigger();
        QVERIFY(f.dialogs.entries.isEmpty());
        QVERIFY(!f.dlg()->isVisible());
        QCOMPARE(f.session.AnalitPlanList, QStringList{QStringLiteral("1 = Другой")});
    }

    // A line end would split the line in the file: such a line could never be saved, nor any after it.
    void pastedLineEndsAndControlCharactersAreDropped() {
        Fixture f(kList);
        f.action("mmAdd")->trigger();
        f.edPCount()->insert(QStringLiteral("1\n2\r"));
        QCOMPARE(f.edPCount()->text(), QStringLiteral("12"));
        f.edPComment()->insert(QStringLiteral("Абрамов\r\nА.\x7f"));
        QCOMPARE(f.edPComment()->text(), QStringLiteral("АбрамовА."));
        f.ok();
        QVERIFY(f.dialogs.entries.isEmpty());
        QCOMPARE(f.file(), listBytes({kList[0], kList[1], QStringLiteral("12 = АбрамовА.")}));
    }

    // No posting could carry such a code: its fields hold 1..65535 (0 is none).
    void addRefusesCodesNoPostingCanCarry_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("past 65535") << "65536";
        QTest::newRow("negative, pasted") << "-7";
        QTest::newRow("signed, pasted") << "+12";
    }
    void addRefusesCodesNoPostingCanCarry() {
        QFETCH(QString, code);
        Fixture f(kList);
        f.action("mmAdd")->trigger();
        f.edPCount()->setText(code);
        f.edPComment()->setText(QStringLiteral("Сидоров"));
        f.ok();
        QCOMPARE(f.dialogs.texts(),
                 QStringList{QStringLiteral("Код ") + code +
                             QStringLiteral(" недопустим!\r\nКод контрагента должен быть от 1 до 65535.")});
        QCOMPARE(f.dialogs.entries.first().kind, ScriptedDialogs::Information);
        QVERIFY(f.dlg()->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::AddLine);
        QCOMPARE(f.session.AnalitPlanList, kList);
        QCOMPARE(f.file(), listBytes(kList));
    }

    // The values of the chart's targets, and the dialog's modes, never fill anything here.
    void pickGoesOnlyToTheCounterpartyTargets_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("filled");
        for (int v : {1, 2, 6, 9, 10})
            QTest::addRow("%d", v) << v << true;
        for (int v : {3, 4, 5, 7, 8})
            QTest::addRow("%d", v) << v << false;
    }
    void pickGoesOnlyToTheCounterpartyTargets() {
        QFETCH(int, target);
        QFETCH(bool, filled);
        Fixture f(kList);
        QString code;
        f.w->pickTargets().add(static_cast<tarvel::PickTarget>(target), [&](const QString& c) { code = c; });
        QCOMPARE(f.w->pickTargets().has(static_cast<tarvel::PickTarget>(target)), filled);
        f.session.PickTarget = static_cast<tarvel::PickTarget>(target);
        QVERIFY(f.show());
        f.doubleClick(1);
        QCOMPARE(code, filled ? QStringLiteral("7") : QString());
        QVERIFY(!f.w->isVisible());
        QCOMPARE(f.session.PickTarget, tarvel::PickTarget::None);
    }

    void labelsNameTheirFields() {
        Fixture f(kList);
        auto* l1 = f.dlg()->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* l2 = f.dlg()->findChild<QLabel*>(QStringLiteral("Label2"));
        QCOMPARE(l1->text(), QStringLiteral("Номер"));
        QCOMPARE(l2->text(), QStringLiteral("Описание"));
        QCOMPARE(l1->buddy(), f.edPCount());
        QCOMPARE(l2->buddy(), f.edPComment());
    }
};

QTEST_MAIN(TestAnalitPlan)
#include "tst_analitplan.moc"
