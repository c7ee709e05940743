#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class PrintCanvas;

// One step of the centred title lines above a printed table. The title is a short script over the
// canvas: fonts are set, texts written centred at the current height, and the height moved on by a
// number of text heights measured in the font set at that moment.
struct PrintTitleStep {
    enum Kind { Font, Italic, Centred, Advance };
    Kind kind = Font;
    QFont font;      // Font
    QString text;    // Centred: the text; Advance: the text whose height is the step
    int times = 1;   // Advance
    int divisor = 1; // Centred: within the first 1/divisor of the page width

    static PrintTitleStep setFont(const QFont& font) { return {Font, font, {}, 1, 1}; }
    static PrintTitleStep italic() { return {Italic, {}, {}, 1, 1}; }
    static PrintTitleStep centred(const QString& text, int divisor = 1) { return {Centred, {}, text, 1, divisor}; }
    static PrintTitleStep advance(int times, const QString& measure) { return {Advance, {}, measure, times, 1}; }
};

// Everything one printout needs, taken from a window (or laid out as the window would lay it out).
// Screen widths are in screen pixels; cells are addressed as (column, row), row 0 the grid's header.
struct PrintJob {
    // The screen width the page width stands for: the grid's outer width, or the list window's width.
    int sourceWidth = 0;
    QList<PrintTitleStep> title;

    std::function<QString(int column, int row)> cell;
    int rowCount = 0; // rows 0 .. rowCount - 1 are printed
    // Grid: the screen width of every column; columns 0 .. printedColumns - 1 are printed.
    QList<int> columnWidths;
    int printedColumns = 0;

    // A list prints one box per line, a third of the page wide, instead of the grid's columns.
    bool list = false;

    // The measures: the first character of letterText sets the text's indent (and, in a grid, the box's
    // half height); rowStepText the row step; pageNumberText the page number's distance below the rows.
    QString letterText;
    QString rowStepText;
    QString pageNumberText;

    // Only the header row ruled thick (the journal), or every row thin.
    bool thickHeader = false;

    // The font of the rows (the grid's), set smaller where the table would not fit the page otherwise.
    QFont font;
    // Columns of amounts: their texts stand flush right in their boxes, so that the digits line up.
    QList<int> rightAligned;
    // Columns of free text (comments, operators, document numbers), in the order they give up room. Every
    // other column is at least as wide on paper as its widest text, and takes the room from these; a text
    // too long for its box is shortened and ends with "…".
    QList<int> shortened;

    // A heading row printed once between the title and row 0, with widths of its own and no page test
    // (the grouped heading above the turnover-balance sheet).
    QStringList headingTexts;
    QList<int> headingWidths;
    // How many of the table's columns each heading box stands over; when given, a heading box is as wide
    // as its columns on paper, whatever room they took.
    QList<int> headingSpans;
};

// The numbers fixed for one printout; "/" truncates.
struct PrintMetrics {
    int margin = 0; // M = (PW / 100) * 5
    int top = 0;    // T = (PH / 100) * 3
    int scale = 0;  // S = ((PW - M) * 10) / source width, in tenths
    int limit = 0;  // a page is full when a row position passes PH - 2 * T

    static PrintMetrics of(int pageWidth, int pageHeight, int sourceWidth);
};

// The table on the canvas, page after page: title, rows of ruled boxes, "Страница N" under the rows of
// every full page and, when pages were broken, on the last page at the height of the one before.
// The grid's screen widths are mapped onto the page, never beyond its right edge; every text stands
// inside its own box (see PrintJob::shortened). A source width of 0 or less prints nothing.
void PrintTable(PrintCanvas& canvas, const PrintJob& job);
