#include "ReportUnit.h"

#include "journal/Session.h"

#include <QTableView>

TfmReport::TfmReport(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportWindow(session, dialogs,
                   Frame{.objectName = "fmReport",
                         .gridName = "sgReport",
                         .title = QStringLiteral("Тарвел + ведомость операций по счету"),
                         .panelHeight = 85,
                         .captionPixels = 16,
                         .labels = {{"lbCaption", 6}, {"lbComment", 31}, {"lbPeriod", 56}},
                         .layoutOnResize = true,
                         .minimizeButton = false,
                         .drillDown = DrillDown::Full,
                         .menu = {.print = "mmPrint",
                                  .scrollReport = "N1",
                                  .syntCorresp = "mmSyntCorresp",
                                  .memo = "mmMemo",
                                  .contents = "mmContents",
                                  .sheetCaption = QStringLiteral("Оборотно-сальдовая ведомость"),
                                  .separatorBeforeArchive = true},
                         .printKind = ReportPrintKind::AccountStatement},
                   parent) {}

void TfmReport::BuildAccountStatement(int account, tarvel::SideFlags flags) {
    showResult(tarvel::BuildAccountStatement(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd,
                                             m_session.PlanCountList, account, flags));
}

void TfmReport::LayoutAccountStatementGrid() {
    centreLabels();
    setListingWidths(grid()->width());
    selectLastRow();
}
