#include "ScrollReportUnit.h"

#include "journal/Session.h"

#include <QScrollBar>
#include <QTableView>

TfmScrollReport::TfmScrollReport(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportWindow(session, dialogs,
                   Frame{.objectName = "fmScrollReport",
                         .gridName = "sgScrollReport",
                         .title = QStringLiteral("Тарвел + обороты по счету"),
                         .panelHeight = 85,
                         .captionPixels = 16,
                         .labels = {{"lbCaption", 6}, {"lbComment", 31}, {"lbPeriod", 56}},
                         .layoutOnResize = false,
                         .minimizeButton = false,
                         .drillDown = DrillDown::AccountColumn,
                         .menu = {.print = "N5",
                                  .scrollReport = "N1",
                                  .syntCorresp = "mmSyntCorresp",
                                  .memo = "mmMemo",
                                  .contents = "mmContents",
                                  .sheetCaption = QStringLiteral("Оборотно-сальдовая  ведомость"),
                                  .separatorBeforeArchive = true},
                         .printKind = ReportPrintKind::TurnoverByAccount},
                   parent) {}

void TfmScrollReport::BuildTurnoverByAccount(int account, tarvel::SideFlags flags) {
    showResult(tarvel::BuildTurnoverByAccount(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd,
                                              m_session.PlanCountList, account, flags));
}

void TfmScrollReport::LayoutTurnoverByAccountGrid() {
    centreLabels();
    constexpr int kAmountWidth = 150;
    for (int c = 1; c <= 4; ++c)
        setLayoutWidth(c, kAmountWidth);
    setRestWidth(0, grid()->viewport()->width() - shownWidth(1, 4) - 8);
    selectLastRow();
}
