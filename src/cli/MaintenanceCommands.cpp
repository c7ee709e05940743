// tarvel-cli close, purge, archive and init: the maintenance commands of the program for scripts.
#include "CliCommands.h"
#include "CliCommon.h"
#include "CommandLine.h"

#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "ledger/Types.h"
#include "maintenance/Database.h"
#include "maintenance/PeriodClosing.h"
#include "maintenance/Purge.h"

namespace tarvel::cli {

namespace {

// For outcomes with status Cancelled, which carry no message of their own here: the text is made
// from the file the dialogs gave up on.
int refuseBusy(const RetryingDialogs& dialogs) {
    return refuse(busyStatement(dialogs.gaveUpOn()));
}

} // namespace

// The period, the document text and the reference lists are all settled before ClosePeriod is
// called, so a refusal up to that point comes before any closing work has begun.
int closeCommand(const QStringList& args) {
    Options options;
    if (const auto code = readCommandLine(commandSpec(QStringLiteral("close")), args, &options))
        return *code;
    Session session;
    session.DataDir = dataDirOption(options);
    QString error;
    if (!readPeriod(options, QStringLiteral("work"), &session.WorkStart, &session.WorkEnd, &error))
        return refuse(error);
    const QString doc = options.value(QStringLiteral("doc"));
    // The rules of post's --doc: nothing the document field would not take in, nothing cut.
    if (const QString refusal =
            textOptionRefusal(QStringLiteral("doc"), doc, decltype(TJournalRecord::NumDoc)::capacity);
        !refusal.isEmpty())
        return refuse(refusal);

    try {
        loadReferenceLists(session.DataDir, &session.PlanCountList, &session.AnalitPlanList);
    } catch (const Error& e) {
        return refuse(e.text());
    }
    RetryingDialogs dialogs;
    const ClosingOutcome outcome = ClosePeriod(session, doc, dialogs);
    // Only Closed leaves the switch; every other status returns a refusal, so the code after it
    // can count on a closed period.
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
    // An error text can come together with Closed. It is then printed as a notice, and the command
    // still reports the closed period and returns Ok, since the closing itself was done.
    if (!outcome.error.isEmpty())
        err(outcome.error);
    out(closedPeriodText(session.WorkStart, session.WorkEnd) + QLatin1Char('\n') + outcome.closedPath +
        QLatin1Char('\n'));
    return Ok;
}

// Works on the journal file alone: no session is set up and no reference lists are loaded.
int purgeCommand(const QStringList& args) {
    Options options;
    if (const auto code = readCommandLine(commandSpec(QStringLiteral("purge")), args, &options))
        return *code;
    // Plain concatenation, so the directory has to end with its slash already.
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
    // As in closeCommand, a text that comes with success is shown but does not change the exit
    // code; a script that looks only at the code will not notice it.
    if (!outcome.error.isEmpty())
        err(outcome.error);
    out(QStringLiteral("База данных очищена! Удалено записей: %1, осталось: %2\n")
            .arg(outcome.removed)
            .arg(outcome.kept));
    return Ok;
}

// The outcome of each of the three copies is reported before the command decides on its exit code,
// so the user sees every one that failed and not just the first.
int archiveCommand(const QStringList& args) {
    Options options;
    if (const auto code = readCommandLine(commandSpec(QStringLiteral("archive")), args, &options))
        return *code;
    Session session;
    session.DataDir = dataDirOption(options);
    RetryingDialogs dialogs;
    const DatabaseCopy copy = ArchiveDatabase(session, dialogs);
    // Silent for a copy that was made. For a failed one, the copy's own error is added on a second
    // line when it has one.
    const auto report = [](const FileCopy& c, const QString& text) {
        if (!c.done)
            err(c.error.isEmpty() ? text : text + QLatin1Char('\n') + c.error);
    };
    report(copy.journal, QStringLiteral("Невозможно создать архивную копию базы данных!"));
    report(copy.planCount, QStringLiteral("Невозможно создать архивную копию плана счетов!"));
    report(copy.analitPlan, QStringLiteral("Невозможно создать архивную копию аналитических кодов!"));
    // The messages above do not end the command; a script learns from this refusal that the
    // archive is incomplete.
    if (!copy.complete())
        return refuse(QStringLiteral("База данных создана не полностью!"));
    out(QStringLiteral("Архивная копия базы данных создана.\n%1\n")
            .arg(archiveJournalPath(session.DataDir, session.today())));
    return Ok;
}

// Makes either an empty database or, with --training, a training one; both get the same directory,
// ending in a slash.
int initCommand(const QStringList& args) {
    const CommandSpec& command = commandSpec(QStringLiteral("init"));
    Options options;
    if (const auto code = readCommandLine(command, args, &options))
        return *code;
    // An empty name would be the current directory's root-relative "/".
    if (options.args.first().trimmed().isEmpty())
        return usageError(command, QStringLiteral("Не указан каталог новой базы данных"));
    QString error;
    QString dir = options.args.first();
    // "base" becomes "base/", and "base/" stays as it is. The name is otherwise used as typed: the
    // trimming above serves only to detect a blank one.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // The training branch hands over completely, exit code included, and CreateDatabase is not
    // called here.
    if (options.has(QStringLiteral("training")))
        return initTrainingDatabase(dir);
    // Created is the only result taken as success, and it prints nothing here.
    if (CreateDatabase(dir, kJournalFileName, &error) != CreateResult::Created)
        return refuse(error);
    return Ok;
}

} // namespace tarvel::cli
