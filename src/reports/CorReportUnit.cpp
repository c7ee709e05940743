/*
 * Shows the turnovers between two accounts or counterparties. The mode and both texts go
 * unchanged, with the session's journal, period and both reference lists, to the table builder,
 * which decides by the mode what each text denotes. The window itself only displays the result and
 * lays out the grid.
 */
#include "CorReportUnit.h"

#include "ledger/Session.h"

#include <QTableView>

namespace {

const QString kTitle = QStringLiteral("Тарвел+ обороты в корреспонденции счетов");

} // namespace

TfmCorReport::TfmCorReport(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportWindow(
          session, dialogs,
          Frame{.objectName = "fmCorReport",
                .gridName = "sgCorrReport",
                .title = kTitle,
                .panelHeight = 125,
                .labels =
                    {{"lbCaption", 6}, {"lbComment", 30}, {"lbCorrDest", 52}, {"lbCommentDest", 76}, {"lbPeriod", 100}},
                .minimizeButton = true,
                .menu = {.scrollReport = "N13",
                         .syntCorresp = "N11",
                         .contents = "Contents",
                         .separatorBeforeArchive = false},
                .printKind = ReportPrintKind::Correspondence},
          parent) {}

void TfmCorReport::BuildCorrespondenceReport(int mode, const QString& sourceText, const QString& destText,
                                             tarvel::SideFlags flags) {
    // The builder reads both numbers and finishes before showResult is entered, so an unreadable
    // number leaves the window as it was.
    showResult(tarvel::BuildCorrespondenceReport(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd,
                                                 m_session.PlanCountList, m_session.AnalitPlanList, mode, sourceText,
                                                 destText, flags));
}

void TfmCorReport::FormShow() {
    // Puts the fixed title back whenever this runs, whatever the title was before.
    setWindowTitle(kTitle);
    LayoutCorrespondenceGrid();
}

void TfmCorReport::LayoutCorrespondenceGrid() {
    centreLabels();
    // Takes the full width of the grid, frame included, where the counterparty card takes the
    // viewport's.
    setListingWidths(grid()->width());
    selectLastRow();
}
