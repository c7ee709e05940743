/*
 * Gives the common entry dialog its texts and rules for the chart of accounts; checking and saving
 * run in ReferenceEntryDialog. With finish null, the session's list stays as the update left it,
 * so InsertPlanCountLine alone has to put a new line in its place. A description may hold "=",
 * since lines are cut at their first one.
 */
#include "CorrectPlanCountUnit.h"

#include "PlanCountUnit.h"
#include "ledger/PostingRules.h"
#include "ledger/ReferenceLists.h"

using namespace tarvel;

TfmCorrectPlanCount::TfmCorrectPlanCount(Session& session, UserDialogs& dialogs, TfmPlanCount& planCount)
    : ReferenceEntryDialog(
          session, dialogs, planCount,
          Book{.objectName = "fmCorrectPlanCount",
               .caption = QStringLiteral("Справочник счетов"),
               .noNumberText = QStringLiteral("Необходимо указать номер счета!"),
               .zeroText = QStringLiteral("Счет 0 используется для системных нужд!"),
               .noDescriptionText = QStringLiteral("Необходимо ввести описание счета!"),
               .addCaption = QStringLiteral("Справочник счетов - добавить счет"),
               .existsText = [](const QString&) { return QStringLiteral("Счет с таким номером уже существует!"); },
               .outOfRangeText = &accountOutOfRangeText,
               .allowEquals = true,
               // The chart stays in text order.
               .addLine = &InsertPlanCountLine,
               .finish = nullptr}) {}
