#pragma once

#include "reference/ReferenceListWindow.h"

class TfmCorrectAnalitPlan;

// The counterparty list. It is always shown non-modally, and closing it leaves a waiting pick waiting.
class TfmAnalitPlan : public ReferenceListWindow {
    Q_OBJECT
public:
    TfmAnalitPlan(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TfmAnalitPlan() override;

    // Shows the window, selects the line of the code (none when there is no such line) and brings it
    // forward.
    void showAnalit(const QString& code) { showLine(code); }
    // Opens the add dialog with the code filled in and the focus in the description.
    void addAnalit(const QString& code) { addLine(code); }

    TfmCorrectAnalitPlan* correctDialog() const { return m_correct; }

private:
    TfmCorrectAnalitPlan* m_correct = nullptr;
};
