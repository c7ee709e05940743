#include "GridClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTableView>

GridClipboard::GridClipboard(QTableView* grid) : QObject(grid), m_grid(grid) {}

void GridClipboard::install(QTableView* grid) {
    grid->installEventFilter(new GridClipboard(grid));
}

QString GridClipboard::selectionText(const QTableView* grid) {
    const QItemSelectionModel* selection = grid->selectionModel();
    if (!selection || !selection->hasSelection())
        return {};
    // The bounding rectangle of the selection; the grids select one contiguous range.
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QItemSelectionRange& range : selection->selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    const QAbstractItemModel* model = grid->model();
    QString text;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column) {
            if (grid->isColumnHidden(column) || grid->columnWidth(column) == 0)
                continue;
            const QModelIndex index = model->index(row, column);
            QString cell = selection->isSelected(index) ? model->data(index, Qt::DisplayRole).toString() : QString();
            // The grid shows a cell on one line; a tab or line end would split it in the spreadsheet.
            for (QChar& c : cell)
                if (c == u'\t' || c == u'\n' || c == u'\r')
                    c = u' ';
            cells << cell;
        }
        text += cells.join(QLatin1Char('\t'));
        text += QLatin1Char('\n');
    }
    return text;
}

bool GridClipboard::eventFilter(QObject* watched, QEvent* event) {
    // The view's own copy takes the current cell only.
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        const QString text = selectionText(m_grid);
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
