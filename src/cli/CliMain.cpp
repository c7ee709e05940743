/*
 * Maps the first word of the command line to a handler and returns that handler's exit code. Help
 * and version requests are answered before the lookup, and the handler gets the words after the
 * name, still unparsed. A word that names no command gets a near name suggested where there is
 * one, then the general help on stderr and exit code 2.
 */
#include "CliMain.h"

#include "CliCommands.h"
#include "CliCommon.h"
#include "CommandLine.h"

#include <algorithm>

namespace tarvel::cli {

int runCommand(const QStringList& words, const std::map<QString, Command>& drawing) {
    std::map<QString, Command> commands{
        {QStringLiteral("dump"), dumpCommand},
        {QStringLiteral("check"), checkCommand},
        {QStringLiteral("journal"), journalCommand},
        {QStringLiteral("post"), postCommand},
        {QStringLiteral("import"), importCommand},
        {QStringLiteral("report"), [](const QStringList& args) { return reportCommand(args); }},
        {QStringLiteral("close"), closeCommand},
        {QStringLiteral("purge"), purgeCommand},
        {QStringLiteral("archive"), archiveCommand},
        {QStringLiteral("init"), initCommand},
        {QStringLiteral("settings"), settingsCommand},
    };
    // Comes after the built-in entries, so that a drawing command of the same name replaces the
    // one above.
    for (const auto& [name, command] : drawing)
        commands[name] = command;
    const QString first = words.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        const QList<CommandSpec>& table = commandTable();
        // commandSpec needs a name that is in the table, so the name is tested first; an unknown
        // name or further words give the general help, still with exit code 0.
        if (words.size() == 2 &&
            std::any_of(table.begin(), table.end(), [&](const CommandSpec& c) { return c.name == words.at(1); }))
            out(helpText(commandSpec(words.at(1))));
        else
            out(programHelpText());
        return Ok;
    }
    if (first == QLatin1String("--version")) {
        out(programVersionText());
        return Ok;
    }
    const auto it = commands.find(first);
    if (it == commands.end()) {
        if (!first.isEmpty()) {
            QStringList names;
            for (const CommandSpec& c : commandTable())
                names << c.name;
            const QString near = nearestName(first, names);
            err(near.isEmpty() ? QStringLiteral("Неизвестная команда %1.").arg(first)
                               : QStringLiteral("Неизвестная команда %1. Может быть, %2?").arg(first, near));
        }
        err(programHelpText());
        return Usage;
    }
    return it->second(words.mid(1));
}

} // namespace tarvel::cli
