#pragma once

#include <QList>

class QFont;
class QFontMetricsF;
class QTableView;

// The widths of the program's columns (grids on screen, and through them the printed tables) are
// written as the layouts were drawn: in pixels of a font whose average character is 5 pixels wide
// (MS Sans Serif 8 pt at 96 dpi). A Linux font is wider, so every such width is scaled by the ratio of
// the real font's average character to 5, and a column holds the same number of characters as it was
// drawn for. A width of 0 (a hidden column) stays 0.
//
// The average character is measured over what the columns carry: the Russian alphabet in both cases
// and the digits. (A font's own average, QFontMetrics::averageCharWidth(), runs narrower than its
// digits and Cyrillic letters in DejaVu Sans, and amounts would again be cut.)
//
// Use it for every width that comes from a layout; widths computed from the room left (a column that
// takes the rest) are pixels already.
namespace tarvel {

inline constexpr double kLayoutCharWidth = 5.0;

// The average advance of a character of the font, in pixels.
double averageCharWidth(const QFontMetricsF& metrics);
// The factor from layout pixels to pixels of this font.
double columnScale(const QFont& font);
// A layout width in pixels of the font with that scale: 0 stays 0, any other width is at least 1.
int scaledWidth(int layoutWidth, double scale);
int scaledWidth(int layoutWidth, const QFont& font);

// Sets a column of the view to the layout width scaled to the view's font. Width 0 hides the column,
// which keeps its texts (the commands read hidden ID columns).
void setLayoutColumnWidth(QTableView* view, int column, int layoutWidth);
// All columns from 0 on, one width each.
void setLayoutColumnWidths(QTableView* view, const QList<int>& layoutWidths);

} // namespace tarvel
