/*
 * Shows the turnover-balance sheet in a seven-column grid, with a second, one-row table above it
 * whose header names the column groups. The two headers are tied through their sectionResized
 * signals: a change in the sheet is summed into the groups, and a change of a group is passed down
 * to the sheet. Layout sets the sheet's widths and then brings the groups into line, and printing
 * takes the group texts and widths from the heading as it stands.
 */
#include "DCReportUnit.h"

#include "ReportGridModel.h"
#include "ReportTables.h"
#include "ledger/Session.h"
#include "ledger/Types.h"
#include "ledger/UserDialogs.h"
#include "print/PrintCommand.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

namespace {

// The order follows the sheet: column 0, then columns 1 and 2, 3 and 4, 5 and 6.
const QStringList kGroups = {QStringLiteral("Счет"), QStringLiteral("Начальное сальдо"),
                             QStringLiteral("Обороты за период"), QStringLiteral("Конечное сальдо")};

// A width that is already there is not set again, so the two grids' coupling settles after one exchange.
void setWidth(QTableView* grid, int column, int width) {
    // A group dragged to 30 over a left column of 50 asks for -20 for the right one, which becomes
    // 0.
    width = std::max(0, width);
    if (grid->columnWidth(column) != width)
        grid->setColumnWidth(column, width);
}

} // namespace

TfmDCReport::TfmDCReport(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportWindow(session, dialogs,
                   Frame{.objectName = "fmDCReport",
                         .gridName = "sgDCReport",
                         .title = QStringLiteral("Тарвел+ оборотно - сальдовая ведомость"),
                         .captionPixels = 19,
                         .labels = {{"lbCaption", 5}, {"lbPeriod", 31}},
                         .drillDown = DrillDown::None,
                         .menu = {.print = "N9", .memo = "N10"},
                         .printKind = ReportPrintKind::TurnoverBalanceSheet},
                   parent) {
    label("lbCaption")->setText(QStringLiteral("Оборотно - сальдовая ведомость"));
    // Nothing here scrolls the group heading along, so a sheet scrolled sideways would no longer
    // stand under its groups.
    grid()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    sgCaption = new QTableWidget(1, int(kGroups.size()), panel());
    sgCaption->setObjectName(QStringLiteral("sgCaption"));
    sgCaption->setFont(grid()->font());
    sgCaption->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgCaption->setSelectionMode(QAbstractItemView::NoSelection);
    sgCaption->setFocusPolicy(Qt::NoFocus);
    sgCaption->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgCaption->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgCaption->setFrameShape(QFrame::NoFrame);
    sgCaption->verticalHeader()->hide();
    // The heading is the fixed row; the row under it exists with height 0.
    sgCaption->verticalHeader()->setMinimumSectionSize(0);
    sgCaption->setRowHeight(0, 0);
    QHeaderView* heading = sgCaption->horizontalHeader();
    heading->setSectionResizeMode(QHeaderView::Interactive);
    heading->setStretchLastSection(false);
    heading->setHighlightSections(false);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Zero here and on the sheet's header lets a column be dragged away to nothing; Qt's usual
    // minimum would stop the drag earlier.
    heading->setMinimumSectionSize(0);
    heading->setPalette(grid()->horizontalHeader()->palette());
    grid()->horizontalHeader()->setMinimumSectionSize(0);

    connect(grid()->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { CaptionWidthsFromSheet(); });
    connect(heading, &QHeaderView::sectionResized, this, [this] { SheetWidthsFromCaption(); });
}

bool TfmDCReport::BuildTurnoverBalanceSheet() {
    try {
        // The sheet is computed in full before showResult is entered, so a tarvel::Error from the
        // computation leaves the grid's previous contents in place.
        showResult(tarvel::BuildTurnoverBalanceSheet(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd,
                                                     m_session.PlanCountList));
    } catch (const tarvel::Error& e) {
        m_dialogs.error(e.text());
        return false;
    }
    return true;
}

void TfmDCReport::FormShow() {
    setPeriodText(tarvel::PeriodLabel(m_session.ReportStart, m_session.ReportEnd));
    LayoutTurnoverBalanceSheet();
}

void TfmDCReport::resizeEvent(QResizeEvent* event) {
    placeCaptionGrid();
    ReportWindow::resizeEvent(event);
}

void TfmDCReport::placeCaptionGrid() {
    // Along the bottom of the panel, just above the sheet, as wide as it.
    const int height = sgCaption->horizontalHeader()->sizeHint().height();
    sgCaption->setGeometry(0, panel()->height() - height, panel()->width(), height);
}

void TfmDCReport::LayoutTurnoverBalanceSheet() {
    centreLabels();
    placeCaptionGrid();
    QTableView* sheet = grid();
    // The width is cut into 13 parts, two for each amount column, and column 0 takes the rest with
    // the rounding. At 1000 pixels w is 76, the six columns get 152 each and column 0 gets 88.
    const int w = sheet->width() / 13;
    for (int c = 1; c <= 6; ++c)
        setWidth(sheet, c, 2 * w);
    setWidth(sheet, 0, sheet->width() - 12 * w);
    selectLastRow();
    sgCaption->setHorizontalHeaderLabels(kGroups);
    sgCaption->setRowHeight(0, 0);
    // Called directly because a layout that changes no width sends no sectionResized, and the
    // groups must match the sheet then too.
    CaptionWidthsFromSheet();
}

void TfmDCReport::CaptionWidthsFromSheet() {
    const QTableView* sheet = grid();
    if (sheet->model()->columnCount() < 7)
        return;
    const auto W = [sheet](int c) { return sheet->columnWidth(c); };
    setWidth(sgCaption, 0, W(0));
    setWidth(sgCaption, 1, W(1) + W(2));
    setWidth(sgCaption, 2, W(3) + W(4));
    setWidth(sgCaption, 3, W(5) + W(6));
}

void TfmDCReport::SheetWidthsFromCaption() {
    QTableView* sheet = grid();
    if (sheet->model()->columnCount() < 7)
        return;
    const auto H = [this](int c) { return sgCaption->columnWidth(c); };
    setWidth(sheet, 0, H(0));
    // Only the right column of a pair gives way. With columns 1 and 2 at 100 each, widening their
    // group to 260 makes column 2 160; the sheet's signal then sums to 260 again, and setWidth has
    // nothing to change.
    setWidth(sheet, 2, H(1) - sheet->columnWidth(1));
    setWidth(sheet, 4, H(2) - sheet->columnWidth(3));
    setWidth(sheet, 6, H(3) - sheet->columnWidth(5));
}

PrintJob TfmDCReport::printJob() const {
    QStringList texts;
    QList<int> widths;
    for (int c = 0; c < sgCaption->columnCount(); ++c) {
        const QTableWidgetItem* item = sgCaption->horizontalHeaderItem(c);
        // The heading has no items until the first layout sets its labels, so a job made earlier
        // carries empty texts.
        texts << (item ? item->text() : QString());
        widths << sgCaption->columnWidth(c);
    }
    return ReportPrintJob(ReportPrintKind::TurnoverBalanceSheet, PrintGridOf(grid()), printLabels(), texts, widths);
}
