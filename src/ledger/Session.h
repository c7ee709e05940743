#pragma once

#include "ledger/JournalList.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Types.h"

#include <QDateTime>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace tarvel {

// Where the next pick of the chart or the counterparty window goes; the numbers are the stored one-byte
// values. A pick from the chart fills an account edit, one from the counterparty window a counterparty
// edit of the same place.
enum class PickTarget : std::uint8_t {
    None = 0,          // browse: nothing waits for a pick
    PostingDebet = 1,  // the posting window's debit account or debit counterparty
    PostingCredit = 2, // the posting window's credit account or credit counterparty
    AddLine = 3,       // the entry dialog adds a line
    ChangeLine = 4,    // the entry dialog changes the selected line's description
    ReportItem = 6,    // the account or the counterparty of the report dialogs
    CorrSourceAccount = 7,
    CorrDestAccount = 8,
    CorrSourceAnalit = 9,
    CorrDestAnalit = 10,
};

// What the posting window holds.
enum class EditMode : std::uint8_t { NewPosting = 0, Change = 1 };

// What the account dialog's OK builds.
enum class AccountReportKind : std::uint8_t { None = 0, Turnover = 1, Statement = 2 };

} // namespace tarvel

// The state shared by the windows and routines for one run. main() makes one; a test makes its own.
class Session {
public:
    TJournalList JournalList;

    TDateTime WorkStart = 0;
    TDateTime WorkEnd = 0;
    TDateTime ReportStart = 0;
    TDateTime ReportEnd = 0;

    QString DataDir = tarvel::kDefaultDataDir;
    QString JournalFileName = tarvel::kJournalFileName;
    QString PlanCountFileName = tarvel::kPlanCountFileName;
    QString AnalitPlanFileName = tarvel::kAnalitPlanFileName;
    // The data folder a first start takes; empty for the user's own (tarvel::UserDataDir). Tests set it.
    QString FirstRunDataDir;

    QString AdminPassword; // the verifier
    // Where WriteParams stores the six settings; main() points it at the machine's store.
    tarvel::SettingsStore* Settings = nullptr;
    QString OperatorName;
    bool AdminMode = false;

    QStringList PlanCountList;
    QStringList AnalitPlanList;

    tarvel::EditMode EditMode = tarvel::EditMode::NewPosting;
    QString EditedID;
    tarvel::PickTarget PickTarget = tarvel::PickTarget::None;
    tarvel::AccountReportKind AccountReportKind = tarvel::AccountReportKind::None;

    // The one clock of the program: "today" and the time of day of new postings. Tests set it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    QDateTime now() const { return clock(); }
    QDate today() const { return clock().date(); }

    QString journalPath() const { return DataDir + JournalFileName; }

    // The six settings as this run holds them, for WriteParams.
    tarvel::TParamIni params() const {
        tarvel::TParamIni p;
        p.WorkStart = WorkStart;
        p.WorkEnd = WorkEnd;
        p.DataDir = DataDir;
        p.AdminPassword = AdminPassword;
        p.ReportStart = ReportStart;
        p.ReportEnd = ReportEnd;
        return p;
    }
    QString planCountPath() const { return DataDir + PlanCountFileName; }
    QString analitPlanPath() const { return DataDir + AnalitPlanFileName; }
};
