// tarvel-cli close, purge, archive and init: the maintenance commands of the program for scripts.
#include "CliCommands.h"
#include "CliCommon.h"

#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "ledger/Types.h"
#include "maintenance/Database.h"
#include "maintenance/PeriodClosing.h"
#include "maintenance/Purge.h"

namespace tarvel::cli {

namespace {

const QString kCloseUsage =
    QStringLiteral("Использование: tarvel-cli close --data КАТАЛОГ --work С ПО [--doc ДОКУМЕНТ]");
const QString kPurgeUsage = QStringLiteral("Использование: tarvel-cli purge --data КАТАЛОГ");
const QString kArchiveUsage = QStringLiteral("Использование: tarvel-cli archive --data КАТАЛОГ");
const QString kInitUsage = QStringLiteral("Использование: tarvel-cli init КАТАЛОГ [--training]");

// The options of a command that works on a data directory; Ok, or the usage error told.
int readDataOptions(const QStringList& args, const QHash<QString, int>& arity, const QString& usage, Options* options) {
    QString error;
    if (!parseOptions(args, arity, options, &error)) {
        err(error);
        err(usage);
        return Usage;
    }
    if (!options->has(QStringLiteral("data"))) {
        err(QStringLiteral("Не указан параметр --data"));
        err(usage);
        return Usage;
    }
    if (!options->args.isEmpty()) {
        err(QStringLiteral("Лишние слова: %1").arg(options->args.join(QLatin1Char(' '))));
        err(usage);
        return Usage;
    }
    return Ok;
}

int refuseBusy(const RetryingDialogs& dialogs) {
    return refuse(dialogs.gaveUpOn().isEmpty() ? QStringLiteral("База недоступна!") : dialogs.gaveUpOn());
}

} // namespace

int closeCommand(const QStringList& args) {
    Options options;
    const QHash<QString, int> arity{
        {QStringLiteral("data"), 1}, {QStringLiteral("work"), 2}, {QStringLiteral("doc"), 1}};
    if (const int code = readDataOptions(args, arity, kCloseUsage, &options); code != Ok)
        return code;
    if (!options.has(QStringLiteral("work"))) {
        err(QStringLiteral("Не указан параметр --work"));
        err(kCloseUsage);
        return Usage;
    }
    Session session;
    session.DataDir = dataDirOption(options);
    QString error;
    if (!readPeriod(options, QStringLiteral("work"), &session.WorkStart, &session.WorkEnd, &error))
        return refuse(error);
    const QString doc = options.value(QStringLiteral("doc"));
    if (!cp1251::canEncode(doc))
        return refuse(
            QStringLiteral("Номер документа содержит знаки, которых нет в кодировке Windows-1251: %1").arg(doc));

    try {
        loadReferenceLists(session.DataDir, &session.PlanCountList, &session.AnalitPlanList);
    } catch (const Error& e) {
        return refuse(e.text());
    }
    RetryingDialogs dialogs;
    const ClosingOutcome outcome = ClosePeriod(session, doc, dialogs);
    switch (outcome.status) {
    case ClosingOutcome::NoJournal:
        return refuse(QStringLiteral("Нет файла журнала %1").arg(session.journalPath()));
    case ClosingOutcome::Cancelled:
        return refuseBusy(dialogs);
    case ClosingOutcome::Failed:
        return refuse(outcome.error + QStringLiteral("\nПериод не закрыт, журнал не изменен."));
    case ClosingOutcome::Closed:
        break;
    }
    if (!outcome.error.isEmpty())
        err(outcome.error);
    out(closedPeriodText(session.WorkStart, session.WorkEnd) + QLatin1Char('\n') + outcome.closedPath +
        QLatin1Char('\n'));
    return Ok;
}

int purgeCommand(const QStringList& args) {
    Options options;
    if (const int code = readDataOptions(args, {{QStringLiteral("data"), 1}}, kPurgeUsage, &options); code != Ok)
        return code;
    const QString journal = dataDirOption(options) + kJournalFileName;
    RetryingDialogs dialogs;
    const PurgeOutcome outcome = PurgeJournal(journal, dialogs);
    switch (outcome.status) {
    case PurgeOutcome::NoJournal:
        return refuse(QStringLiteral("Нет файла журнала %1").arg(journal));
    case PurgeOutcome::Cancelled:
        return refuseBusy(dialogs);
    case PurgeOutcome::Failed:
        return refuse(outcome.error + QStringLiteral("\nЖурнал не изменен."));
    case PurgeOutcome::Purged:
        break;
    }
    if (!outcome.error.isEmpty())
        err(outcome.error);
    out(QStringLiteral("База данных очищена! Удалено записей: %1, осталось: %2\n")
            .arg(outcome.removed)
            .arg(outcome.kept));
    return Ok;
}

int archiveCommand(const QStringList& args) {
    Options options;
    if (const int code = readDataOptions(args, {{QStringLiteral("data"), 1}}, kArchiveUsage, &options); code != Ok)
        return code;
    Session session;
    session.DataDir = dataDirOption(options);
    RetryingDialogs dialogs;
    const DatabaseCopy copy = ArchiveDatabase(session, dialogs);
    const auto report = [](const FileCopy& c, const QString& text) {
        if (!c.done)
            err(c.error.isEmpty() ? text : text + QLatin1Char('\n') + c.error);
    };
    report(copy.journal, QStringLiteral("Невозможно создать архивную копию базы данных!"));
    report(copy.planCount, QStringLiteral("Невозможно создать архивную копию плана счетов!"));
    report(copy.analitPlan, QStringLiteral("Невозможно создать архивную копию аналитических кодов!"));
    if (!copy.complete())
        return refuse(QStringLiteral("База данных создана не полностью!"));
    out(QStringLiteral("Архивная копия базы данных создана.\n%1\n")
            .arg(archiveJournalPath(session.DataDir, session.today())));
    return Ok;
}

int initCommand(const QStringList& args) {
    Options options;
    QString error;
    if (!parseOptions(args, {{QStringLiteral("training"), 0}}, &options, &error) || options.args.size() != 1) {
        if (!error.isEmpty())
            err(error);
        err(kInitUsage);
        return Usage;
    }
    QString dir = options.args.first();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (options.has(QStringLiteral("training")))
        return initTrainingDatabase(dir);
    if (CreateDatabase(dir, kJournalFileName, &error) != CreateResult::Created)
        return refuse(error);
    return Ok;
}

} // namespace tarvel::cli
