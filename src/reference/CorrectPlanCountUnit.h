#pragma once

#include "reference/ReferenceEntryDialog.h"

class TfmPlanCount;

// Adds an account (PickTarget 3) or changes the description of the selected one (PickTarget 4).
class TfmCorrectPlanCount : public ReferenceEntryDialog {
    Q_OBJECT
public:
    TfmCorrectPlanCount(Session& session, UserDialogs& dialogs, TfmPlanCount& planCount);
};
