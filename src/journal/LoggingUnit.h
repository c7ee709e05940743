#pragma once

#include "ledger/RegistryUnit.h"

#include <QFutureWatcher>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;
class UserDialogs;

// The start-up window: shows the loading steps, then takes the operator's name or the administrator
// password.
class TfmLogging : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameLength = 15;

    TfmLogging(Session& session, QWidget* parent = nullptr);
    ~TfmLogging() override;

    // Reads the settings for the administrator password verifier; returns what ReadParams found.
    tarvel::ReadParamsOutcome FormCreate(const tarvel::InitialPasswordSource& initialPassword);

    // Shows the window for the loading steps: input disabled.
    void showLoading();
    // Puts a step text into the edit and paints it at once.
    void showStep(const QString& text);
    // Loading is over: the edit takes the name.
    void startNameEntry();

    bool loginCompleted() const { return m_loginCompleted; }
    bool verifying() const { return m_verifying; }

signals:
    void stepShown(const QString& text);
    // The typed text was the administrator password; the window is hidden.
    void adminPasswordEntered();
    // OperatorName is set; the main window is to be shown.
    void operatorLoggedIn();
    // Closed before a name was accepted.
    void programEndRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bbOkClick();
    void BitBtn2Click();
    void passwordChecked();
    void setInputEnabled(bool enabled);
    void showEcho();

    Session& m_session;
    bool m_loginCompleted = false;
    bool m_verifying = false;
    QString m_typed;
    QFutureWatcher<bool> m_check;

    QLabel* lbCaption;
    QLineEdit* edLogging;
    QCheckBox* cbHide;
    QPushButton* bbOk;
    QPushButton* BitBtn2;
};
