#pragma once

#include "reference/PickTargets.h"

#include <QMainWindow>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class Session;
class TfmCorrectAnalitPlan;
class UserDialogs;

// The counterparty list: a list with a search field, the add and change dialog, and the picker that
// writes a chosen counterparty code into an edit of another window. It is always shown non-modally.
class TfmAnalitPlan : public QMainWindow {
    Q_OBJECT
public:
    TfmAnalitPlan(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TfmAnalitPlan() override;

    // Other windows register the edits that wait for a pick under their PickTarget values.
    PickTargets& pickTargets() { return m_targets; }

    // Shows the window, not modally, and brings it forward.
    void showList();
    // Shows the window, selects the line of the code (none when there is no such line) and brings it
    // forward.
    void showAnalit(const QString& code);
    // Opens the add dialog with the code filled in and the focus in the description.
    void addAnalit(const QString& code);

    // The selected line of the list (-1 when none); also -1 when the list box no longer matches the
    // counterparty list in memory.
    int selectedLine();
    void selectLine(int index);
    // Shows the list in memory again; call it after changing Session::AnalitPlanList elsewhere.
    void listChanged(); // leaves no line selected

    // Printing: enables the print items and runs the function on them.
    void setPrintHandler(std::function<void()> print);

    TfmCorrectAnalitPlan* correctDialog() const { return m_correct; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void edSearchChange(const QString& text);
    void lbAnalitPlanDblClick();
    void mmAddClick();
    void mmEditClick();
    void mmDeleteClick();
    void fillList(int selectRow);
    void buildMenus();

    Session& m_session;
    UserDialogs& m_dialogs;
    PickTargets m_targets;
    QListWidget* lbAnalitPlan = nullptr;
    QLineEdit* edSearch = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mmAdd = nullptr;
    QAction* mmEdit = nullptr;
    QAction* mmDelete = nullptr;
    QAction* mmPrint = nullptr;
    QAction* ppmPrint = nullptr;
    std::function<void()> m_print;
    TfmCorrectAnalitPlan* m_correct = nullptr;
};
