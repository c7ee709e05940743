#pragma once

#include "ledger/RegistryUnit.h"

#include <QList>

#include <functional>
#include <memory>

class AuxiliaryCommands;
class Session;
class ReportWindow;
class TAboutBox;
class TfmAdminLogged;
class TfmAnalitPlan;
class DatabaseCommands;
class DatabaseCommandsHost;
class TfmAnalitPlanItem;
class TfmAnalitReport;
class TfmCalendar;
class TfmClosedPeriodNumDoc;
class TfmCorReport;
class TfmDCReport;
class TfmDirectAccess;
class TfmDoDebCred;
class TfmMemo;
class TfmMain;
class TfmPasswordChange;
class TfmPeriod;
class TfmPlanCount;
class TfmPlanItem;
class TfmReport;
class TfmSCorresp;
class TfmScrollReport;
class UserDialogs;

// Every window of the program, created once at start in their fixed order (the main window's creation
// reads the settings, which the later windows need) and destroyed together at the end.
class ProgramWindows {
public:
    ProgramWindows(Session& session, UserDialogs& dialogs, tarvel::InitialPasswordSource initialPassword,
                   std::function<void()> endProgram);
    ~ProgramWindows();

    TfmMain& main() { return *m_main; }
    TfmPlanCount& planCount() { return *m_planCount; }
    TfmDoDebCred& doDebCred() { return *m_doDebCred; }
    TfmPeriod& period() { return *m_period; }
    TfmAnalitPlan& analitPlan() { return *m_analitPlan; }
    TfmAdminLogged& adminLogged() { return *m_adminLogged; }
    TfmClosedPeriodNumDoc& closedPeriodNumDoc() { return *m_closedPeriodNumDoc; }
    TfmCalendar& calendar() { return *m_calendar; }
    TfmReport& report() { return *m_report; }
    TfmPlanItem& planItem() { return *m_planItem; }
    TfmAnalitReport& analitReport() { return *m_analitReport; }
    TfmAnalitPlanItem& analitPlanItem() { return *m_analitPlanItem; }
    TfmDCReport& dcReport() { return *m_dcReport; }
    TfmSCorresp& sCorresp() { return *m_sCorresp; }
    TfmCorReport& corReport() { return *m_corReport; }
    TfmScrollReport& scrollReport() { return *m_scrollReport; }
    // The five report windows, for wiring a command into all of their menus at once.
    QList<ReportWindow*> reportWindows() const;
    TfmPasswordChange& passwordChange() { return *m_passwordChange; }
    TfmMemo& memo() { return *m_memo; }
    TfmDirectAccess& directAccess() { return *m_directAccess; }
    TAboutBox& about() { return *m_about; }
    AuxiliaryCommands& auxiliary() { return *m_auxiliary; }
    DatabaseCommands& databaseCommands() { return *m_databaseCommands; }

private:
    void placeWindows();
    void connectWindows();
    void connectPosting();
    void connectReferences();
    void connectPeriods();
    void connectReports();
    void connectReportMenu(ReportWindow* window);
    void connectReportPickers();
    void connectAuxiliary();
    void connectMaintenance();
    void connectEditorAndPassword();

    Session& m_session;
    UserDialogs& m_dialogs;
    std::function<void()> m_endProgram;

    // Outlives the commands it serves, which the main window owns.
    std::unique_ptr<DatabaseCommandsHost> m_databaseHost;
    // Declared in the order of creation, so that they are destroyed in the reverse one.
    std::unique_ptr<TfmMain> m_main;
    std::unique_ptr<TfmPlanCount> m_planCount;
    std::unique_ptr<TfmDoDebCred> m_doDebCred;
    std::unique_ptr<TfmReport> m_report;
    std::unique_ptr<TfmPeriod> m_period;
    std::unique_ptr<TfmPlanItem> m_planItem;
    std::unique_ptr<TfmAnalitReport> m_analitReport;
    std::unique_ptr<TfmAnalitPlanItem> m_analitPlanItem;
    std::unique_ptr<TfmAnalitPlan> m_analitPlan;
    std::unique_ptr<TfmDCReport> m_dcReport;
    std::unique_ptr<TfmAdminLogged> m_adminLogged;
    std::unique_ptr<TfmPasswordChange> m_passwordChange;
    std::unique_ptr<TfmMemo> m_memo;
    std::unique_ptr<TfmDirectAccess> m_directAccess;
    std::unique_ptr<TfmSCorresp> m_sCorresp;
    std::unique_ptr<TfmClosedPeriodNumDoc> m_closedPeriodNumDoc;
    std::unique_ptr<TfmCorReport> m_corReport;
    std::unique_ptr<TfmCalendar> m_calendar;
    std::unique_ptr<TAboutBox> m_about;
    std::unique_ptr<TfmScrollReport> m_scrollReport;
    std::unique_ptr<AuxiliaryCommands> m_auxiliary;
    DatabaseCommands* m_databaseCommands = nullptr; // owned by the main window
};
