#pragma once

#include "maintenance/RecordFile.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Session;
class UserDialogs;

// "Прямой доступ к файлу базы данных": the journal file record by record, in file order, every field
// editable, written back in place. The repair tool of the ledger: no rule of normal work applies. It holds
// the journal's lock from showing to closing, and stays on top, not modal.
class TfmDirectAccess : public QWidget {
    Q_OBJECT
public:
    TfmDirectAccess(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    // The menu's showing: the file is opened and the first record shown, or the reason there is none.
    void showEditor();

    // 0-based position of the record shown; -1 when none is.
    qint64 current() const { return m_shown ? m_current : -1; }
    bool holdsJournal() const { return m_file.isOpen(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void bbNextClick();
    void bbPrevClick();
    void bbSaveClick();
    void meDataChange();
    void ShowRecord(const TJournalRecord& record, qint64 position);
    // Throws tarvel::Error (a conversion error, or a number or sum that does not fit) with the user's text.
    TJournalRecord ReadRecordFields() const;
    void showNoRecord(const QString& why);
    bool readAt(qint64 position);

    Session& m_session;
    UserDialogs& m_dialogs;
    RecordFile m_file;
    qint64 m_current = 0;
    bool m_shown = false;
    bool m_saved = false;

    QLineEdit* meData;
    QLabel* Label12;
    QLineEdit* edNumDoc;
    QLineEdit* edDebet;
    QLineEdit* edCredit;
    QLineEdit* edAnalitDebet;
    QLineEdit* edAnalitCredit;
    QLineEdit* edSum;
    QLineEdit* edComment;
    QLineEdit* edUser;
    QLineEdit* edID;
    QComboBox* cbIfDel;
    QLabel* lbCurPos;
    QPushButton* bbPrev;
    QPushButton* bbSave;
    QPushButton* bbNext;
};
