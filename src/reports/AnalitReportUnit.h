#pragma once

#include "reports/ReportTables.h"
#include "reports/ReportWindow.h"

// The counterparty card.
class TfmAnalitReport : public ReportWindow {
    Q_OBJECT
public:
    TfmAnalitReport(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    // codeText as typed in the dialog: the title ends in it.
    void BuildCounterpartyCard(const QString& codeText, tarvel::SideFlags flags);
    void layoutReport() override { LayoutCounterpartyCardGrid(); }
    void LayoutCounterpartyCardGrid();
};
