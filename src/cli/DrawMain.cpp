// tarvel-cli-pdf: every command of tarvel-cli, and those that draw with the program's windows.
#include "CliCommands.h"
#include "CliCommon.h"
#include "CliMain.h"
#include "PdfOutput.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // On the offscreen platform, so that no window opens and no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform's notes about a display it does not have are no concern of the command's user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            tarvel::cli::err(text);
    });
    const QApplication app(argc, argv);
    using namespace tarvel::cli;
    return runCommand(
        QCoreApplication::arguments().mid(1),
        {{QStringLiteral("report"), [](const QStringList& args) { return reportCommand(args, reportPdf); }},
         {QStringLiteral("print-journal"), printJournalCommand},
         {QStringLiteral("print-list"), printListCommand}});
}
