/*
 * Shows the turnover of one account over the session's reporting period. Building only fills the
 * labels and the table, so a layout must follow; it runs on showing and on resizes before the
 * first paint, not on later ones.
 */
#include "ScrollReportUnit.h"

#include "ledger/Session.h"

#include <QScrollBar>

#include <QTableView>
#include <algorithm>

TfmScrollReport::TfmScrollReport(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportWindow(session, dialogs,
                   Frame{.objectName = "fmScrollReport",
                         .gridName = "sgScrollReport",
                         .title = QStringLiteral("Тарвел + обороты по счету"),
                         .layoutOnResize = false,
                         .drillDown = DrillDown::AccountColumn,
                         .menu = {.sheetCaption = QStringLiteral("Оборотно-сальдовая  ведомость")},
                         .printKind = ReportPrintKind::TurnoverByAccount},
                   parent) {}

void TfmScrollReport::BuildTurnoverByAccount(int account, tarvel::SideFlags flags) {
    showResult(tarvel::BuildTurnoverByAccount(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd,
                                              m_session.PlanCountList, account, flags));
}

void TfmScrollReport::LayoutTurnoverByAccountGrid() {
    centreLabels();
    constexpr int kAmountWidth = 150;
    // The amount columns are settled first, because column 0 gets what they leave: a viewport of
    // 1000 and four columns of 150 give 1000 - 600 - 8 = 392, unless its texts need more.
    for (int c = 1; c <= 4; ++c) {
        setLayoutWidth(c, kAmountWidth);
        widenToTexts(c);
    }
    // The account column takes the rest, but never less than its numbers and "ИТОГО" need.
    setRestWidth(0, std::max(textsWidth(0), grid()->viewport()->width() - shownWidth(1, 4) - 8));
    selectLastRow();
}
