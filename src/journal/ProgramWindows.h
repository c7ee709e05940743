#pragma once

#include "ledger/RegistryUnit.h"

#include <functional>
#include <memory>

class Session;
class TfmAdminLogged;
class TfmAnalitPlan;
class TfmCalendar;
class TfmDoDebCred;
class TfmMain;
class TfmPeriod;
class TfmPlanCount;
class UserDialogs;

// Every window of the program, created once at start in their fixed order (the main window's creation
// reads the settings, which the later windows need) and destroyed together at the end.
class ProgramWindows {
public:
    ProgramWindows(Session& session, UserDialogs& dialogs, tarvel::InitialPasswordSource initialPassword,
                   std::function<void()> endProgram);
    // Must be defined where the window types are complete: a unique_ptr cannot delete a type that
    // is only declared.
    ~ProgramWindows();

    TfmMain& main() { return *m_main; }
    TfmPlanCount& planCount() { return *m_planCount; }
    TfmDoDebCred& doDebCred() { return *m_doDebCred; }
    TfmPeriod& period() { return *m_period; }
    TfmAnalitPlan& analitPlan() { return *m_analitPlan; }
    TfmAdminLogged& adminLogged() { return *m_adminLogged; }
    TfmCalendar& calendar() { return *m_calendar; }

private:
    void placeWindows();
    void connectWindows();
    void connectPosting();
    void connectReferences();
    void connectPeriods();

    // The session and the dialogs are kept by reference and must outlive this object.
    Session& m_session;
    UserDialogs& m_dialogs;
    std::function<void()> m_endProgram;

    // Declared in the order of creation, so that they are destroyed in the reverse one.
    std::unique_ptr<TfmMain> m_main;
    std::unique_ptr<TfmPlanCount> m_planCount;
    std::unique_ptr<TfmDoDebCred> m_doDebCred;
    std::unique_ptr<TfmPeriod> m_period;
    std::unique_ptr<TfmAnalitPlan> m_analitPlan;
    std::unique_ptr<TfmAdminLogged> m_adminLogged;
    std::unique_ptr<TfmCalendar> m_calendar;
};
