/*
 * Builds the menu bar and the journal's pop-up menu and controls which items can run. Items come
 * up disabled; wire gives one a command, records it in m_wired and enables it. setCommandEnabled
 * later consults that set, so a view can switch on a whole list of items without waking one that
 * has no command. The administrator's entries are built with the rest but stay hidden until
 * showAdminItems is called.
 */
#include "MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

// The name goes on the menu and on its action too, so a search by object name finds either one.
QMenu* menu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

QMenu* submenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

// Items start disabled: each command enables its item when it is wired.
QAction* item(QMenu* parent, const char* name, const QString& caption) {
    QAction* a = parent->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(false);
    return a;
}

} // namespace

// The bar owns this object and its menus, while the pop-up belongs to popupOwner; nothing here is
// deleted by hand.
MainMenu::MainMenu(QMenuBar* bar, QWidget* popupOwner) : QObject(bar) {
    setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the menus inside the window on platforms such as macOS that would move them to a
    // system-wide bar.
    bar->setNativeMenuBar(false);

    mmFile = menu(bar, "mmFile", QStringLiteral("Файл"));
    mmCreateData = item(mmFile, "mmCreateData", QStringLiteral("Создать базу"));
    mmOpenData = item(mmFile, "mmOpenData", QStringLiteral("Открыть базу"));
    mmSaveDataAs = item(mmFile, "mmSaveDataAs", QStringLiteral("Сохранить как..."));
    mmFile->addSeparator();
    mmPrint = item(mmFile, "mmPrint", QStringLiteral("Печать"));
    mmFile->addSeparator();
    mmClose = item(mmFile, "mmClose", QStringLiteral("Выход"));

    mmItem = menu(bar, "mmItem", QStringLiteral("Проводки"));
    mmMain = item(mmItem, "mmMain", QStringLiteral("Журнал операций"));
    mmItem->addSeparator();
    mmNewItem = item(mmItem, "mmNewItem", QStringLiteral("Новая"));
    mmEditItem = item(mmItem, "mmEditItem", QStringLiteral("Изменить"));
    mmDeleteItem = item(mmItem, "mmDeleteItem", QStringLiteral("Удалить"));

    mmReport = menu(bar, "mmReport", QStringLiteral("Отчеты"));
    mmMainDCJournal = item(mmReport, "mmMainDCJournal", QStringLiteral("Оборотно-сальдовая ведомость "));
    mmSyntReport = item(mmReport, "mmSyntReport", QStringLiteral("Ведомость операций по счету"));
    mmScrollReport = item(mmReport, "mmScrollReport", QStringLiteral("Обороты по счету"));
    mmAnalitReport = item(mmReport, "mmAnalitReport", QStringLiteral("Карточка контрагента"));
    mmSyntCorresp = item(mmReport, "mmSyntCorresp", QStringLiteral("В корреспонденции счетов"));

    mmSetup = menu(bar, "mmSetup", QStringLiteral("Настройка"));
    mmPeriod = item(mmSetup, "mmPeriod", QStringLiteral("Периоды отчетности"));
    mmSetup->addSeparator();
    mmPlanCount = item(mmSetup, "mmPlanCount", QStringLiteral("Справочник счетов"));
    mmAnalitPlanCount = item(mmSetup, "mmAnalitPlanCount", QStringLiteral("Справочник контрагентов"));

    mmService = menu(bar, "mmService", QStringLiteral("Сервис"));
    mmCalculator = item(mmService, "mmCalculator", QStringLiteral("Калькулятор"));
    N7 = item(mmService, "N7", QStringLiteral("Памятка"));
    mmService->addSeparator();
    mmArchive = item(mmService, "mmArchive", QStringLiteral("Архивация"));
    // A submenu's action starts enabled, unlike the entries made by item().
    mmData = submenu(mmService, "mmData", QStringLiteral("База"));
    mmDeletedItems = item(mmData, "mmDeletedItems", QStringLiteral("удаленные записи"));
    mmClearData = item(mmData, "mmClearData", QStringLiteral("очистка базы"));
    mmData->addSeparator();
    mmClosePeriod = item(mmData, "mmClosePeriod", QStringLiteral("закрытие периода"));
    mmData->addSeparator();
    mmDirectAccess = item(mmData, "mmDirectAccess", QStringLiteral("правка файла базы"));
    mmData->addSeparator();
    mmPassword = item(mmData, "mmPassword", QStringLiteral("пароль"));
    // A submenu is hidden through its action in the parent menu; setVisible on the QMenu itself
    // would concern the opened pop-up window.
    mmData->menuAction()->setVisible(false);
    mmPassword->setVisible(false);

    mmHelp = menu(bar, "mmHelp", QStringLiteral("Помощь"));
    mmHelpContents = item(mmHelp, "mmHelpContents", QStringLiteral("Содержание"));
    mmAbout = item(mmHelp, "mmAbout", QStringLiteral("О программе"));

    // The pop-up has actions of its own: wiring mmNewItem does not wire ppmNew, so both need a
    // command.
    PopupMenu1 = new QMenu(popupOwner);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ppmNew = item(PopupMenu1, "ppmNew", QStringLiteral("новая"));
    ppmEdit = item(PopupMenu1, "ppmEdit", QStringLiteral("изменить"));
    ppmDelete = item(PopupMenu1, "ppmDelete", QStringLiteral("удалить"));
}

// Call this once per item: a second call adds another connection, and a click would then run both
// commands. The function must not be empty, since calling an empty std::function throws.
void MainMenu::wire(QAction* item, std::function<void()> command) {
    connect(item, &QAction::triggered, this, [command = std::move(command)] { command(); });
    m_wired.insert(item);
    item->setEnabled(true);
}

void MainMenu::setCommandEnabled(QAction* item, bool enabled) {
    // A submenu has no command of its own.
    const bool isSubmenu = item->menu() != nullptr;
    // Before mmNewItem is wired, passing true leaves it disabled; for mmData's action true is
    // enough. Passing false disables either kind but keeps the wired mark, so a later true brings
    // the item back.
    item->setEnabled(enabled && (isSubmenu || m_wired.contains(item)));
}

// Changes visibility only; entries without a command appear greyed out.
void MainMenu::showAdminItems() {
    mmData->menuAction()->setVisible(true);
    mmPassword->setVisible(true);
}
