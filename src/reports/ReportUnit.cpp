/*
 * Computes the account statement from the session's journal, period and chart of accounts and
 * shows it in the common report window. Building replaces the texts and rows but sets no column
 * widths; those follow when ReportWindow calls layoutReport.
 */
#include "ReportUnit.h"

#include "ledger/Session.h"

#include <QTableView>

TfmReport::TfmReport(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReportWindow(session, dialogs,
                   Frame{.objectName = "fmReport",
                         .gridName = "sgReport",
                         .title = QStringLiteral("Тарвел + ведомость операций по счету"),
                         .menu = {.print = "mmPrint"},
                         .printKind = ReportPrintKind::AccountStatement},
                   parent) {}

void TfmReport::BuildAccountStatement(int account, tarvel::SideFlags flags) {
    // The tarvel:: is needed: unqualified, the name would find this method instead of the free
    // function.
    showResult(tarvel::BuildAccountStatement(m_session.JournalList, m_session.ReportStart, m_session.ReportEnd,
                                             m_session.PlanCountList, account, flags));
}

void TfmReport::LayoutAccountStatementGrid() {
    centreLabels();
    setListingWidths(grid()->width());
    selectLastRow();
}
