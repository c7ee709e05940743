#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A report grid as text: the header row (grid row 0) and the rows below it. Every row has as many
// cells as the header; hidden columns (width 0 in the window) carry their texts like the others.
struct TextTable {
    QStringList header;
    QList<QStringList> rows;
    QList<int> hiddenColumns;
    // The columns of amounts, which the grids and the printouts set flush right.
    QList<int> amountColumns;

    int columnCount() const { return int(header.size()); }
    // Grid rows, the header included.
    int rowCount() const { return int(rows.size()) + 1; }
    // In grid coordinates: row 0 is the header. Outside the table: empty.
    QString text(int row, int column) const {
        if (column < 0 || column >= columnCount() || row < 0 || row > rows.size())
            return {};
        return row == 0 ? header.at(column) : rows.at(row - 1).at(column);
    }
    bool isHidden(int column) const { return hiddenColumns.contains(column); }
    bool isAmount(int column) const { return amountColumns.contains(column); }

    // A new last row of empty cells.
    QStringList& appendRow() {
        rows.append(QStringList());
        QStringList& row = rows.last();
        row.resize(header.size());
        return row;
    }
};
