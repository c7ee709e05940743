/*
 * Shows the counterparty card: the session's journal, period and counterparty list go through the
 * table builder, and its result goes to showResult.
 */
#include "AnalitReportUnit.h"

#include "ledger/Session.h"

#include <QTableView>

TfmAnalitReport::TfmAnalitReport(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportWindow(session, dialogs,
                   Frame{.objectName = "fmAnalitReport",
                         .gridName = "sgAnalitReport",
                         .title = QStringLiteral("Тарвел+ карточка контрагента"),
                         .menu = {.sheetCaption = QStringLiteral("Оборотно-сальдовая  ведомость")},
                         .printKind = ReportPrintKind::CounterpartyCard},
                   parent) {}

void TfmAnalitReport::BuildCounterpartyCard(const QString& codeText, tarvel::SideFlags flags) {
    // The tarvel:: is needed: inside this class the bare name means the member function.
    showResult(tarvel::BuildCounterpartyCard(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd,
                                             m_session.AnalitPlanList, codeText, flags));
}

void TfmAnalitReport::LayoutCounterpartyCardGrid() {
    centreLabels();
    // The viewport is the inner area, without the grid's frame and scroll bars.
    setListingWidths(grid()->viewport()->width());
    selectLastRow();
}
