/*
 * Turns layout widths into pixels of the view's actual font and sets them on the table's columns.
 * The scale comes from measuring the sample text, and zero passes through the scaling unchanged as
 * the mark of a hidden column.
 */
#include "ColumnWidths.h"

#include <QFontMetricsF>
#include <QTableView>

#include <cmath>

namespace tarvel {

namespace {

const QString& sampleText() {
    static const QString text = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
                                               "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                               "0123456789");
    return text;
}

void applyWidth(QTableView* view, int column, int width) {
    view->setColumnHidden(column, width == 0);
    if (width > 0)
        view->setColumnWidth(column, width);
}

} // namespace

double averageCharWidth(const QFontMetricsF& metrics) {
    return metrics.horizontalAdvance(sampleText()) / double(sampleText().size());
}

double columnScale(const QFont& font) {
    const double average = averageCharWidth(QFontMetricsF(font));
    // A font averaging 7 pixels gives 1.4, so a layout width of 60 becomes 84; a font that
    // measures nothing leaves widths unscaled.
    return average > 0 ? average / kLayoutCharWidth : 1.0;
}

int scaledWidth(int layoutWidth, double scale) {
    if (layoutWidth <= 0)
        return 0;
    // Rounding may reach 0, which applyWidth would take as hidden, so a visible column keeps at
    // least 1 pixel.
    return std::max(1, int(std::lround(layoutWidth * scale)));
}

int scaledWidth(int layoutWidth, const QFont& font) {
    return scaledWidth(layoutWidth, columnScale(font));
}

void setLayoutColumnWidth(QTableView* view, int column, int layoutWidth) {
    applyWidth(view, column, scaledWidth(layoutWidth, view->font()));
}

void setLayoutColumnWidths(QTableView* view, const QList<int>& layoutWidths) {
    const double scale = columnScale(view->font());
    for (int c = 0; c < layoutWidths.size(); ++c)
        applyWidth(view, c, scaledWidth(layoutWidths[c], scale));
}

} // namespace tarvel
