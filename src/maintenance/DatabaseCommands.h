#pragma once

#include <QObject>

#include <functional>

class QFileDialog;
class Session;
class TfmClosedPeriodNumDoc;
class TfmMain;
class TfmPeriod;
class UserDialogs;

// The main window's commands on the database as a whole: create, open, save as, archive, period
// closing, the register of marked records and the purge. The work is done by the core routines; this
// asks, shows their messages and brings the journal window up to date.
class DatabaseCommands : public QObject {
    Q_OBJECT
public:
    DatabaseCommands(Session& session, UserDialogs& dialogs, TfmMain& main, TfmPeriod& period,
                     TfmClosedPeriodNumDoc& numDoc);

    // The main window's file dialogs (not the platform's own, so that they look alike everywhere).
    QFileDialog* SaveDialog1;
    QFileDialog* OpenDialog1;

    // Shows a dialog as it was set up and gives the chosen path, or empty when it was cancelled. The
    // default runs it modally; tests put one of theirs here.
    using FileChooser = std::function<QString(QFileDialog&)>;
    void setFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }

signals:
    // The chart and the counterparty list in memory were replaced.
    void referenceListsChanged();

private:
    void mmCreateDataClick();
    void mmOpenDataClick();
    void mmSaveDataAsClick();
    void mmArchiveClick();
    void mmClosePeriodClick();
    void mmDeletedItemsClick();
    void mmClearDataClick();

    // The chosen path, or empty when the dialog was cancelled.
    QString chooseSave();
    QString chooseOpen();
    void closePeriod();
    // The journal read anew for the working period, and the table filled and laid out.
    void reloadJournal();

    Session& m_session;
    UserDialogs& m_dialogs;
    TfmMain& m_main;
    TfmPeriod& m_period;
    TfmClosedPeriodNumDoc& m_numDoc;
    FileChooser m_choose;
};
