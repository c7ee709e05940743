#pragma once

#include <QObject>

#include <functional>

class QFileDialog;
class QWidget;
class Session;
class TfmClosedPeriodNumDoc;
class UserDialogs;

// What the database commands need of the windows around them; the program's wiring gives it, so that
// this folder knows nothing of the journal window.
class DatabaseCommandsHost {
public:
    virtual ~DatabaseCommandsHost() = default;
    // The journal must be read anew for the working period and shown; keepPosting stays on the posting
    // that was current.
    virtual void journalChanged(bool keepPosting) = 0;
    // The period window, modally, with its start fixed: the user sets the end of the period to close.
    virtual void choosePeriodEnd() = 0;
    // The register of marked records takes the journal window's place.
    virtual void showDeletedRecords() = 0;
    // The run works in another data folder now, its journal unchanged (a save-as).
    virtual void dataFolderChanged() {}
};

// The main window's commands on the database as a whole: create, open, save as, archive, period
// closing, the register of marked records and the purge. The work is done by the core routines; this
// asks, shows their messages and tells the host what to bring up to date. The dialogs belong to parent.
class DatabaseCommands : public QObject {
    Q_OBJECT
public:
    DatabaseCommands(Session& session, UserDialogs& dialogs, DatabaseCommandsHost& host, TfmClosedPeriodNumDoc& numDoc,
                     QWidget& parent, const QString& openDataFilter);

    // The main window's file dialogs (not the platform's own, so that they look alike everywhere).
    QFileDialog* SaveDialog1;
    QFileDialog* OpenDialog1;

    // Shows a dialog as it was set up and gives the chosen path, or empty when it was cancelled. The
    // default runs it modally; tests put one of theirs here.
    using FileChooser = std::function<QString(QFileDialog&)>;
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

    // The menu's commands, for the wiring to connect.
    void mmCreateDataClick();
    void mmOpenDataClick();
    void mmSaveDataAsClick();
    void mmArchiveClick();
    void mmClosePeriodClick();
    void mmDeletedItemsClick();
    void mmClearDataClick();

signals:
    // The chart and the counterparty list in memory were replaced.
    void referenceListsChanged();

private:
    // The chosen path, or empty when the dialog was cancelled.
    QString chooseSave();
    QString chooseOpen();
    void closePeriod();

    Session& m_session;
    UserDialogs& m_dialogs;
    DatabaseCommandsHost& m_host;
    TfmClosedPeriodNumDoc& m_numDoc;
    FileChooser m_choose;
};
