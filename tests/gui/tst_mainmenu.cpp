// The main menu and the journal's pop-up menu, item by item: name, caption, place, separators and
// their state at start and after the administrator login.
#include "StartFixture.h"

#include "journal/Main.h"
#include "journal/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QtTest>

namespace {

// A menu's entries in order: item names, "-" for a separator.
QStringList entries(const QMenu* menu) {
    // The order of actions() is the order on screen, so comparing this list checks place and
    // grouping together. Hidden items are listed as well, which is why the items meant for the
    // administrator appear in the expected lists from the start.
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

} // namespace

// Compares the menus of a started program with tables of expected items. Items are looked up by
// object name, so a renamed action fails here even if its caption is unchanged.
class TestMainMenu : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StartFixture> f;
    TfmMain& main() { return f->windows->main(); }

    void start() {
        // No administrator password is stored: items() sets the mode and calls AdminLoggedIn()
        // itself instead of passing through the login windows. Settings being present also keeps
        // the offer of a training base from appearing.
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
    }
    QAction* item(const QString& name) {
        const QList<QAction*> found = main().findChildren<QAction*>(name);
        // A name used twice gives null just as a missing one does, so the caller's check also
        // proves that the name is unique in the window.
        return found.size() == 1 ? found.first() : nullptr;
    }

private slots:
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    void items_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        // Captions are Cyrillic and go through UTF-8; object names are plain Latin text. The last
        // two flags describe the state before the administrator logs in.
        const auto row = [](const char* name, const char* caption, const char* menu, bool visible, bool enabled) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << QString::fromLatin1(menu)
                                << visible << enabled;
        };
        // Commands of windows not built yet are present and disabled; the others are wired.
        row("mmCreateData", "Создать базу", "mmFile", true, true);
        row("mmOpenData", "Открыть базу", "mmFile", true, true);
        row("mmSaveDataAs", "Сохранить как...", "mmFile", true, true);
        row("mmPrint", "Печать", "mmFile", true, true);
        row("mmClose", "Выход", "mmFile", true, true);
        // Disabled because the journal is already on show. It becomes available while the register
        // of changed and deleted records is displayed, as registerAndBack in the maintenance tests
        // checks.
        row("mmMain", "Журнал операций", "mmItem", true, false);
        row("mmNewItem", "Новая", "mmItem", true, true);
        row("mmEditItem", "Изменить", "mmItem", true, true);
        row("mmDeleteItem", "Удалить", "mmItem", true, true);
        // The blank at the end belongs to the caption and is compared exactly, so trimming it in
        // the menu would fail the row.
        row("mmMainDCJournal", "Оборотно-сальдовая ведомость ", "mmReport", true, true);
        row("mmSyntReport", "Ведомость операций по счету", "mmReport", true, true);
        row("mmScrollReport", "Обороты по счету", "mmReport", true, true);
        row("mmAnalitReport", "Карточка контрагента", "mmReport", true, true);
        row("mmSyntCorresp", "В корреспонденции счетов", "mmReport", true, true);
        row("mmPeriod", "Периоды отчетности", "mmSetup", true, true);
        row("mmPlanCount", "Справочник счетов", "mmSetup", true, true);
        row("mmAnalitPlanCount", "Справочник контрагентов", "mmSetup", true, true);
        row("mmCalculator", "Калькулятор", "mmService", true, true);
        row("N7", "Памятка", "mmService", true, true);
        row("mmArchive", "Архивация", "mmService", true, true);
        // A hidden action reads as disabled.
        row("mmData", "База", "mmService", false, false);
        // Visible and enabled although the submenu around it is hidden: hiding a submenu changes
        // its own action and leaves the flags of the items inside as they were.
        row("mmDeletedItems", "удаленные записи", "mmData", true, true);
        row("mmClearData", "очистка базы", "mmData", true, true);
        row("mmClosePeriod", "закрытие периода", "mmData", true, true);
        row("mmDirectAccess", "правка файла базы", "mmData", true, true);
        row("mmPassword", "пароль", "mmData", false, false);
        row("mmHelpContents", "Содержание", "mmHelp", true, true);
        row("mmAbout", "О программе", "mmHelp", true, true);
        row("ppmNew", "новая", "PopupMenu1", true, true);
        row("ppmEdit", "изменить", "PopupMenu1", true, true);
        row("ppmDelete", "удалить", "PopupMenu1", true, true);
    }
    void items() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, menu);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        start();
        QAction* a = item(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->isVisible(), visible);
        QCOMPARE(a->isEnabled(), enabled);
        // Some names, mmData for one, belong both to a submenu and to the action that opens it.
        // The type given to the search decides which is found: here the menu, in item() the
        // action.
        auto* owner = main().findChild<QMenu*>(menu);
        QVERIFY(owner);
        QVERIFY(owner->actions().contains(a));

        // The administrator sees the "База" submenu and the password item; nothing else changes.
        f->session.AdminMode = true;
        main().AdminLoggedIn();
        // For these two the flags turn from false to true; for the rest the expected values are
        // those checked above, so an item switched on or off by mistake is caught in its own row.
        const bool adminItem = name == QLatin1String("mmData") || name == QLatin1String("mmPassword");
        QCOMPARE(a->isVisible(), visible || adminItem);
        QCOMPARE(a->isEnabled(), enabled || adminItem);
    }

    void menuBar() {
        start();
        QStringList names, captions;
        // Walks the bar directly, since entries() takes a QMenu. The journal's pop-up menu is not
        // among the names, so adding it to the bar would fail the comparison.
        for (const QAction* a : main().menuBar()->actions()) {
            names << a->objectName();
            captions << a->text();
            QVERIFY(a->isVisible());
            QVERIFY(a->isEnabled());
        }
        QCOMPARE(names, QStringList({"mmFile", "mmItem", "mmReport", "mmSetup", "mmService", "mmHelp"}));
        QCOMPARE(captions, QStringList({"Файл", "Проводки", "Отчеты", "Настройка", "Сервис", "Помощь"}));
    }

    void order_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Файл") << "mmFile" << QStringList{"mmCreateData", "mmOpenData", "mmSaveDataAs", "-",
                                                         "mmPrint",      "-",          "mmClose"};
        QTest::newRow("Проводки") << "mmItem" << QStringList{"mmMain", "-", "mmNewItem", "mmEditItem", "mmDeleteItem"};
        QTest::newRow("Отчеты") << "mmReport"
                                << QStringList{"mmMainDCJournal", "mmSyntReport", "mmScrollReport", "mmAnalitReport",
                                               "mmSyntCorresp"};
        QTest::newRow("Настройка") << "mmSetup" << QStringList{"mmPeriod", "-", "mmPlanCount", "mmAnalitPlanCount"};
        QTest::newRow("Сервис") << "mmService" << QStringList{"mmCalculator", "N7", "-", "mmArchive", "mmData"};
        QTest::newRow("База") << "mmData"
                              << QStringList{"mmDeletedItems", "mmClearData", "-",         "mmClosePeriod", "-",
                                             "mmDirectAccess", "-",           "mmPassword"};
        QTest::newRow("Помощь") << "mmHelp" << QStringList{"mmHelpContents", "mmAbout"};
        QTest::newRow("pop-up") << "PopupMenu1" << QStringList{"ppmNew", "ppmEdit", "ppmDelete"};
    }
    void order() {
        QFETCH(QString, menu);
        QFETCH(QStringList, expected);
        start();
        auto* m = main().findChild<QMenu*>(menu);
        QVERIFY(m);
        QCOMPARE(entries(m), expected);
    }

    void wiringEnablesOnlyWiredItems() {
        // A menu of its own: the program's windows wire the items of the main window's.
        QMenuBar bar;
        QWidget owner;
        MainMenu m(&bar, &owner);
        // Asking for an item to be enabled is not enough while no handler is attached: it stays
        // disabled, so the user cannot choose a command that would do nothing.
        m.setCommandEnabled(m.mmPeriod, true);
        QVERIFY(!m.mmPeriod->isEnabled());
        int runs = 0;
        // Wiring attaches the handler and enables the item in one step. From then on
        // setCommandEnabled() decides, as the switching off and on below shows.
        m.wire(m.mmPeriod, [&runs] { ++runs; });
        QVERIFY(m.mmPeriod->isEnabled());
        m.mmPeriod->trigger();
        QCOMPARE(runs, 1);
        m.setCommandEnabled(m.mmPeriod, false);
        QVERIFY(!m.mmPeriod->isEnabled());
        m.setCommandEnabled(m.mmPeriod, true);
        QVERIFY(m.mmPeriod->isEnabled());
    }

    void popupBelongsToTheJournal() {
        start();
        main().show();
        // A pop-up needs a window that is really on screen, so the test shows the main window
        // without a login and waits for it.
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        QTableView* grid = main().journalGrid();
        // The signal is sent directly instead of simulating a right click, which keeps the test
        // independent of how the platform turns mouse buttons into menu requests.
        emit grid->customContextMenuRequested(QPoint(10, 10));
        QTRY_VERIFY(main().menu().PopupMenu1->isVisible());
        // Closed again so that no open pop-up is left when the fixture is destroyed.
        main().menu().PopupMenu1->close();
    }
};

QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
