#pragma once

#include "ledger/JournalList.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Types.h"

#include <QDateTime>
#include <QStringList>

#include <functional>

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

    QString AdminPassword; // the verifier
    // Where WriteParams stores the six settings; main() points it at the machine's store.
    tarvel::SettingsStore* Settings = nullptr;
    QString OperatorName;
    bool AdminMode = false;

    QStringList PlanCountList;
    QStringList AnalitPlanList;

    int EditMode = 0;
    QString EditedID;
    int PickTarget = 0;
    int AccountReportKind = 0;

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
