#pragma once

#include "CliCommon.h"

#include "reports/ReportTables.h"

#include <QString>
#include <QStringList>

class Session;

// Tables laid out by the program's own windows, offscreen, and printed through the same PrintTable onto
// A4 pages of a PDF file.
namespace tarvel::cli {

struct PdfOptions {
    QString output;
    // The screen width the window is laid out in; 0: as wide as the page, at 96 pixels to the inch.
    int width = 0;
    bool landscape = true;
};

// The pdf options and their arity, for parseOptions.
QHash<QString, int> pdfOptionArity();
// --output (required), --width, --orientation; false with the reason in `error`. The wide tables of the
// journal and the reports go across the page unless told otherwise, a list down it.
bool readPdfOptions(const Options& options, PdfOptions* pdf, QString* error, bool landscape = true);

// The commands that draw need the widgets, on the offscreen platform.
bool needsWidgets(const QStringList& words);

// A report checked already; the session holds the journal, the reporting period and both lists.
struct ReportPdf {
    QString kind;
    QStringList words;
    int mode = 0;
    SideFlags flags;
};
int reportPdf(Session& session, const ReportPdf& report, const PdfOptions& pdf);

int printJournalCommand(const QStringList& args);
int printListCommand(const QStringList& args);

} // namespace tarvel::cli
