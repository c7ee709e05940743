/*
 * Applies one set of view, header and clipboard settings to a table view; it keeps no state and
 * sets neither a model nor the column widths.
 */
#include "StringGrid.h"

#include "GridClipboard.h"

#include <QHeaderView>
#include <QTableView>

void setUpStringGrid(QTableView* grid) {
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView* rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Read once from the grid's font: a text height of 16 gives rows of 22 pixels, and a font set
    // later does not change them.
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    rows->hide();

    QHeaderView* columns = grid->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    // A click on a header only sizes its column; it selects no whole column.
    columns->setSectionsClickable(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this the style's own minimum would stop the user from making a column narrower.
    columns->setMinimumSectionSize(1);
    QPalette headerPalette = columns->palette();
    headerPalette.setColor(QPalette::Button, headerPalette.color(QPalette::Base));
    columns->setPalette(headerPalette);

    GridClipboard::install(grid);
}
