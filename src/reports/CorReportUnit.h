#pragma once

#include "reports/ReportTables.h"
#include "reports/ReportWindow.h"

// The correspondence report between two accounts or counterparties.
class TfmCorReport : public ReportWindow {
    Q_OBJECT
public:
    TfmCorReport(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    // The two texts as typed; throws ConvertError, with nothing changed, when one of them cannot be read
    // as a number.
    void BuildCorrespondenceReport(int mode, const QString& sourceText, const QString& destText,
                                   tarvel::SideFlags flags);
    void layoutReport() override { LayoutCorrespondenceGrid(); }
    void LayoutCorrespondenceGrid();

protected:
    void FormShow() override;
};
