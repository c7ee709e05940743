#pragma once

#include <QObject>
#include <QSet>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The main window's menu bar and the pop-up menu of its journal table. An item runs a command only
// once a window has wired one to it; until then it stays disabled, whatever enables it.
class MainMenu : public QObject {
    Q_OBJECT
public:
    MainMenu(QMenuBar* bar, QWidget* popupOwner);

    // Connects the command, marks the item as wired and enables it.
    void wire(QAction* item, std::function<void()> command);
    bool isWired(QAction* item) const { return m_wired.contains(item); }
    // Enables a wired item; an item without its command stays disabled.
    void setCommandEnabled(QAction* item, bool enabled);
    // The administrator's submenu and the password item.
    void showAdminItems();

    QMenu* mmFile;
    QAction* mmCreateData;
    QAction* mmOpenData;
    QAction* mmSaveDataAs;
    QAction* mmPrint;
    QAction* mmClose;

    QMenu* mmItem;
    QAction* mmMain;
    QAction* mmNewItem;
    QAction* mmEditItem;
    QAction* mmDeleteItem;

    QMenu* mmReport;
    QAction* mmMainDCJournal;
    QAction* mmSyntReport;
    QAction* mmScrollReport;
    QAction* mmAnalitReport;
    QAction* mmSyntCorresp;

    QMenu* mmSetup;
    QAction* mmPeriod;
    QAction* mmPlanCount;
    QAction* mmAnalitPlanCount;

    QMenu* mmService;
    QAction* mmCalculator;
    QAction* N7;
    QAction* mmArchive;
    QMenu* mmData;
    QAction* mmDeletedItems;
    QAction* mmClearData;
    QAction* mmClosePeriod;
    QAction* mmDirectAccess;
    QAction* mmPassword;

    QMenu* mmHelp;
    QAction* mmHelpContents;
    QAction* mmAbout;

    QMenu* PopupMenu1;
    QAction* ppmNew;
    QAction* ppmEdit;
    QAction* ppmDelete;

private:
    QSet<QAction*> m_wired;
};
