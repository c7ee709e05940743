/*
 * Creates the main window, runs its loading, then creates the administrator's login window and
 * joins them by signals. A name entered in the login window leads either straight to the journal
 * or through the administrator's window to the main one. A request to end the program from any of
 * the three goes to one callback.
 */
#include "ProgramWindows.h"

#include "AdminLoggedUnit.h"
#include "LoggingUnit.h"
#include "Main.h"
#include "Session.h"

ProgramWindows::ProgramWindows(Session& session, UserDialogs& dialogs, tarvel::InitialPasswordSource initialPassword,
                               std::function<void()> endProgram)
    : m_session(session), m_dialogs(dialogs), m_endProgram(std::move(endProgram)) {
    // One line per window, in the order of creation.
    m_main = std::make_unique<TfmMain>(m_session, m_dialogs, std::move(initialPassword));
    m_main->FormCreate();
    m_adminLogged = std::make_unique<TfmAdminLogged>(m_session);

    connectWindows();
}

// Defined here, where the window classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete.
ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::connectWindows() {
    TfmMain* main = m_main.get();
    TfmLogging* logging = &m_main->logging();
    TfmAdminLogged* admin = m_adminLogged.get();
    const auto end = [this] {
        if (m_endProgram)
            m_endProgram();
    };

    QObject::connect(logging, &TfmLogging::operatorLoggedIn, main, &TfmMain::showJournal);
    QObject::connect(logging, &TfmLogging::adminPasswordEntered, admin, &TfmAdminLogged::showForName);
    QObject::connect(admin, &TfmAdminLogged::adminLoggedIn, main, &TfmMain::AdminLoggedIn);

    QObject::connect(logging, &TfmLogging::programEndRequested, main, end);
    QObject::connect(admin, &TfmAdminLogged::programEndRequested, main, end);
    QObject::connect(main, &TfmMain::programEndRequested, main, end);
}
