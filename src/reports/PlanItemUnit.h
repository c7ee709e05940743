#pragma once

#include "reports/ReportDialog.h"

class QLabel;
class TfmReport;
class TfmScrollReport;

// The account dialog ("Синтетический отчет"): its OK builds the account statement or the turnover by
// account, as AccountReportKind says.
class TfmPlanItem : public ReportDialog {
    Q_OBJECT
public:
    TfmPlanItem(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    // The windows the OK builds into (created after the dialog).
    void setReports(TfmReport* statement, TfmScrollReport* turnover);
    // A pick from the chart of accounts (PickTarget::ReportItem).
    void putAccount(const QString& number);

protected:
    void BitBtn1Click() override;

private:
    void Button1Click();

    TfmReport* m_statement = nullptr;
    TfmScrollReport* m_turnover = nullptr;
    QLabel* Label1;
    QLineEdit* edPlanItem;
    QPushButton* Button1;
};
