#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Session;
class TfmAnalitPlan;
class UserDialogs;

// Adds a counterparty (PickTarget 3) or changes the description of the selected one (PickTarget 4).
class TfmCorrectAnalitPlan : public QDialog {
    Q_OBJECT
public:
    TfmCorrectAnalitPlan(Session& session, UserDialogs& dialogs, TfmAnalitPlan& analitPlan);

    // Fills the fields for the current PickTarget and shows the dialog, not modally. The fields are
    // filled again when the dialog is already open, so that they always show what was asked for.
    void openFor(bool numberEnabled);
    void setNumber(const QString& number);
    void focusDescription();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    bool save();

    Session& m_session;
    UserDialogs& m_dialogs;
    TfmAnalitPlan& m_analitPlan;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edPCount = nullptr;
    QLineEdit* edPComment = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
