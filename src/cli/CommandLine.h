#pragma once

#include "CliCommon.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The declared options of every command and the one parser that reads them: the usage, the help, the
// usage errors and the defaults taken from the settings all come from the same table.
namespace tarvel::cli {

struct OptionSpec {
    enum Need {
        Optional,
        Required,
        // Required unless the settings of this user hold it (--data, --work, --report).
        FromSettings,
        // Taken from the settings when they hold it, else left out.
        SettingsIfStored,
    };
    QString name;        // without the dashes
    int values = 0;      // 0: a flag; 1 or 2 values
    QString placeholder; // "КАТАЛОГ", "С ПО"; for allowed values "0|1|2"
    QString help;
    Need need = Optional;
    QStringList allowed; // empty: any value
    QString invalidText; // for a value not allowed, %1 the value; empty: a general text
};

struct CommandSpec {
    QString name;
    QString arguments; // the words after the name, as the usage shows them: "ФАЙЛ", "ВИД ..."
    QString summary;   // one line of tarvel-cli --help
    QList<OptionSpec> options;
    QString details; // further lines of COMMAND --help
    int minWords = 0;
    int maxWords = 0; // -1: the command counts its words itself
    const OptionSpec* option(const QString& name) const;
};

// Every command of tarvel-cli and tarvel-cli-pdf, in the order of tarvel-cli --help.
const QList<CommandSpec>& commandTable();
// The command of that name; it must be in the table.
const CommandSpec& commandSpec(const QString& name);

QString programVersionText();
// tarvel-cli --help
QString programHelpText();
// The usage line(s) of a command: "Использование: tarvel-cli NAME ARGUMENTS [OPTIONS]".
QString usageText(const CommandSpec& command);
// COMMAND --help
QString helpText(const CommandSpec& command);

// The nearest of `names` to a mistyped `word`, or empty when none is near enough to be meant.
QString nearestName(const QString& word, const QStringList& names);

// Reads the words after the command's name into `options`: --name value and --name=value, "--" ends the
// options, each option at most once, a value never an option name, allowed values checked, the options
// of the settings filled in from them (and said so on stderr), the required ones present and the number
// of words. Returns nothing when the command is to run; otherwise its exit code: Ok after --help was
// printed, Usage after the error and the usage were told.
std::optional<int> readCommandLine(const CommandSpec& command, const QStringList& words, Options* options);
// A usage error of the command found after its words were read: the text, the usage; Usage.
int usageError(const CommandSpec& command, const QString& text);

} // namespace tarvel::cli
