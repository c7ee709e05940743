#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class Session;
class UserDialogs;

// "Замена пароля": the administrator's new password, typed twice. Both edits show only "*" and give
// nothing to the clipboard.
class TfmPasswordChange : public QWidget {
    Q_OBJECT
public:
    TfmPasswordChange(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    // Shown, not modally, and in front.
    void showWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn1Click();

    Session& m_session;
    UserDialogs& m_dialogs;
    QLineEdit* meNewPass;
    QLineEdit* meConfirmPass;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};
