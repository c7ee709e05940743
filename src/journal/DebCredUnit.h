#pragma once

#include "ledger/Session.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TfmCalendar;
class UserDialogs;

// The posting window: a new posting, or the change of one (Session::EditMode / EditedID). Created once,
// then only shown and hidden; it is not modal, so the journal stays usable beside it. A dialog for the
// keys: Enter in a field is OK, Esc is "Выход".
class TfmDoDebCred : public QDialog {
    Q_OBJECT
public:
    TfmDoDebCred(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    // The calendar is created after this window; main() hands it over.
    void setCalendar(TfmCalendar* calendar) { m_calendar = calendar; }

    // The journal's commands: "новая", "изменить" (also the double-click on "Дата"), "удалить". The id
    // is the hidden ID cell of the selected journal row.
    void newPosting();
    void changePosting(const QString& id);
    void deletePosting(const QString& id);

    // What a reference window's double-click writes back: target 1 debit, 2 credit; the edit gets the focus.
    void putAccount(tarvel::PickTarget target, const QString& number);
    void putAnalit(tarvel::PickTarget target, const QString& code);
    // The focus back in the debit (1) or credit (2) edit, the window brought forward: after the chart.
    void focusAccount(tarvel::PickTarget target);
    // The same for the counterparty edit, while the counterparty window stays open beside.
    void focusAnalit(tarvel::PickTarget target);
    // The "..." buttons of the accounts and counterparties work once their windows are connected.
    void setPickersEnabled(bool enabled);

signals:
    // A save changed JournalList: the journal grid is filled and laid out anew.
    void journalChanged();
    // A deletion was tried: the grid is filled anew, its empty last row current.
    void postingDeleted();
    // The posting to change or delete was no longer live in the file (another workstation changed,
    // deleted or closed it): the journal is to be read anew and the grid filled from it.
    void journalOutdated();
    // The change start sorted the list into another order: the grid is filled anew in that order, the
    // posting being changed current.
    void journalReordered(const QString& id);
    // The posting date lies outside the working period: the period window is to be shown, not modal.
    void periodWindowRequested();
    // A "..." button: PickTarget is set; the chart (modal) or the counterparty window is to be shown.
    void accountPickRequested(tarvel::PickTarget target);
    void analitPickRequested(tarvel::PickTarget target);
    // The number of a failed check is not in its reference list: show the add dialog with it, focus on
    // its description. PickTarget is AddLine when someone listens.
    void addAccountRequested(const QString& number);
    void addAnalitRequested(const QString& code);
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BitBtn1Click();
    void SpeedButton1Click();
    void clearFields();
    void activateAndFocus(QLineEdit* edit);
    bool accepts(QLineEdit* edit, const QString& typed) const;

    Session& m_session;
    UserDialogs& m_dialogs;
    TfmCalendar* m_calendar = nullptr;

    QLineEdit* m_data;
    QLineEdit* m_numDoc;
    QLineEdit* m_debet;
    QLineEdit* m_analitDebet;
    QLineEdit* m_credit;
    QLineEdit* m_analitCredit;
    QLineEdit* m_sum;
    QLineEdit* m_comment;
    QPushButton* m_dateButton;
    QPushButton* m_debetButton;
    QPushButton* m_analitDebetButton;
    QPushButton* m_creditButton;
    QPushButton* m_analitCreditButton;
    QPushButton* m_ok;
    QPushButton* m_exit;
};
