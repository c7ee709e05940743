#include "app/ProgramWindows.h"
#include "ledger/Money.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"
#include "widgets/MessageBoxDialogs.h"
#include "widgets/QtTranslations.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installQtTranslations(app);
    // The title is the application's name, which applicationDisplayName() then returns. Set as the
    // display name, Qt would append it to every window's caption ("... — Тарвел+"), and the captions
    // are the program's own.
    QApplication::setApplicationName(QStringLiteral("Тарвел+"));
    QApplication::setOrganizationName(QStringLiteral("Morvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.morvane.Tarvel"));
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
