#pragma once

#include "ledger/RegistryUnit.h"

#include <functional>
#include <memory>

class Session;
class TfmAdminLogged;
class TfmMain;
class UserDialogs;

// Every window of the program, created once at start in their fixed order (the main window's creation
// reads the settings, which the later windows need) and destroyed together at the end.
class ProgramWindows {
public:
    ProgramWindows(Session& session, UserDialogs& dialogs, tarvel::InitialPasswordSource initialPassword,
                   std::function<void()> endProgram);
    ~ProgramWindows();

    TfmMain& main() { return *m_main; }
    TfmAdminLogged& adminLogged() { return *m_adminLogged; }

private:
    void connectWindows();

    Session& m_session;
    UserDialogs& m_dialogs;
    std::function<void()> m_endProgram;

    std::unique_ptr<TfmMain> m_main;
    std::unique_ptr<TfmAdminLogged> m_adminLogged;
};
