/*
 * Sets up the shared list window for the chart of accounts and adds a modal showing on top of it.
 * showModal waits in a local event loop, and hideEvent, which every kind of closing ends in, drops
 * the waiting pick and stops that loop. m_keepPickTarget marks the hidings that showModal does
 * itself, so that they leave PickTarget alone.
 */
#include "PlanCountUnit.h"

#include "CorrectPlanCountUnit.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"

#include <QEventLoop>
#include <QHideEvent>
#include <QScopedValueRollback>

using namespace tarvel;

TfmPlanCount::TfmPlanCount(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReferenceListWindow(session, dialogs,
                          Book{.objectName = "fmPlanCount",
                               .caption = QStringLiteral("План счетов"),
                               .width = 420,
                               .listName = "lbPlanCount",
                               .helpMenuName = "mmHellp",
                               .inUsePrefix = QStringLiteral("Счет "),
                               .pickValues = {tarvel::PickTarget::PostingDebet, tarvel::PickTarget::PostingCredit,
                                              tarvel::PickTarget::ReportItem, tarvel::PickTarget::CorrSourceAccount,
                                              tarvel::PickTarget::CorrDestAccount},
                               .lines = &Session::PlanCountList,
                               .path = &Session::planCountPath,
                               .load = &LoadPlanCount,
                               .save = &SavePlanCount,
                               .search = &SearchAccount,
                               .find = &FindAccount,
                               .inUse = &AccountInUse},
                          parent) {
    m_correct = new TfmCorrectPlanCount(session, dialogs, *this);
    setEntryDialog(m_correct);
}

TfmPlanCount::~TfmPlanCount() = default;

void TfmPlanCount::showModal() {
    // A second call while the first still waits only brings the window forward; the loop already
    // running goes on serving it.
    if (m_modalLoop) {
        showList();
        return;
    }
    if (isVisible()) {
        // Modality takes effect on the next showing; this hiding is no close of the window.
        const QScopedValueRollback keep(m_keepPickTarget, true);
        hide();
    }
    setWindowModality(Qt::ApplicationModal);
    showList();
    QEventLoop loop;
    m_modalLoop = &loop;
    // The window may have been hidden again during showList, before m_modalLoop was set; no hide
    // event would then end the loop.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    // The loop can also end with the window still open, as when the application quits; it is
    // hidden before the modality is taken back.
    if (isVisible()) {
        const QScopedValueRollback keep(m_keepPickTarget, true);
        hide();
    }
    setWindowModality(Qt::NonModal);
}

void TfmPlanCount::hideEvent(QHideEvent* event) {
    ReferenceListWindow::hideEvent(event);
    if (event->spontaneous())
        return; // minimised, not closed
    if (!m_keepPickTarget)
        FormClose();
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TfmPlanCount::FormClose() {
    m_session.PickTarget = tarvel::PickTarget::None;
}
