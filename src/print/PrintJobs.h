#pragma once

#include "PrintTable.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A grid as printing sees it: its cells (column, row; row 0 the header), the screen widths of all its
// columns (0 for a hidden one), its outer width, its font and the columns it sets flush right (amounts).
struct PrintGrid {
    std::function<QString(int column, int row)> cell;
    int rowCount = 0;
    QList<int> columnWidths;
    int outerWidth = 0;
    QFont font;
    QList<int> rightAligned;
};

// The texts of a window's header panel and the font of its period label, in which the heading is printed.
struct PrintLabels {
    QString caption;
    QString comment;
    QString corrDest;
    QString commentDest;
    QString period;
    QFont periodFont;
};

// The five reports, each printed in its own way.
enum class ReportPrintKind {
    TurnoverBalanceSheet,
    AccountStatement,
    TurnoverByAccount,
    CounterpartyCard,
    Correspondence
};

// The print of a report window. The sheet's grouped heading (sgCaption's row 0 and its widths) is printed
// above its header; the other reports have none.
PrintJob ReportPrintJob(ReportPrintKind kind, const PrintGrid& grid, const PrintLabels& labels,
                        const QStringList& headingTexts = {}, const QList<int>& headingWidths = {});

// The journal grid without its empty last row and the ID column; an operator's print also leaves out
// the "Оператор" column.
PrintJob JournalPrintJob(const PrintGrid& grid, const PrintLabels& labels, bool adminMode);

// A reference list: one box per line under the window's title, in the left third of the page.
PrintJob ReferenceListPrintJob(const QStringList& lines, const QFont& listFont, int windowWidth, const QString& title);
