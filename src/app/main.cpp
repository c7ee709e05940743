#include "journal/MessageBoxDialogs.h"
#include "journal/ProgramWindows.h"
#include "journal/Session.h"
#include "ledger/Money.h"
#include "ledger/RegistryUnit.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvel"));
    QApplication::setOrganizationName(QStringLiteral("Morvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Тарвел+"));
    QLocale::setDefault(tarvel::programLocale());
    // The program ends by its own rules (a login window closed, the main window closed), not when the
    // last window happens to go.
    QApplication::setQuitOnLastWindowClosed(false);

    tarvel::IniSettingsStore store(tarvel::IniSettingsStore::defaultFileName());
    Session session;
    session.Settings = &store;
    MessageBoxDialogs dialogs;

    const QString passwordFile = tarvel::initialPasswordFileName(QCoreApplication::applicationDirPath());
    bool ending = false;
    ProgramWindows windows(
        session, dialogs, [passwordFile] { return tarvel::readInitialPassword(passwordFile); },
        [&ending] {
            ending = true;
            QCoreApplication::quit();
        });
    // The start-up window may have been closed while the journal was loading, before the loop ran.
    if (ending)
        return 0;
    return app.exec();
}
