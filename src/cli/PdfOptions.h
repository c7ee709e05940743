#pragma once

#include "CliCommon.h"

#include "reports/ReportTables.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class Session;

// What the commands that write a PDF file are told, and which commands those are: they draw with the
// windows, in tarvel-cli-pdf, so that the other commands start without the widgets.
namespace tarvel::cli {

struct PdfOptions {
    QString output;
    // The screen width the window is laid out in; 0: as wide as the page, at 96 pixels to the inch.
    int width = 0;
    bool landscape = true;
};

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
using ReportDrawing = std::function<int(Session&, const ReportPdf&, const PdfOptions&)>;

} // namespace tarvel::cli
