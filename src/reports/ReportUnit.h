/*
 * Declares the account statement's window, which adds to ReportWindow a build call and the layout
 * that ReportWindow triggers through layoutReport.
 */
#pragma once

#include "reports/ReportTables.h"
#include "reports/ReportWindow.h"

// The account statement.
class TfmReport : public ReportWindow {
    Q_OBJECT
public:
    TfmReport(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    void BuildAccountStatement(int account, tarvel::SideFlags flags);
    void layoutReport() override { LayoutAccountStatementGrid(); }
    void LayoutAccountStatementGrid();
};
