/*
 * Picks the command named by the first word and passes it the remaining words, returning its exit
 * code. The table of commands is built anew on each call and then overlaid with the caller's
 * drawing commands, so one dispatcher serves programs with and without drawing. Help goes to
 * stdout as a success, while a missing or unknown command puts the usage on stderr.
 */
#include "CliMain.h"

#include "CliCommands.h"
#include "CliCommon.h"

namespace tarvel::cli {

namespace {

// It ends without a line break, because err adds one and the help text brings its own. The two
// print commands are listed here but run only when `drawing` supplies them.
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

int runCommand(const QStringList& words, const std::map<QString, Command>& drawing) {
    std::map<QString, Command> commands{
        {QStringLiteral("dump"), dumpCommand},
        {QStringLiteral("check"), checkCommand},
        {QStringLiteral("journal"), journalCommand},
        {QStringLiteral("post"), postCommand},
        {QStringLiteral("report"), [](const QStringList& args) { return reportCommand(args); }},
        {QStringLiteral("close"), closeCommand},
        {QStringLiteral("purge"), purgeCommand},
        {QStringLiteral("archive"), archiveCommand},
        {QStringLiteral("init"), initCommand},
        {QStringLiteral("settings"), settingsCommand},
    };
    // Done before the lookup, so that an entry such as report replaces the one above, which has no
    // way to draw.
    for (const auto& [name, command] : drawing)
        commands[name] = command;
    // Only a lone help word counts; in dump --help the word goes to dumpCommand as its argument.
    if (words == QStringList{QStringLiteral("--help")} || words == QStringList{QStringLiteral("-h")}) {
        out(kUsage + QStringLiteral("\nКоды выхода: 0 выполнено, 1 отказ (причина в stderr), 2 ошибка "
                                    "в командной строке.\nПодробнее: man tarvel-cli\n"));
        return Ok;
    }
    // With no words there is no first one to read, so the empty list goes straight to the usage
    // branch.
    const auto it = words.isEmpty() ? commands.end() : commands.find(words.first());
    if (it == commands.end()) {
        err(kUsage);
        return Usage;
    }
    return it->second(words.mid(1));
}

} // namespace tarvel::cli
