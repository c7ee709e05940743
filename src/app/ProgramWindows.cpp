/*
 * Creates the program's windows around one session and one set of dialogs, and joins them so that
 * a command or signal from one acts on another. The constructor builds every window first, then
 * places and connects them, because the connections hold plain pointers to windows owned here.
 * Menu commands go from the main window's menu to the window that carries them out; changes come
 * back as signals, or through the database commands' host, and make the main window reload or
 * refill its journal grid. A reload comes before the refill that shows it. Windows that can be
 * opened from several places get their owner set anew at each opening.
 */
#include "ProgramWindows.h"

#include "auxiliary/About.h"
#include "auxiliary/AuxiliaryCommands.h"
#include "auxiliary/HelpContexts.h"
#include "auxiliary/MemoUnit.h"
#include "journal/AdminLoggedUnit.h"
#include "journal/CalendarUnit.h"
#include "journal/DebCredUnit.h"
#include "journal/JournalGridModel.h"
#include "journal/LoggingUnit.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "ledger/Session.h"
#include "maintenance/ClosedPeriodNumDocUnit.h"
#include "maintenance/DatabaseCommands.h"
#include "maintenance/DirectAccess.h"
#include "maintenance/PasswordChangeUnit.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/CorrectAnalitPlanUnit.h"
#include "reference/CorrectPlanCountUnit.h"
#include "reference/PlanCountUnit.h"
#include "reports/AnalitPlanItemUnit.h"
#include "reports/AnalitReportUnit.h"
#include "reports/CorReportUnit.h"
#include "reports/DCReportUnit.h"
#include "reports/PlanItemUnit.h"
#include "reports/ReportUnit.h"
#include "reports/SCorrespUnit.h"
#include "reports/ScrollReportUnit.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QCoreApplication>
#include <QTableView>

namespace {

// The journal window as the database commands see it.
class JournalWindowHost : public DatabaseCommandsHost {
public:
    // Keeps references to both windows, so the host must not be used after either of them is gone.
    JournalWindowHost(TfmMain& main, TfmPeriod& period) : m_main(main), m_period(period) {}

    // With keepPosting the grid stays on the posting it was on; otherwise it is filled and laid
    // out afresh.
    void journalChanged(bool keepPosting) override {
        if (keepPosting) {
            const QTableView* grid = m_main.journalGrid();
            // The ID has to be read before the reload, which lets go of the rows that the current
            // index points into. The ID finds the posting again even if its row number has
            // changed.
            const QString current = m_main.journalModel().cellText(grid->currentIndex().row(), JournalGridModel::ColID);
            m_main.LoadLiveJournal();
            m_main.refillKeepingPosting(current);
            return;
        }
        m_main.LoadLiveJournal();
        m_main.FillJournalGrid(false);
        m_main.LayoutJournalGrid();
    }

    // Refreshes the display of the folder and nothing else; reading the journal again is left to
    // journalChanged.
    void dataFolderChanged() override { m_main.ShowDataFolder(); }

    void choosePeriodEnd() override {
        // Shown modally with the start fixed; a showing of its own must end first.
        if (m_period.isVisible())
            m_period.hide();
        // The lock must be in place before exec, which returns only when the window is closed. It
        // is then lifted, because the same window object also serves the ordinary period command,
        // where the start may be changed.
        m_period.setStartLocked(true);
        m_period.exec();
        m_period.setStartLocked(false);
    }

    void showDeletedRecords() override {
        m_main.ShowDeletedRecords();
        MainMenu& m = m_main.menu();
        // mmMain is enabled first and the seven commands below are then switched off one by one.
        // Nothing in this class switches them on again.
        m.setCommandEnabled(m.mmMain, true);
        for (QAction* a : {m.mmMainDCJournal, m.mmSyntReport, m.mmAnalitReport, m.mmSyntCorresp, m.mmOpenData,
                           m.mmCreateData, m.mmSaveDataAs})
            a->setEnabled(false);
    }

private:
    TfmMain& m_main;
    TfmPeriod& m_period;
};

} // namespace

namespace {

// Shown and in front: the posting window stays on top, so what it opens must be raised above it.
void bringForward(QWidget* window) {
    // For a window that is already visible show changes nothing, so raise brings it to the top and
    // activateWindow asks for the keyboard focus.
    window->show();
    window->raise();
    window->activateWindow();
}

// A window opened from the posting window belongs to it; opened from elsewhere it belongs to its parent
// widget again, or to nothing.
void belongTo(QWidget* window, QWidget* owner) {
    // A hidden owner counts as none. If the window has no parent widget either, owner ends up null
    // and the window belongs to nothing.
    if (!owner || !owner->isVisible())
        owner = window->parentWidget();
    // The same window object is opened from different places, so the owner is set on each opening
    // and replaces the one left by the last.
    setTransientOwner(window, owner);
}

} // namespace

ProgramWindows::ProgramWindows(Session& session, UserDialogs& dialogs, tarvel::InitialPasswordSource initialPassword,
                               std::function<void()> endProgram)
    : m_session(session), m_dialogs(dialogs), m_endProgram(std::move(endProgram)) {
    // initialPassword is moved into the main window and is empty of use here afterwards.
    m_main = std::make_unique<TfmMain>(m_session, m_dialogs, std::move(initialPassword));
    // Runs before connectWindows, so a signal emitted during this call reaches none of the
    // handlers connected below.
    m_main->FormCreate();
    m_planCount = std::make_unique<TfmPlanCount>(m_session, m_dialogs);
    m_doDebCred = std::make_unique<TfmDoDebCred>(m_session, m_dialogs);
    m_report = std::make_unique<TfmReport>(m_session, m_dialogs);
    m_period = std::make_unique<TfmPeriod>(m_session, m_dialogs);
    m_planItem = std::make_unique<TfmPlanItem>(m_session, m_dialogs);
    m_analitReport = std::make_unique<TfmAnalitReport>(m_session, m_dialogs);
    m_analitPlanItem = std::make_unique<TfmAnalitPlanItem>(m_session, m_dialogs);
    m_analitPlan = std::make_unique<TfmAnalitPlan>(m_session, m_dialogs);
    m_dcReport = std::make_unique<TfmDCReport>(m_session, m_dialogs);
    m_adminLogged = std::make_unique<TfmAdminLogged>(m_session);
    m_passwordChange = std::make_unique<TfmPasswordChange>(m_session, m_dialogs);
    m_memo = std::make_unique<TfmMemo>();
    m_directAccess = std::make_unique<TfmDirectAccess>(m_session, m_dialogs);
    m_sCorresp = std::make_unique<TfmSCorresp>(m_session, m_dialogs);
    m_closedPeriodNumDoc = std::make_unique<TfmClosedPeriodNumDoc>();
    m_corReport = std::make_unique<TfmCorReport>(m_session, m_dialogs);
    m_calendar = std::make_unique<TfmCalendar>(m_session);
    m_about = std::make_unique<TAboutBox>(m_session);
    m_scrollReport = std::make_unique<TfmScrollReport>(m_session, m_dialogs);
    // Takes the memo and about windows by dereferencing their pointers, so both must have been
    // created by now.
    m_auxiliary =
        std::make_unique<AuxiliaryCommands>(*m_memo, *m_about, QCoreApplication::applicationDirPath(), &m_dialogs);

    // These come last because they read the raw pointers of the windows; one created later would
    // be passed on as null.
    placeWindows();
    connectWindows();
}

// Defined here, where the included headers make the window classes complete, as unique_ptr needs a
// complete type to delete its object.
ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::placeWindows() {
    // The posting window and the two reference windows it opens side by side, each at its own place: a
    // picker does not cover the edit it fills, nor the other picker.
    placeInRow({m_doDebCred.get(), m_planCount.get(), m_analitPlan.get()});
}

// Joins the login steps and the end of the program itself, then leaves each group of windows to a
// method of its own.
void ProgramWindows::connectWindows() {
    TfmMain* main = m_main.get();
    TfmLogging* logging = &m_main->logging();
    TfmAdminLogged* admin = m_adminLogged.get();
    // The callback may have been given empty, and calling an empty std::function throws, hence the
    // test.
    const auto end = [this] {
        if (m_endProgram)
            m_endProgram();
    };

    // An operator goes straight from the login window to the journal. An administrator takes one
    // step more: the password entered there opens the administrator's window, and its own signal
    // then lets the main window proceed.
    QObject::connect(logging, &TfmLogging::operatorLoggedIn, main, &TfmMain::showJournal);
    QObject::connect(logging, &TfmLogging::adminPasswordEntered, admin, &TfmAdminLogged::showForName);
    QObject::connect(admin, &TfmAdminLogged::adminLoggedIn, main, &TfmMain::AdminLoggedIn);

    // The end can be asked for from the login, administrator or main window, and all three
    // requests run the same callback.
    QObject::connect(logging, &TfmLogging::programEndRequested, main, end);
    QObject::connect(admin, &TfmAdminLogged::programEndRequested, main, end);
    QObject::connect(main, &TfmMain::programEndRequested, main, end);

    connectPosting();
    connectReferences();
    connectPeriods();
    connectReports();
    connectAuxiliary();
    connectMaintenance();
    connectEditorAndPassword();
}

// Commands run from the menu and grid to the posting window; its signals run back and decide how
// much of the journal grid is renewed.
void ProgramWindows::connectPosting() {
    TfmMain* main = m_main.get();
    TfmDoDebCred* post = m_doDebCred.get();
    MainMenu& menu = main->menu();

    // The commands act on the posting behind the journal's current row (its hidden ID cell).
    const auto selectedId = [main] {
        // Evaluated when the command is given, not when it is wired, so it names the row that is
        // current at that moment.
        return main->journalModel().cellText(main->journalGrid()->currentIndex().row(), JournalGridModel::ColID);
    };
    const auto newPosting = [post] { post->newPosting(); };
    const auto changePosting = [post, selectedId] { post->changePosting(selectedId()); };
    const auto deletePosting = [post, selectedId] { post->deletePosting(selectedId()); };
    // New, edit and delete each have two menu entries; sharing one lambda keeps the two entries of
    // a command alike.
    menu.wire(menu.ppmNew, newPosting);
    menu.wire(menu.mmNewItem, newPosting);
    menu.wire(menu.ppmEdit, changePosting);
    menu.wire(menu.mmEditItem, changePosting);
    menu.wire(menu.ppmDelete, deletePosting);
    menu.wire(menu.mmDeleteItem, deletePosting);
    // The request from the main window takes the same path as the edit commands, so the posting is
    // again found by the current row's ID.
    QObject::connect(main, &TfmMain::editPostingRequested, post, changePosting);

    QObject::connect(post, &TfmDoDebCred::journalChanged, main, [main] {
        main->FillJournalGrid(false);
        main->LayoutJournalGrid();
    });
    // Only a save lays the table out again; the columns the user widened stay so otherwise.
    QObject::connect(post, &TfmDoDebCred::postingDeleted, main, [main] {
        // The posting that was current is gone after a deletion, so the grid moves to the empty
        // row instead of a neighbour that the next command would act on.
        main->FillJournalGrid(false);
        main->selectEmptyRow();
    });
    // The signal's argument passes directly to refillKeepingPosting as the ID of the posting to
    // stay on.
    QObject::connect(post, &TfmDoDebCred::journalReordered, main, &TfmMain::refillKeepingPosting);
    // The one signal of the posting window whose handler reads the journal again; the others
    // refill the grid from the list already held.
    QObject::connect(post, &TfmDoDebCred::journalOutdated, main, [main] {
        main->LoadLiveJournal();
        main->FillJournalGrid(false);
        main->selectEmptyRow();
    });
}

void ProgramWindows::connectReferences() {
    TfmMain* main = m_main.get();
    TfmDoDebCred* post = m_doDebCred.get();
    TfmPlanCount* chart = m_planCount.get();
    TfmAnalitPlan* analit = m_analitPlan.get();
    MainMenu& menu = main->menu();

    // Where a pick goes, by PickTarget.
    chart->pickTargets().add(tarvel::PickTarget::PostingDebet, [post](const QString& number) {
        post->putAccount(tarvel::PickTarget::PostingDebet, number);
    });
    chart->pickTargets().add(tarvel::PickTarget::PostingCredit, [post](const QString& number) {
        post->putAccount(tarvel::PickTarget::PostingCredit, number);
    });
    // The chart and the counterparty window use the same PickTarget values but separate tables:
    // PostingDebet fills the debit account from the chart and the debit counterparty code from
    // here.
    analit->pickTargets().add(tarvel::PickTarget::PostingDebet,
                              [post](const QString& code) { post->putAnalit(tarvel::PickTarget::PostingDebet, code); });
    analit->pickTargets().add(tarvel::PickTarget::PostingCredit, [post](const QString& code) {
        post->putAnalit(tarvel::PickTarget::PostingCredit, code);
    });

    // The chart is modal: the focus goes to the edit once it is closed, picked or not. The counterparty
    // window is not: the edit gets the focus at once and the window stays in front until a pick.
    QObject::connect(post, &TfmDoDebCred::accountPickRequested, chart, [chart, post](tarvel::PickTarget target) {
        // The owner is set before the window is shown, since showModal does not come back until
        // the chart is closed.
        belongTo(chart, post);
        chart->showModal();
        post->focusAccount(target);
    });
    QObject::connect(post, &TfmDoDebCred::analitPickRequested, analit, [analit, post](tarvel::PickTarget target) {
        belongTo(analit, post);
        analit->showBeside();
        post->focusAnalit(target);
    });
    QObject::connect(post, &TfmDoDebCred::addAccountRequested, chart, [chart, post](const QString& number) {
        // Here the owner goes to the correction dialog, not to the chart window, whose own owner
        // is left as it was.
        belongTo(chart->correctDialog(), post);
        chart->addAccount(number);
    });
    QObject::connect(post, &TfmDoDebCred::addAnalitRequested, analit, [analit, post](const QString& code) {
        belongTo(analit->correctDialog(), post);
        analit->addAnalit(code);
    });
    // Enabled once the pick targets and request handlers are in place; an earlier request would
    // have had no one to answer it.
    post->setPickersEnabled(true);

    // Opened from the journal, the windows belong to no other window.
    QObject::connect(main, &TfmMain::planCountRequested, chart, [chart](const QString& number) {
        // Needed even though no owner is wanted: an earlier pick may have left the chart belonging
        // to the posting window. Null makes belongTo fall back to the parent widget.
        belongTo(chart, nullptr);
        chart->showAccount(number);
    });
    QObject::connect(main, &TfmMain::analitPlanRequested, analit, [analit](const QString& code) {
        belongTo(analit, nullptr);
        analit->showAnalit(code);
    });
    menu.wire(menu.mmPlanCount, [chart] {
        belongTo(chart, nullptr);
        chart->showList();
    });
    menu.wire(menu.mmAnalitPlanCount, [analit] {
        belongTo(analit, nullptr);
        analit->showList();
    });
}

void ProgramWindows::connectPeriods() {
    TfmMain* main = m_main.get();
    TfmDoDebCred* post = m_doDebCred.get();
    TfmPeriod* period = m_period.get();
    MainMenu& menu = main->menu();

    // Both windows share one calendar object, which stays owned here; they receive a plain
    // pointer.
    post->setCalendar(m_calendar.get());
    period->setCalendar(m_calendar.get());
    // The main window lets go of the grid's rows before the list is read again.
    period->setJournalLoader([main] { main->LoadLiveJournal(); });
    QObject::connect(period, &TfmPeriod::periodLabelChanged, main, [main] { main->ShowReportPeriod(); });
    // Refills the grid without reading the journal; the reading is done by the loader given to the
    // period window above.
    QObject::connect(period, &TfmPeriod::journalChanged, main, [main] {
        main->FillJournalGrid(false);
        main->selectEmptyRow();
    });

    // The menu, the main window and the posting window all open the period window through this one
    // lambda, so it comes to the front from each of them.
    const auto showPeriod = [period] { bringForward(period); };
    QObject::connect(main, &TfmMain::periodWindowRequested, period, showPeriod);
    QObject::connect(post, &TfmDoDebCred::periodWindowRequested, period, showPeriod);
    menu.wire(menu.mmPeriod, showPeriod);
}

void ProgramWindows::connectAuxiliary() {
    // Lambdas below that capture aux by reference refer to the object behind m_auxiliary, not to
    // this local name, so they stay valid after the method returns. They do need that object to
    // remain in place.
    AuxiliaryCommands& aux = *m_auxiliary;
    MainMenu& menu = m_main->menu();
    aux.attachHelpKey(m_main.get(), helpcontext::Main);
    menu.wire(menu.mmHelpContents, [this] { m_auxiliary->showContents(m_main.get()); });
    menu.wire(menu.mmCalculator, [this] { m_auxiliary->startCalculator(); });
    menu.wire(menu.N7, [this] { m_auxiliary->showMemo(); });
    menu.wire(menu.mmAbout, [this] { m_auxiliary->showAbout(); });

    aux.attach(m_planCount.get(), helpcontext::PlanCount);
    aux.attach(m_analitPlan.get(), helpcontext::AnalitPlan);
    aux.attachHelpKey(m_memo.get(), helpcontext::Memo);
    aux.attachHelpKey(m_about.get(), helpcontext::About);
    TfmDoDebCred* post = m_doDebCred.get();
    TfmPeriod* period = m_period.get();
    // The posting and period windows ask for help through a signal of their own, so they are
    // connected here instead of being given to attachHelpKey.
    QObject::connect(post, &TfmDoDebCred::helpRequested, post,
                     [&aux, post] { aux.showHelp(helpcontext::DoDebCred, post); });
    QObject::connect(period, &TfmPeriod::helpRequested, period,
                     [&aux, period] { aux.showHelp(helpcontext::Period, period); });

    // Listed by their common base ReportWindow, so that one loop gives each report window its help
    // context and the same four commands. A new report window needs a row here to get them.
    const std::pair<ReportWindow*, int> reports[] = {{m_dcReport.get(), helpcontext::DCReport},
                                                     {m_report.get(), helpcontext::Report},
                                                     {m_analitReport.get(), helpcontext::AnalitReport},
                                                     {m_corReport.get(), helpcontext::CorReport},
                                                     {m_scrollReport.get(), helpcontext::ScrollReport}};
    for (const auto& [window, context] : reports) {
        aux.attachHelpKey(window, context);
        ReportMenu& items = window->menu();
        // The pointer is copied into the lambda by name, because window is a structured binding
        // that lasts for one turn of the loop, while the command runs much later.
        items.wire(ReportCommand::Contents, [&aux, window = window] { aux.showContents(window); });
        items.wire(ReportCommand::Calculator, [&aux] { aux.startCalculator(); });
        items.wire(ReportCommand::Memo, [&aux] { aux.showMemo(); });
        items.wire(ReportCommand::About, [&aux] { aux.showAbout(); });
    }
    aux.attachHelpKey(m_planItem.get(), helpcontext::PlanItem);
    aux.attachHelpKey(m_analitPlanItem.get(), helpcontext::AnalitPlanItem);
    aux.attachHelpKey(m_sCorresp.get(), helpcontext::SCorresp);
}

void ProgramWindows::connectMaintenance() {
    // Created before the commands, which receive it by reference and call back through it to
    // reload the journal, show the folder or ask for the period's end.
    m_databaseHost = std::make_unique<JournalWindowHost>(*m_main, *m_period);
    m_databaseCommands = new DatabaseCommands(m_session, m_dialogs, *m_databaseHost, *m_closedPeriodNumDoc, *m_main,
                                              m_main->openDataFilter());
    // A copy of the pointer lets the menu lambdas hold the commands object itself rather than
    // this.
    DatabaseCommands* commands = m_databaseCommands;
    MainMenu& menu = m_main->menu();
    menu.wire(menu.mmCreateData, [commands] { commands->mmCreateDataClick(); });
    menu.wire(menu.mmOpenData, [commands] { commands->mmOpenDataClick(); });
    menu.wire(menu.mmSaveDataAs, [commands] { commands->mmSaveDataAsClick(); });
    menu.wire(menu.mmArchive, [commands] { commands->mmArchiveClick(); });
    menu.wire(menu.mmClosePeriod, [commands] { commands->mmClosePeriodClick(); });
    menu.wire(menu.mmDeletedItems, [commands] { commands->mmDeletedItemsClick(); });
    menu.wire(menu.mmClearData, [commands] { commands->mmClearDataClick(); });
    // Both reference windows are told on each signal, whichever of the two lists has changed.
    QObject::connect(m_databaseCommands, &DatabaseCommands::referenceListsChanged, m_main.get(), [this] {
        m_planCount->listChanged();
        m_analitPlan->listChanged();
    });
}

void ProgramWindows::connectEditorAndPassword() {
    MainMenu& menu = m_main->menu();
    TfmPasswordChange* password = m_passwordChange.get();
    TfmDirectAccess* editor = m_directAccess.get();
    // These two windows are simply opened from the menu; no signal of theirs is connected in this
    // method.
    menu.wire(menu.mmPassword, [password] { password->showWindow(); });
    menu.wire(menu.mmDirectAccess, [editor] { editor->showEditor(); });
}
