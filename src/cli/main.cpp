#include "CliCommon.h"
#include "CliMain.h"
#include "PdfOptions.h"

#include "ledger/FileUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// The commands that draw run in tarvel-cli-pdf, beside this program in the build, under libexec when
// installed: loading the widgets would slow every other command's start several times over.
int runDrawingProgram(char* argv[]) {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("tarvel-cli-pdf");
    QString program = dir + QLatin1Char('/') + name;
    if (!QFileInfo::exists(program))
        program = dir + QStringLiteral("/" TARVEL_LIBEXEC_DIR "/") + name;
    const QByteArray path = QFile::encodeName(program);
    ::execv(path.constData(), argv);
    tarvel::cli::err(tarvel::fileutil::systemError(QStringLiteral("Не удается запустить"), program));
    return tarvel::cli::Refused;
}

} // namespace

int main(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    const QStringList words = QCoreApplication::arguments().mid(1);
    if (tarvel::cli::needsWidgets(words))
        return runDrawingProgram(argv);
    return tarvel::cli::runCommand(words, {});
}
