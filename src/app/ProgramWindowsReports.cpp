// The report windows and their dialogs among the others: every way into a report, the pickers of the
// dialogs, the drill-down back to the reference windows and the journal, and the period label.
#include "ProgramWindows.h"

#include "journal/JournalGridModel.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "ledger/Loading.h"
#include "ledger/Session.h"
#include "reference/AnalitPlanUnit.h"
#include "reference/PlanCountUnit.h"
#include "reports/AnalitPlanItemUnit.h"
#include "reports/AnalitReportUnit.h"
#include "reports/CorReportUnit.h"
#include "reports/DCReportUnit.h"
#include "reports/PlanItemUnit.h"
#include "reports/ReportUnit.h"
#include "reports/SCorrespUnit.h"
#include "reports/ScrollReportUnit.h"
#include "widgets/WindowPlacement.h"

#include <QTableView>

// The list holds plain pointers into the unique_ptr members, so callers must not delete them.
// connectReports() walks it, and a report window left out here would get no menu handlers, period
// label or drill-down.
QList<ReportWindow*> ProgramWindows::reportWindows() const {
    return {m_dcReport.get(), m_report.get(), m_scrollReport.get(), m_analitReport.get(), m_corReport.get()};
}

// Needs the main window, the period window, both reference windows, the report windows and their
// dialogs to exist already: the pointers are taken out of their unique_ptr members once and kept
// by the handlers, so replacing a window later would leave them dangling.
void ProgramWindows::connectReports() {
    TfmMain* main = m_main.get();
    MainMenu& menu = main->menu();
    TfmDCReport* sheet = m_dcReport.get();
    TfmPlanItem* planItem = m_planItem.get();
    TfmAnalitPlanItem* analitItem = m_analitPlanItem.get();
    TfmSCorresp* corresp = m_sCorresp.get();

    // The account dialog gets two windows because it serves two reports; the session's
    // AccountReportKind, set before each showing, tells them apart. The other two dialogs have one
    // window each.
    planItem->setReports(m_report.get(), m_scrollReport.get());
    analitItem->setReport(m_analitReport.get());
    corresp->setReport(m_corReport.get());

    // The journal grid maps its rows to list positions: a sort that moved postings refills it.
    const auto sortJournal = [this, main] {
        // Read before the sort, while the grid's row still points at the same posting; afterwards
        // that row may hold another one. Without a current cell the row passed is -1.
        const QString id =
            main->journalModel().cellText(main->journalGrid()->currentIndex().row(), JournalGridModel::ColID);
        // A copy of the order, not a reference, since the sort works on the list itself. The
        // pointers are compared place by place: p1, p2, p3 turning into p1, p3, p2 refills the
        // grid, while an unchanged order leaves it alone.
        const std::vector<TJournalRecord*> before = m_session.JournalList.items();
        tarvel::SortJournal(m_session.JournalList);
        if (m_session.JournalList.items() != before)
            main->refillKeepingPosting(id);
    };
    // The balance sheet has no dialog to go through: it is built at once and shown only if the
    // build returns true.
    menu.wire(menu.mmMainDCJournal, [sheet] {
        if (sheet->BuildTurnoverBalanceSheet())
            sheet->showReport();
    });
    // The kind has to be in the session before the dialog opens, because the turnover command
    // below opens the same dialog and leaves its own kind there.
    menu.wire(menu.mmSyntReport, [this, sortJournal, planItem] {
        sortJournal();
        m_session.AccountReportKind = tarvel::AccountReportKind::Statement;
        planItem->showDialog();
    });
    menu.wire(menu.mmScrollReport, [this, planItem] {
        m_session.AccountReportKind = tarvel::AccountReportKind::Turnover;
        planItem->showDialog();
    });
    // This dialog has a single report, so the account report kind in the session stays as it was.
    menu.wire(menu.mmAnalitReport, [sortJournal, analitItem] {
        sortJournal();
        analitItem->showDialog();
    });
    menu.wire(menu.mmSyntCorresp, [corresp] { corresp->showDialog(); });

    for (ReportWindow* window : reportWindows()) {
        connectReportMenu(window);
        // One signal reaches all the report windows, hidden ones too, so a window shown later
        // already carries the current period.
        QObject::connect(m_period.get(), &TfmPeriod::periodLabelChanged, window, &ReportWindow::setPeriodText);
        QObject::connect(window, &ReportWindow::journalRowRequested, main, &TfmMain::ShowJournalRow);
        QObject::connect(window, &ReportWindow::planCountRequested, m_planCount.get(),
                         [chart = m_planCount.get()](const QString& account) {
                             // A pick may have left a report dialog as the chart's owner (see
                             // connectReportPickers()); it is cleared so that the chart stands on
                             // its own here.
                             setTransientOwner(chart, nullptr);
                             chart->showAccount(account);
                         });
        QObject::connect(window, &ReportWindow::analitPlanRequested, m_analitPlan.get(),
                         [analit = m_analitPlan.get()](const QString& code) {
                             setTransientOwner(analit, nullptr);
                             analit->showAnalit(code);
                         });
    }
    connectReportPickers();
}

// Gives one report window the same commands as the others. Handlers capture the window by value,
// so each menu hides its own window. Unlike the main menu's handlers, these do not sort the
// journal first.
void ProgramWindows::connectReportMenu(ReportWindow* window) {
    ReportMenu& menu = window->menu();
    TfmMain* main = m_main.get();
    TfmDCReport* sheet = m_dcReport.get();
    TfmPlanItem* planItem = m_planItem.get();
    TfmAnalitPlanItem* analitItem = m_analitPlanItem.get();
    TfmSCorresp* corresp = m_sCorresp.get();
    TfmPeriod* period = m_period.get();
    TfmPlanCount* chart = m_planCount.get();
    TfmAnalitPlan* analit = m_analitPlan.get();
    // Changes two commands only, in opposite ways: the balance sheet command hides the
    // correspondence report but leaves the other windows open, while the correspondence command
    // hides the others and leaves that report open under its dialog.
    const bool isCorr = window == m_corReport.get();

    // The journal window's own closing ends the program.
    menu.wire(ReportCommand::Close, [main] { main->close(); });
    menu.wire(ReportCommand::Main, [window, main] {
        window->hide();
        main->showJournal();
        main->raise();
        main->activateWindow();
    });
    menu.wire(ReportCommand::MainDCJournal, [window, sheet, isCorr] {
        // Hidden before the build, so the window is gone even when the build returns false and no
        // sheet appears.
        if (isCorr)
            window->hide();
        if (sheet->BuildTurnoverBalanceSheet())
            sheet->showReport();
    });
    // The window is hidden only after showDialog() returns, whereas the turnover and analytic
    // commands hide it first. In both account commands the kind is set before the dialog is shown.
    menu.wire(ReportCommand::SyntReport, [this, window, planItem] {
        m_session.AccountReportKind = tarvel::AccountReportKind::Statement;
        planItem->showDialog();
        window->hide();
    });
    menu.wire(ReportCommand::ScrollReport, [this, window, planItem] {
        window->hide();
        m_session.AccountReportKind = tarvel::AccountReportKind::Turnover;
        planItem->showDialog();
    });
    menu.wire(ReportCommand::AnalitReport, [window, analitItem] {
        window->hide();
        analitItem->showDialog();
    });
    menu.wire(ReportCommand::SyntCorresp, [window, corresp, isCorr] {
        if (!isCorr)
            window->hide();
        corresp->showDialog();
    });
    // Qt applies modality when a window is shown, so one already on screen has to be hidden before
    // exec() can show it as modal.
    menu.wire(ReportCommand::Period, [period] {
        // A showing from the journal is not modal; this one is.
        if (period->isVisible())
            period->hide();
        period->exec();
    });
    menu.wire(ReportCommand::PlanCount, [chart] {
        setTransientOwner(chart, nullptr);
        chart->showModal();
    });
    menu.wire(ReportCommand::AnalitPlanCount, [analit] {
        setTransientOwner(analit, nullptr);
        analit->showList();
    });
}

// Wires both directions of a pick: a dialog's request opens the chart or the analytic list above
// it, and the function registered for a pick target carries the chosen number or code back into
// the dialog's field.
void ProgramWindows::connectReportPickers() {
    TfmPlanCount* chart = m_planCount.get();
    TfmAnalitPlan* analit = m_analitPlan.get();
    TfmPlanItem* planItem = m_planItem.get();
    TfmAnalitPlanItem* analitItem = m_analitPlanItem.get();
    TfmSCorresp* corresp = m_sCorresp.get();

    // ReportItem is registered in both reference windows, each with its own set of targets: chosen
    // in the chart it fills the account dialog, chosen in the analytic list it fills the analytic
    // one.
    chart->pickTargets().add(tarvel::PickTarget::ReportItem,
                             [planItem](const QString& number) { planItem->putAccount(number); });
    // Source and destination need separate targets, as both belong to one dialog. An account and
    // an analytic code for the same side end in the same putSource() or putDest().
    chart->pickTargets().add(tarvel::PickTarget::CorrSourceAccount,
                             [corresp](const QString& number) { corresp->putSource(number); });
    chart->pickTargets().add(tarvel::PickTarget::CorrDestAccount,
                             [corresp](const QString& number) { corresp->putDest(number); });
    analit->pickTargets().add(tarvel::PickTarget::ReportItem,
                              [analitItem](const QString& code) { analitItem->putAnalit(code); });
    analit->pickTargets().add(tarvel::PickTarget::CorrSourceAnalit,
                              [corresp](const QString& code) { corresp->putSource(code); });
    analit->pickTargets().add(tarvel::PickTarget::CorrDestAnalit,
                              [corresp](const QString& code) { corresp->putDest(code); });

    // Shown not modally, above the dialog that asked.
    for (ReportDialog* dialog : std::initializer_list<ReportDialog*>{planItem, analitItem, corresp}) {
        // The signals come from the common base class, so all three dialogs get both connections.
        // Each handler keeps its own dialog and makes it the owner before showing the list,
        // replacing the owner of an earlier pick.
        QObject::connect(dialog, &ReportDialog::accountPickRequested, chart, [chart, dialog] {
            setTransientOwner(chart, dialog);
            chart->showList();
        });
        QObject::connect(dialog, &ReportDialog::analitPickRequested, analit, [analit, dialog] {
            setTransientOwner(analit, dialog);
            analit->showList();
        });
    }
}
