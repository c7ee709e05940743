#pragma once

#include "reference/ReferenceListWindow.h"

#include <QPointer>

class QEventLoop;
class TfmCorrectPlanCount;

// The chart of accounts. Unlike the counterparty list it may be shown modally, and any close of it
// ends a pick that was waiting (PickTarget back to None).
class TfmPlanCount : public ReferenceListWindow {
    Q_OBJECT
public:
    TfmPlanCount(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TfmPlanCount() override;

    // Shows the window, selects the line of the account (none when there is no such line) and brings
    // it forward.
    void showAccount(const QString& number) { showLine(number); }
    // Shows the window modally; returns when it is closed, by a pick or otherwise.
    void showModal();
    // Opens the add dialog with the number filled in and the focus in the description.
    void addAccount(const QString& number) { addLine(number); }

    TfmCorrectPlanCount* correctDialog() const { return m_correct; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void FormClose();

    TfmCorrectPlanCount* m_correct = nullptr;
    QPointer<QEventLoop> m_modalLoop;
    bool m_keepPickTarget = false;
};
