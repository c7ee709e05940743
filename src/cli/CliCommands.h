#pragma once

#include "PdfOptions.h"

#include <QStringList>

// Each command takes the words after its name and returns the exit code (see CliCommon.h).
namespace tarvel::cli {

int dumpCommand(const QStringList& args);
int checkCommand(const QStringList& args);
int journalCommand(const QStringList& args);
int postCommand(const QStringList& args);
int importCommand(const QStringList& args);
// `draw` writes a report as PDF; without it --format pdf is refused.
int reportCommand(const QStringList& args, const ReportDrawing& draw = {});
int closeCommand(const QStringList& args);
int purgeCommand(const QStringList& args);
int archiveCommand(const QStringList& args);
int initCommand(const QStringList& args);
// init --training: a new database in the directory, filled with the training database.
int initTrainingDatabase(const QString& dataDir);
int settingsCommand(const QStringList& args);

} // namespace tarvel::cli
