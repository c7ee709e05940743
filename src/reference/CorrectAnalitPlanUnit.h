#pragma once

#include "reference/ReferenceEntryDialog.h"

class TfmAnalitPlan;

// Adds a counterparty (PickTarget::AddLine) or changes the description of the selected one (PickTarget::ChangeLine).
class TfmCorrectAnalitPlan : public ReferenceEntryDialog {
    Q_OBJECT
public:
    TfmCorrectAnalitPlan(Session& session, UserDialogs& dialogs, TfmAnalitPlan& analitPlan);
};
