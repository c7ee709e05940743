#pragma once

#include "print/PrintJobs.h"
#include "reports/ReportMenu.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QModelIndex;
class QTableView;
class PrintCommand;
class TablePrintDialog;
class ReportGridModel;
class Session;
class UserDialogs;
namespace tarvel {
struct ReportResult;
}

// What the five report windows share: the header panel with its centred labels, the period label, the
// menu, the grid over a report model, maximised showing, hiding on close, and the drill-down from the
// grid to the reference windows and the journal. Each window adds its grid's layout and its build.
class ReportWindow : public QMainWindow {
    Q_OBJECT
public:
    ~ReportWindow() override;
    enum class DrillDown { None, AccountColumn, Full };

    ReportMenu& menu() { return *m_menu; }
    QTableView* grid() const { return m_grid; }
    ReportGridModel& model() { return *m_model; }
    QFrame* panel() const { return Panel1; }
    // A label of the header panel by its name (lbCaption, lbComment, lbPeriod, ...); null when absent.
    QLabel* label(const char* name) const;

    // lbPeriod: the reporting period as the period dialog and the creation write it.
    void setPeriodText(const QString& text);
    // Shown maximised and brought forward; where no window manager maximises it, it still covers the screen.
    void showReport();

    // The window's layout routine: columns, widths, label centring, the cursor on the last row.
    virtual void layoutReport() = 0;

    // "Печать": the report as the window shows it, through PrintDialog1 (made when first needed).
    void printReport();
    TablePrintDialog* printDialog();
    // What "Печать" prints: the grid with its screen widths, the panel's texts and fonts.
    virtual PrintJob printJob() const;

signals:
    // The drill-down: the cell text as it stands (FindAccount / FindAnalit take it untrimmed), or the
    // posting's ID (empty on a summary row).
    void planCountRequested(const QString& account);
    void analitPlanRequested(const QString& code);
    void journalRowRequested(const QString& id);

protected:
    // What a window gives of its frame; the defaults are those of most of the five.
    struct Frame {
        const char* objectName;
        const char* gridName;
        QString title;
        int panelHeight = 85;
        int captionPixels = 16;
        // Top of each label of the panel, from lbCaption down; every one is centred by the layout.
        std::vector<std::pair<const char*, int>> labels = {{"lbCaption", 6}, {"lbComment", 31}, {"lbPeriod", 56}};
        bool layoutOnResize = true;
        bool minimizeButton = false;
        DrillDown drillDown = DrillDown::Full;
        ReportMenu::Names menu;
        ReportPrintKind printKind;
    };

    // Sets lbPeriod from the session's reporting period (the creation's share).
    ReportWindow(Session& session, UserDialogs& dialogs, const Frame& frame, QWidget* parent = nullptr);

    // The panel's texts and the period label's font, for printing.
    PrintLabels printLabels() const;
    // Title, labels and table of a computed report.
    void showResult(tarvel::ReportResult&& result);
    // left := (window width - label width) / 2 for every label of the panel.
    void centreLabels();
    // A width of the layout, scaled to the grid's font; 0 hides the column, which keeps its texts.
    void setLayoutWidth(int column, int layoutWidth);
    // A width in pixels: the room a column takes.
    void setRestWidth(int column, int width);
    // The widths of the shown columns from..to, in pixels.
    int shownWidth(int from, int to) const;
    // The width in pixels that shows the longest text of the column's rows whole (0 for none).
    int textsWidth(int column) const;
    // Widens the column to textsWidth where it is narrower.
    void widenToTexts(int column);
    // The three listings (statement, card, correspondence): the fixed columns, and column 9 taking the
    // room less the other columns and 8.
    void setListingWidths(int room);
    void selectLastRow();
    // The window's show handler; by default the layout.
    virtual void FormShow();

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

    Session& m_session;
    UserDialogs& m_dialogs;

private:
    void sgDblClick(const QModelIndex& index);

    const bool m_layoutOnResize;
    bool m_fitting = false; // shown, not painted yet
    const DrillDown m_drillDown;
    const ReportPrintKind m_printKind;
    std::unique_ptr<PrintCommand> m_print;
    ReportMenu* m_menu;
    ReportGridModel* m_model;
    QFrame* Panel1;
    std::vector<QLabel*> m_labels;
    QTableView* m_grid;
};
