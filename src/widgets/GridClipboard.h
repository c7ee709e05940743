#pragma once

#include <QObject>

class QTableView;

// Ctrl+C in a grid copies the selected range as tab-separated lines, each cell as the grid shows it, so
// that it pastes into a spreadsheet cell by cell. Hidden columns are left out, as they are on screen.
class GridClipboard : public QObject {
    Q_OBJECT
public:
    // Takes over the grid's copy key; the object belongs to the grid.
    static void install(QTableView* grid);

    // The selected range of the grid as the clipboard gets it; empty without a selection.
    static QString selectionText(const QTableView* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GridClipboard(QTableView* grid);
    QTableView* m_grid;
};
