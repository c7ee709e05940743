#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace tarvel::cli {

using Command = std::function<int(const QStringList&)>;

// Runs the command the words name (--help prints the usage). `drawing` adds or replaces the commands
// that draw; tarvel-cli hands those to tarvel-cli-pdf before it gets here.
int runCommand(const QStringList& words, const std::map<QString, Command>& drawing);

} // namespace tarvel::cli
