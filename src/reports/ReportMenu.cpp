/*
 * Builds the menu bar from two constant tables and leaves each item disabled until wire gives it
 * something to do. The constructor creates the menus first and then walks the items, storing each
 * action under its command's number, so that action, wire and isWired are plain array lookups.
 * What differs between windows comes in through Names, which fills the null entries of the item
 * table.
 */
#include "ReportMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

struct MenuOf {
    const char* name;
    const char* caption;
};

// An item's menu number is an index into this array, so 2 puts it under "Отчеты"; reordering the
// menus means renumbering the items.
constexpr MenuOf kMenus[ReportMenu::kMenuCount] = {
    {"mmFile", "Файл"},  {"mmItem", "Проводки"}, {"mmReport", "Отчеты"},
    {"N2", "Настройка"}, {"N3", "Сервис"},       {"mmHelp", "Помощь"},
};

// One row per item, in menu order. A null name is the window's own (ReportMenu::Names).
struct Item {
    ReportCommand command;
    int menu;
    const char* name;
    // Null takes Names::sheetCaption, as the MainDCJournal row does.
    const char* caption;
    bool separatorBefore;
};

constexpr Item kItems[] = {
    {ReportCommand::CreateData, 0, "mmCreateData", "Создать базу", false},
    {ReportCommand::OpenData, 0, "mmOpenData", "Открыть базу", false},
    {ReportCommand::SaveDataAs, 0, "mmSaveDataAs", "Сохранить как...", false},
    {ReportCommand::Print, 0, nullptr, "Печать", true},
    {ReportCommand::Close, 0, "mmClose", "Выход", true},
    {ReportCommand::Main, 1, "mmMain", "Журнал операций", false},
    {ReportCommand::NewItem, 1, "mmNewItem", "Новая", true},
    {ReportCommand::EditItem, 1, "mmEditItem", "Изменить", false},
    {ReportCommand::DeleteItem, 1, "mmDeleteItem", "Удалить", false},
    {ReportCommand::MainDCJournal, 2, "mmMainDCJournal", nullptr, false},
    {ReportCommand::SyntReport, 2, "mmSyntReport", "Ведомость операций по счету", false},
    {ReportCommand::ScrollReport, 2, nullptr, "Обороты по счету", false},
    {ReportCommand::AnalitReport, 2, "mmAnalitReport", "Карточка контрагента", false},
    {ReportCommand::SyntCorresp, 2, nullptr, "В корреспонденции счетов", false},
    {ReportCommand::Period, 3, "mmPeriod", "Периоды отчетности", false},
    {ReportCommand::PlanCount, 3, "mmPlanCount", "Справочник счетов", false},
    {ReportCommand::AnalitPlanCount, 3, "mmAnalitPlanCount", "Справочник контрагентов", false},
    {ReportCommand::Calculator, 4, "mmCalculator", "Калькулятор", false},
    {ReportCommand::Memo, 4, nullptr, "Памятка", false},
    {ReportCommand::Archive, 4, "mmArchive", "Архивация", true},
    {ReportCommand::Contents, 5, nullptr, "Содержание", false},
    {ReportCommand::About, 5, "mmAbout", "О программе", false},
};
// This compares counts only. Each command must also appear exactly once, because one left out
// would keep a null pointer in m_actions.
static_assert(std::size(kItems) == size_t(ReportCommand::Count));

// Resolves the rows with a null name. Contents is the one that reaches the default branch, so
// another command given a null name needs a case of its own, or it would share the name of
// Contents.
const char* nameOf(const Item& item, const ReportMenu::Names& names) {
    if (item.name)
        return item.name;
    switch (item.command) {
    case ReportCommand::Print:
        return names.print;
    case ReportCommand::ScrollReport:
        return names.scrollReport;
    case ReportCommand::SyntCorresp:
        return names.syntCorresp;
    case ReportCommand::Memo:
        return names.memo;
    default:
        return names.contents;
    }
}

} // namespace

ReportMenu::ReportMenu(QMenuBar* bar, const Names& names) : QObject(bar) {
    // Keeps the bar inside the window on platforms that would otherwise move it to a system-wide
    // menu bar.
    bar->setNativeMenuBar(false);
    for (int i = 0; i < kMenuCount; ++i) {
        QMenu* m = bar->addMenu(QString::fromUtf8(kMenus[i].caption));
        m->setObjectName(QLatin1String(kMenus[i].name));
        m->menuAction()->setObjectName(QLatin1String(kMenus[i].name));
        m_menus[size_t(i)] = m;
    }
    for (const Item& item : kItems) {
        QMenu* m = m_menus[size_t(item.menu)];
        // Archive's separator needs both the table's flag and the window's consent; for the other
        // items the table alone decides.
        if (item.separatorBefore && (item.command != ReportCommand::Archive || names.separatorBeforeArchive))
            m->addSeparator();
        const QString caption = item.caption ? QString::fromUtf8(item.caption) : names.sheetCaption;
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(nameOf(item, names)));
        a->setEnabled(false);
        m_actions[size_t(item.command)] = a;
    }
}

void ReportMenu::wire(ReportCommand command, std::function<void()> run) {
    QAction* a = action(command);
    // Connections add up: wiring a command twice makes one click run both functions. With this
    // object as context, the connection ends when the menu is destroyed.
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_wired[size_t(command)] = true;
    a->setEnabled(true);
}

bool ReportMenu::isWired(ReportCommand command) const {
    return m_wired[size_t(command)];
}
