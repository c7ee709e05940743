#pragma once

#include "ledger/RegistryUnit.h"

#include <QMainWindow>

#include <memory>

class JournalGridModel;
class MainMenu;
class PrintCommand;
struct PrintJob;
class TablePrintDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QModelIndex;
class QTableView;
class Session;
class TfmLogging;
class UserDialogs;

// The journal of operations: the postings of the reporting period and the main menu.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    TfmMain(Session& session, UserDialogs& dialogs, tarvel::InitialPasswordSource initialPassword,
            QWidget* parent = nullptr);
    ~TfmMain() override;

    // The start of the program: settings, journal and table, with the start-up window showing each
    // step, which then waits for the name.
    void FormCreate();

    void LayoutJournalGrid();
    // The status line names the database the run works in (its journal file in its data folder).
    void ShowDataFolder();
    void FillJournalGrid(bool showDeleted);
    // The empty last row current, column 0: where the table stands after it is filled anew.
    void selectEmptyRow();
    // The list was reordered under the table: the rows are rebuilt in the same view, with the posting
    // of that ID current (its row is read before the reorder, since the rows follow list positions).
    void refillKeepingPosting(const QString& id);
    // Brings the window forward with the posting's row selected; an ID not shown changes nothing.
    void ShowJournalRow(const QString& id);
    // "период с ... по ..." from the reporting period.
    void ShowReportPeriod();
    // Shown maximised; where no window manager maximises it, it still covers the screen.
    void showJournal();
    // The main window's share of the administrator login.
    void AdminLoggedIn();
    // Reloads the live records of the working period into the list (retry question when busy).
    void LoadLiveJournal();
    // A first start that finds no database in its data folder: the training base or an empty one.
    void offerTrainingDatabase();
    // The register view: the marked records of the period, the posting, archive and "База" commands off.
    void ShowDeletedRecords();

    TfmLogging& logging() { return *m_logging; }
    MainMenu& menu() { return *m_menu; }
    JournalGridModel& journalModel() { return *m_model; }
    QTableView* journalGrid() const { return sgJournal; }
    // PrintDialog1 of "Печать", made when first needed.
    TablePrintDialog* printDialog();
    // What "Печать" prints: the table as it stands, without its empty last row.
    PrintJob printJob() const;
    // The filter of the open-database dialog.
    const QString& openDataFilter() const { return m_openDataFilter; }

signals:
    void programEndRequested();
    // The hooks of windows built elsewhere; unconnected they do nothing.
    void periodWindowRequested();
    void planCountRequested(const QString& account);
    void analitPlanRequested(const QString& code);
    void editPostingRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool gridKey(const QKeyEvent* key);
    void fitLastRow();
    void buildPanel();
    void buildGrid();
    void wireCommands();
    void showReadNotice(const QString& notice);
    void FormShow();
    void sgJournalDblClick(const QModelIndex& index);
    void mmMainClick();
    void mmPrintClick();

    Session& m_session;
    UserDialogs& m_dialogs;
    tarvel::InitialPasswordSource m_initialPassword;
    bool m_noticeShown = false;
    QString m_openDataFilter;

    std::unique_ptr<TfmLogging> m_logging;
    std::unique_ptr<PrintCommand> m_print;
    MainMenu* m_menu;
    JournalGridModel* m_model;
    QFrame* Panel1;
    QLabel* lbCaption;
    QLabel* lbPeriod;
    QLabel* lbDataDir;
    int m_tallRow = -1; // the grid row fitLastRow made taller
    QTableView* sgJournal;
};
