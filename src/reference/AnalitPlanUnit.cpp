/*
 * Sets up the shared list window for counterparties by handing its base a Book: the texts, the
 * session's list and path members, and the functions that load, save, search and check for use.
 * From then on the work runs in ReferenceListWindow through these pointers, and this class only
 * adds the entry dialog.
 */
#include "AnalitPlanUnit.h"

#include "CorrectAnalitPlanUnit.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"

using namespace tarvel;

TfmAnalitPlan::TfmAnalitPlan(Session& session, UserDialogs& dialogs, QWidget* parent)
    : ReferenceListWindow(session, dialogs,
                          Book{.objectName = "fmAnalitPlan",
                               .caption = QStringLiteral("Справочник контрагентов"),
                               .width = 460,
                               .listName = "lbAnalitPlan",
                               .helpMenuName = "mmHelp",
                               .inUsePrefix = QStringLiteral("Код "),
                               .pickValues = {tarvel::PickTarget::PostingDebet, tarvel::PickTarget::PostingCredit,
                                              tarvel::PickTarget::ReportItem, tarvel::PickTarget::CorrSourceAnalit,
                                              tarvel::PickTarget::CorrDestAnalit},
                               .lines = &Session::AnalitPlanList,
                               .path = &Session::analitPlanPath,
                               .load = &LoadAnalitPlan,
                               .save = &SaveAnalitPlan,
                               .search = &SearchAnalit,
                               .find = &FindAnalit,
                               .inUse = &AnalitInUse},
                          parent) {
    // Made in the body because the dialog takes this window as its parent and reads its lines. The
    // base's add and edit commands use the entry dialog without a null test, so it must be set
    // before either can run.
    m_correct = new TfmCorrectAnalitPlan(session, dialogs, *this);
    setEntryDialog(m_correct);
}

TfmAnalitPlan::~TfmAnalitPlan() = default;
