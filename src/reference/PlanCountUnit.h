#pragma once

#include "reference/PickTargets.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QEventLoop;
class QLineEdit;
class QListWidget;
class QMenu;
class Session;
class TfmCorrectPlanCount;
class UserDialogs;

// The chart of accounts: a list with a search field, the add and change dialog, and the picker that
// writes a chosen account number into an edit of another window.
class TfmPlanCount : public QMainWindow {
    Q_OBJECT
public:
    TfmPlanCount(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TfmPlanCount() override;

    // Other windows register the edits that wait for a pick under their PickTarget values.
    PickTargets& pickTargets() { return m_targets; }

    // Shows the window, not modally, and brings it forward.
    void showList();
    // Shows the window, selects the line of the account (none when there is no such line) and brings
    // it forward.
    void showAccount(const QString& number);
    // Shows the window modally; returns when it is closed, by a pick or otherwise.
    void showModal();
    // Opens the add dialog with the number filled in and the focus in the description.
    void addAccount(const QString& number);

    // The selected line of the list (-1 when none); also -1 when the list box no longer matches the
    // chart in memory.
    int selectedLine();
    void selectLine(int index);
    // Shows the chart in memory again; call it after changing Session::PlanCountList elsewhere.
    void listChanged(); // leaves no line selected

    // Printing: enables the print items and runs the function on them.
    void setPrintHandler(std::function<void()> print);

    TfmCorrectPlanCount* correctDialog() const { return m_correct; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void edSearchChange(const QString& text);
    void lbPlanCountDblClick();
    void mmAddClick();
    void mmEditClick();
    void mmDeleteClick();
    void fillList(int selectRow);
    void buildMenus();

    Session& m_session;
    UserDialogs& m_dialogs;
    PickTargets m_targets;
    QListWidget* lbPlanCount = nullptr;
    QLineEdit* edSearch = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mmAdd = nullptr;
    QAction* mmEdit = nullptr;
    QAction* mmDelete = nullptr;
    QAction* mmPrint = nullptr;
    QAction* ppmPrint = nullptr;
    std::function<void()> m_print;
    TfmCorrectPlanCount* m_correct = nullptr;
    QPointer<QEventLoop> m_modalLoop;
    bool m_keepPickTarget = false;
};
