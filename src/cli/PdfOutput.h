#pragma once

#include "PdfOptions.h"

#include <QStringList>

class Session;

// Tables laid out by the program's own windows, offscreen, and printed through the same PrintTable onto
// A4 pages of a PDF file.
namespace tarvel::cli {

int reportPdf(Session& session, const ReportPdf& report, const PdfOptions& pdf);

int printJournalCommand(const QStringList& args);
int printListCommand(const QStringList& args);

} // namespace tarvel::cli
