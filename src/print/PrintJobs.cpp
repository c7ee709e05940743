/*
 * Turns a window's grid or list and its labels into a PrintJob, which PrintTable later draws;
 * nothing is measured here. Both grid builders start from gridJob and override what differs. The
 * title is a list of steps run in order, so a font step governs the texts and advances after it,
 * and the last one leaves the font for the rows.
 */
#include "PrintJobs.h"

#include <algorithm>

namespace {

using Step = PrintTitleStep;

// Calls grid.cell at once, so it must be set. Only the first character of letterText counts, for
// padding and box height.
PrintJob gridJob(const PrintGrid& grid) {
    PrintJob job;
    job.sourceWidth = grid.outerWidth;
    job.cell = grid.cell;
    job.rowCount = grid.rowCount;
    job.columnWidths = grid.columnWidths;
    job.printedColumns = int(grid.columnWidths.size());
    job.letterText = grid.cell(0, 0);
    job.rowStepText = grid.cell(0, 0);
    job.pageNumberText = grid.cell(1, 0);
    job.font = grid.font;
    job.rightAligned = grid.rightAligned;
    return job;
}

// The free texts of the listings (statement, card, correspondence): the comment, then the document.
const QList<int> kListingShortened = {9, 1};
// The journal's: the comment, the operator, the document (JournalGridModel's columns).
const QList<int> kJournalShortened = {5, 8, 1};

// The heading in the period's font, then the period in the grid's font, then three rows of space.
QList<Step> shortTitle(const PrintGrid& grid, const PrintLabels& labels, const QString& spaceMeasure) {
    return {Step::setFont(labels.periodFont), Step::centred(labels.caption), Step::setFont(grid.font),
            Step::advance(2, labels.period),  Step::centred(labels.period),  Step::advance(3, spaceMeasure)};
}

} // namespace

PrintJob ReportPrintJob(ReportPrintKind kind, const PrintGrid& grid, const PrintLabels& labels,
                        const QStringList& headingTexts, const QList<int>& headingWidths) {
    PrintJob job = gridJob(grid);
    if (kind == ReportPrintKind::TurnoverBalanceSheet) {
        job.title = shortTitle(grid, labels, grid.cell(1, 0));
        job.letterText = grid.cell(0, 1);
        job.rowStepText = grid.cell(1, 0);
        job.headingTexts = headingTexts;
        // Used only without spans. With four headings each box sums its fitted columns instead:
        // columns of 50, 80 and 70 give boxes of 50 and 150.
        job.headingWidths = headingWidths;
        // The account, then the debit and credit pairs of the three groups.
        if (headingTexts.size() == 4)
            job.headingSpans = {1, 2, 2, 2};
        return job;
    }
    // The statement, the card and the correspondence report never print their ID column.
    if (kind != ReportPrintKind::TurnoverByAccount) {
        // Columns print from the left, so a lower count drops the last one.
        job.printedColumns = std::max(0, job.printedColumns - 1);
        job.shortened = kListingShortened;
    }

    job.title = {Step::setFont(labels.periodFont),
                 Step::centred(labels.caption),
                 Step::advance(1, labels.period),
                 Step::setFont(grid.font),
                 Step::italic(),
                 Step::centred(labels.comment)};
    if (kind == ReportPrintKind::Correspondence)
        job.title << Step::advance(1, labels.period) << Step::setFont(grid.font) << Step::centred(labels.corrDest)
                  << Step::advance(1, labels.period) << Step::italic() << Step::centred(labels.commentDest);
    // Setting the font again ends the italic before the next texts are measured.
    job.title << Step::setFont(grid.font) << Step::advance(2, labels.period) << Step::centred(labels.period)
              << Step::advance(3, grid.cell(0, 0));
    return job;
}

PrintJob JournalPrintJob(const PrintGrid& grid, const PrintLabels& labels, bool adminMode) {
    PrintJob job = gridJob(grid);
    job.title = shortTitle(grid, labels, grid.cell(0, 0));
    // The count includes the header: 6 becomes 5, the header and four rows.
    job.rowCount = std::max(0, grid.rowCount - 1);
    // With ten columns an operator prints 0 to 7; shortened index 8 is then out of range and
    // fitting skips it.
    job.printedColumns = std::max(0, job.printedColumns - (adminMode ? 1 : 2));
    job.thickHeader = true;
    job.shortened = kJournalShortened;
    return job;
}

PrintJob ReferenceListPrintJob(const QStringList& lines, const QFont& listFont, int windowWidth, const QString& title) {
    PrintJob job;
    job.sourceWidth = windowWidth;
    // A list skips column fitting and its texts are never cut, so font and columnWidths stay
    // unset.
    job.list = true;
    const QString first = lines.value(0);
    job.title = {Step::setFont(listFont), Step::centred(title, 3), Step::advance(3, first)};
    // The lambda holds its own copy of the lines; row 0 is an ordinary line here.
    job.cell = [lines](int, int row) { return lines.value(row); };
    job.rowCount = int(lines.size());
    job.printedColumns = 1;
    job.letterText = first;
    job.rowStepText = first;
    job.pageNumberText = first;
    return job;
}
