#include "CliCommands.h"
#include "CliCommon.h"
#include "PdfOutput.h"

#include <QApplication>

#include <functional>
#include <map>
#include <memory>

namespace {

const QString kUsage = QStringLiteral("Использование: tarvel-cli КОМАНДА ...\n"
                                      "  dump ФАЙЛ     записи файла журнала в виде TSV\n"
                                      "  check ФАЙЛ    проверка файла журнала\n"
                                      "  journal ...   журнал рабочего периода, как его загружает программа\n"
                                      "  post ...      новая проводка в журнал каталога данных\n"
                                      "  report ...    отчет за период отчетности в виде TSV, CSV или PDF\n"
                                      "  print-journal ...  журнал операций в файл PDF, как его печатает окно\n"
                                      "  print-list ...     план счетов или справочник контрагентов в файл PDF\n"
                                      "  close ...     закрытие периода\n"
                                      "  purge ...     очистка базы от удаленных и измененных проводок\n"
                                      "  archive ...   архивная копия базы данных\n"
                                      "  init КАТАЛОГ  новая пустая база данных, с --training — учебная\n"
                                      "  settings ...  настройки программы: показать и изменить");

} // namespace

int main(int argc, char* argv[]) {
    // The PDF commands lay tables out with the windows, which need the widgets: on the offscreen
    // platform, so that no window opens and no display is needed.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const bool widgets = tarvel::cli::needsWidgets(raw);
    if (widgets) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform's notes about a display it does not have are no concern of the command's user.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                tarvel::cli::err(text);
        });
    }
    const std::unique_ptr<QCoreApplication> app =
        widgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    using Command = std::function<int(const QStringList&)>;
    const std::map<QString, Command> commands{
        {QStringLiteral("dump"), tarvel::cli::dumpCommand},
        {QStringLiteral("check"), tarvel::cli::checkCommand},
        {QStringLiteral("journal"), tarvel::cli::journalCommand},
        {QStringLiteral("post"), tarvel::cli::postCommand},
        {QStringLiteral("report"), tarvel::cli::reportCommand},
        {QStringLiteral("close"), tarvel::cli::closeCommand},
        {QStringLiteral("purge"), tarvel::cli::purgeCommand},
        {QStringLiteral("archive"), tarvel::cli::archiveCommand},
        {QStringLiteral("init"), tarvel::cli::initCommand},
        {QStringLiteral("settings"), tarvel::cli::settingsCommand},
        {QStringLiteral("print-journal"), tarvel::cli::printJournalCommand},
        {QStringLiteral("print-list"), tarvel::cli::printListCommand},
    };
    const QStringList words = QCoreApplication::arguments().mid(1);
    if (words == QStringList{QStringLiteral("--help")} || words == QStringList{QStringLiteral("-h")}) {
        tarvel::cli::out(kUsage + QStringLiteral("\nКоды выхода: 0 выполнено, 1 отказ (причина в stderr), 2 ошибка "
                                                 "в командной строке.\nПодробнее: man tarvel-cli\n"));
        return tarvel::cli::Ok;
    }
    const auto it = words.isEmpty() ? commands.end() : commands.find(words.first());
    if (it == commands.end()) {
        tarvel::cli::err(kUsage);
        return tarvel::cli::Usage;
    }
    return it->second(words.mid(1));
}
