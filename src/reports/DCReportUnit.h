#pragma once

#include "reports/ReportWindow.h"

class QTableWidget;

// The turnover-balance sheet, with the grouped heading sgCaption above its grid.
class TfmDCReport : public ReportWindow {
    Q_OBJECT
public:
    TfmDCReport(Session& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    // Computes the sheet into the grid; false, with the grid as it was, when a chart line's number cannot
    // be read (the error is shown).
    bool BuildTurnoverBalanceSheet();
    void layoutReport() override { LayoutTurnoverBalanceSheet(); }
    void LayoutTurnoverBalanceSheet();

    QTableWidget* captionGrid() const { return sgCaption; }
    // With the grouped heading of sgCaption above the sheet's header.
    PrintJob printJob() const override;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CaptionWidthsFromSheet();
    void SheetWidthsFromCaption();
    void placeCaptionGrid();

    QTableWidget* sgCaption;
};
