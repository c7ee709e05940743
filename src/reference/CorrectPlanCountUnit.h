#pragma once

#include "reference/ReferenceEntryDialog.h"

class TfmPlanCount;

// Adds an account (PickTarget::AddLine) or changes the description of the selected one (PickTarget::ChangeLine).
class TfmCorrectPlanCount : public ReferenceEntryDialog {
    Q_OBJECT
public:
    TfmCorrectPlanCount(Session& session, UserDialogs& dialogs, TfmPlanCount& planCount);
};
