#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// The commands of the report windows' menu, the same in all five windows.
enum class ReportCommand {
    CreateData,
    OpenData,
    SaveDataAs,
    Print,
    Close,
    Main,
    NewItem,
    EditItem,
    DeleteItem,
    MainDCJournal,
    SyntReport,
    ScrollReport,
    AnalitReport,
    SyntCorresp,
    Period,
    PlanCount,
    AnalitPlanCount,
    Calculator,
    Memo,
    Archive,
    Contents,
    About,
    Count
};

// The menu bar of a report window, built from one table of items; each window gives only the names and
// the caption in which the five differ. An item does something only once a command is wired to it and
// stays disabled until then, so a command built later is one wire() in the program's wiring.
class ReportMenu : public QObject {
    Q_OBJECT
public:
    // The defaults are those of most of the five windows.
    struct Names {
        const char* print = "N5";
        const char* scrollReport = "N1";
        const char* syntCorresp = "mmSyntCorresp";
        const char* memo = "mmMemo";
        const char* contents = "mmContents";
        QString sheetCaption = QStringLiteral("Оборотно-сальдовая ведомость"); // two windows: with two blanks
        bool separatorBeforeArchive = true;
    };

    ReportMenu(QMenuBar* bar, const Names& names);

    QAction* action(ReportCommand command) const { return m_actions[size_t(command)]; }
    // Connects the command and enables its item.
    void wire(ReportCommand command, std::function<void()> run);
    bool isWired(ReportCommand command) const;

    // The six menus, by their names: mmFile, mmItem, mmReport, N2, N3, mmHelp.
    QMenu* menu(int index) const { return m_menus[size_t(index)]; }
    static constexpr int kMenuCount = 6;

private:
    std::array<QAction*, size_t(ReportCommand::Count)> m_actions{};
    std::array<bool, size_t(ReportCommand::Count)> m_wired{};
    std::array<QMenu*, kMenuCount> m_menus{};
};
