#include "CorrectAnalitPlanUnit.h"

#include "AnalitPlanUnit.h"
#include "ledger/PostingRules.h"
#include "ledger/ReferenceLists.h"

using namespace tarvel;

namespace {
int appendLine(QStringList& list, const QString& line) {
    list.append(line);
    return int(list.size()) - 1;
}
} // namespace

// The line is written as typed, appended at the end or changed at its place; only then is the list in
// memory normalised and ordered, so the file keeps it so until the next save.
TfmCorrectAnalitPlan::TfmCorrectAnalitPlan(Session& session, UserDialogs& dialogs, TfmAnalitPlan& analitPlan)
    : ReferenceEntryDialog(session, dialogs, analitPlan,
                           Book{.objectName = "fmCorrectAnalitPlan",
                                .caption = QStringLiteral("Справочник контрагентов"),
                                .noNumberText = QStringLiteral("Необходимо указать номер кода!"),
                                .zeroText = QStringLiteral("Код 0 используется для системных нужд!"),
                                .noDescriptionText = QStringLiteral("Необходимо ввести описание кода!"),
                                .addCaption = QStringLiteral("Аналитический справочник - добавить код"),
                                .existsText =
                                    [](const QString& typed) {
                                        return QStringLiteral("Аналитический код ") + typed +
                                               QStringLiteral(" уже существует!");
                                    },
                                .outOfRangeText = &analitOutOfRangeText,
                                .allowEquals = false,
                                .addLine = &appendLine,
                                .finish = &SortAnalitPlan}) {}
