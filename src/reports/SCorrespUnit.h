#pragma once

#include "reports/ReportDialog.h"

class QGroupBox;
class QRadioButton;
class TfmCorReport;

// The correspondence dialog: the source and the corresponding object, each an account or a
// counterparty, and the two sides. Its edits take any text.
class TfmSCorresp : public ReportDialog {
    Q_OBJECT
public:
    TfmSCorresp(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    void setReport(TfmCorReport* report) { m_report = report; }
    // A pick from the chart (PickTarget::CorrSourceAccount, CorrDestAccount) or the counterparty window
    // (CorrSourceAnalit, CorrDestAnalit).
    void putSource(const QString& number);
    void putDest(const QString& number);

protected:
    void BitBtn1Click() override;

private:
    void Button1Click();
    void Button2Click();

    TfmCorReport* m_report = nullptr;
    QGroupBox* GroupBox1;
    QGroupBox* GroupBox2;
    QRadioButton* rbSyntSource;
    QRadioButton* rbAnalitSource;
    QRadioButton* rbSyntDest;
    QRadioButton* rbAnalitDest;
    QLineEdit* edSynCorrSource;
    QLineEdit* edSynCorrDest;
    QPushButton* Button1;
    QPushButton* Button2;
};
