#pragma once

#include "reports/ReportDialog.h"

class QLabel;
class TfmAnalitReport;

// The counterparty dialog ("Аналитический отчет"): its OK builds the counterparty card.
class TfmAnalitPlanItem : public ReportDialog {
    Q_OBJECT
public:
    TfmAnalitPlanItem(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    void setReport(TfmAnalitReport* card) { m_card = card; }
    // A pick from the counterparty window (PickTarget::ReportItem).
    void putAnalit(const QString& code);

protected:
    void BitBtn1Click() override;

private:
    void Button1Click();

    TfmAnalitReport* m_card = nullptr;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* edAnalitPlanItem;
    QPushButton* Button1;
};
