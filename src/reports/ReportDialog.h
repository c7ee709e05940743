#pragma once

#include "reports/ReportTables.h"

#include <QDialog>

class QCheckBox;
class QLayout;
class QLineEdit;
class QPushButton;
class Session;
class UserDialogs;

// What the three report dialogs share: a small tool window, shown without blocking, that keeps its
// contents from one use to the next; the check boxes "дебетовые" and "кредитовые", the OK and "Выход"
// buttons, and "..." buttons that ask a reference window for a number. A typed number that cannot be
// read stops the OK with the conversion error; the dialog stays open.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    // Shown, not modally, and brought forward.
    void showDialog();
    tarvel::SideFlags flags() const;

signals:
    // A "..." button set PickTarget: the reference window is to be shown, not modally.
    void accountPickRequested();
    void analitPickRequested();

protected:
    ReportDialog(Session& session, UserDialogs& dialogs, const char* objectName, const QString& caption,
                 QWidget* parent);

    // The checks and the build; a message shown means the dialog stays open.
    virtual void BitBtn1Click() = 0;
    // An edit that takes only digits and Backspace; any other key rings the bell instead.
    void acceptDigitsOnly(QLineEdit* edit);
    // The dialog's fields above the row of OK and "Выход"; the dialog takes the size of its contents.
    void setFields(QLayout* fields);
    // A "..." button.
    static QPushButton* pickButton(const char* name, QWidget* parent);
    // Runs the OK; a conversion error is shown and ends it.
    void ok();

    bool eventFilter(QObject* watched, QEvent* event) override;

    Session& m_session;
    UserDialogs& m_dialogs;
    QCheckBox* cbDebet;
    QCheckBox* cbCredit;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    QList<QLineEdit*> m_digitEdits;
};
