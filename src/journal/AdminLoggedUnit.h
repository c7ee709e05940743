#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class Session;

// Asks the administrator, after the password, for the name that goes into the journal.
class TfmAdminLogged : public QWidget {
    Q_OBJECT
public:
    explicit TfmAdminLogged(Session& session, QWidget* parent = nullptr);

    // Shows the window centred, with an empty edit holding the focus.
    void showForName();

signals:
    // AdminMode and OperatorName are set; the main window is to be shown for the administrator.
    void adminLoggedIn();
    // Closed before a name was accepted.
    void programEndRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bbOKClick();
    void bbExitClick();

    Session& m_session;
    bool m_adminNameGiven = false;

    QLineEdit* edLogging;
    QPushButton* bbOK;
    QPushButton* bbExit;
};
