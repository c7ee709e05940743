#pragma once

#include "reference/ReferenceEntryDialog.h"

class TfmAnalitPlan;

// Adds a counterparty (PickTarget 3) or changes the description of the selected one (PickTarget 4).
class TfmCorrectAnalitPlan : public ReferenceEntryDialog {
    Q_OBJECT
public:
    TfmCorrectAnalitPlan(Session& session, UserDialogs& dialogs, TfmAnalitPlan& analitPlan);
};
