#pragma once

class QTableView;

// What every table of the program shares: one fixed header row in the window colour with column
// widths the user can drag, grid lines, read-only cells, a range selection that Ctrl+C copies, no line
// wrapping, a vertical scroll bar that is always there (the room of the columns does not change with the
// number of rows) and one row height known without looking at any row, so the end of a long table is at
// hand.
void setUpStringGrid(QTableView* grid);
