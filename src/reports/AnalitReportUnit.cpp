#include "AnalitReportUnit.h"

#include "journal/Session.h"

#include <QTableView>

TfmAnalitReport::TfmAnalitReport(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportWindow(session, dialogs,
                   Frame{.objectName = "fmAnalitReport",
                         .gridName = "sgAnalitReport",
                         .title = QStringLiteral("Тарвел+ карточка контрагента"),
                         .panelHeight = 85,
                         .captionPixels = 16,
                         .labels = {{"lbCaption", 6}, {"lbComment", 31}, {"lbPeriod", 56}},
                         .layoutOnResize = true,
                         .minimizeButton = false,
                         .drillDown = DrillDown::Full,
                         .menu = {.print = "N5",
                                  .scrollReport = "N1",
                                  .syntCorresp = "mmSyntCorresp",
                                  .memo = "mmMemo",
                                  .contents = "mmContents",
                                  .sheetCaption = QStringLiteral("Оборотно-сальдовая  ведомость"),
                                  .separatorBeforeArchive = true},
                         .printKind = ReportPrintKind::CounterpartyCard},
                   parent) {}

void TfmAnalitReport::BuildCounterpartyCard(const QString& codeText, tarvel::SideFlags flags) {
    showResult(tarvel::BuildCounterpartyCard(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd,
                                             m_session.AnalitPlanList, codeText, flags));
}

void TfmAnalitReport::LayoutCounterpartyCardGrid() {
    centreLabels();
    setListingWidths(grid()->viewport()->width());
    selectLastRow();
}
