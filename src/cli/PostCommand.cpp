// tarvel-cli post: one new posting, checked and stored as the posting window does it.
#include "CliCommands.h"
#include "CliCommon.h"

#include "journal/PostingRules.h"
#include "journal/Session.h"
#include "ledger/TextCodec.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"
#include "reference/ReferenceLists.h"


#include <limits>

namespace tarvel::cli {

namespace {

const QString kPostUsage = QStringLiteral(
    "Использование: tarvel-cli post --data КАТАЛОГ --user ИМЯ --date дд.мм.гг --debet СЧЕТ --credit СЧЕТ\n"
    "         [--analit-debet КОД] [--analit-credit КОД] --sum СУММА [--doc ДОКУМЕНТ] [--comment ТЕКСТ]\n"
    "         [--work С ПО]");


} // namespace

int postCommand(const QStringList& args) {
    const QHash<QString, int> arity{
        {QStringLiteral("data"), 1},         {QStringLiteral("user"), 1},    {QStringLiteral("date"), 1},
        {QStringLiteral("debet"), 1},        {QStringLiteral("credit"), 1},  {QStringLiteral("analit-debet"), 1},
        {QStringLiteral("analit-credit"), 1}, {QStringLiteral("sum"), 1},    {QStringLiteral("doc"), 1},
        {QStringLiteral("comment"), 1},      {QStringLiteral("work"), 2},
    };
    Options options;
    QString usageError;
    if (!parseOptions(args, arity, &options, &usageError)) {
        err(usageError);
        err(kPostUsage);
        return Usage;
    }
    for (const char* required : {"data", "user", "date", "debet", "credit", "sum"}) {
        if (!options.has(QLatin1String(required))) {
            err(QStringLiteral("Не указан параметр --%1").arg(QLatin1String(required)));
            err(kPostUsage);
            return Usage;
        }
    }
    if (!options.args.isEmpty()) {
        err(QStringLiteral("Лишние слова: %1").arg(options.args.join(QLatin1Char(' '))));
        err(kPostUsage);
        return Usage;
    }

    // What the window's edits would not have let in at all.
    for (const char* text : {"user", "date", "doc", "debet", "analit-debet", "credit", "analit-credit", "sum",
                             "comment", "work"}) {
        const QString name = QLatin1String(text);
        for (const QString& value : options.values.value(name)) {
            if (!cp1251::canEncode(value))
                return refuse(QStringLiteral("Параметр --%1 содержит знаки, которых нет в кодировке Windows-1251: %2")
                                  .arg(name, value));
        }
    }
    const QString user = options.value(QStringLiteral("user")).trimmed();
    if (user.isEmpty())
        return refuse(QStringLiteral("Не указано имя оператора!"));
    if (user.left(15) == kCarryForwardUser)
        return refuse(QStringLiteral("Имя оператора «%1» отведено для записей переноса остатков!").arg(user));

    Session session;
    session.DataDir = dataDirOption(options);
    session.OperatorName = user.left(15);

    PostingInput input;
    input.date = options.value(QStringLiteral("date"));
    input.numDoc = options.value(QStringLiteral("doc"));
    input.debet = options.value(QStringLiteral("debet"));
    input.credit = options.value(QStringLiteral("credit"));
    input.analitDebet = options.value(QStringLiteral("analit-debet"));
    input.analitCredit = options.value(QStringLiteral("analit-credit"));
    input.sum = options.value(QStringLiteral("sum"));
    input.comment = options.value(QStringLiteral("comment"));

    try {
        if (options.has(QStringLiteral("work"))) {
            session.WorkStart = dateToDateTime(parseDate(options.value(QStringLiteral("work"), 0), session.today()));
            session.WorkEnd =
                dateToDateTime(parseDate(options.value(QStringLiteral("work"), 1), session.today())) + kEndOfDay;
        } else {
            session.WorkStart = std::numeric_limits<double>::lowest();
            session.WorkEnd = std::numeric_limits<double>::max();
        }
        LoadPlanCount(session.PlanCountList, session.planCountPath());
        LoadAnalitPlan(session.AnalitPlanList, session.analitPlanPath());

        const PostingCheck check = checkPosting(session, input);
        if (check.failure != PostingCheck::None)
            return refuse(check.message);
        const TJournalRecord record = buildPosting(session, input, check.date);
        RetryingDialogs dialogs;
        if (savePosting(session, record, dialogs) != SaveResult::Stored) {
            if (!dialogs.gaveUpOn().isEmpty())
                err(dialogs.gaveUpOn());
            return Refused;
        }
        out(record.ID.text() + QLatin1Char('\n'));
        return Ok;
    } catch (const Error& e) {
        return refuse(e.text());
    }
}

} // namespace tarvel::cli
