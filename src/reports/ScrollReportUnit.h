#pragma once

#include "reports/ReportTables.h"
#include "reports/ReportWindow.h"

// The turnover of one account by corresponding accounts. Laid out on showing only.
class TfmScrollReport : public ReportWindow {
    Q_OBJECT
public:
    TfmScrollReport(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    void BuildTurnoverByAccount(int account, tarvel::SideFlags flags);
    void layoutReport() override { LayoutTurnoverByAccountGrid(); }
    void LayoutTurnoverByAccountGrid();
};
