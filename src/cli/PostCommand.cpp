// tarvel-cli post: one new posting, checked and stored as the posting window does it.
#include "CliCommands.h"
#include "CliCommon.h"

#include "ledger/Money.h"
#include "ledger/PostingRules.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace tarvel::cli {

namespace {

constexpr int kUserCapacity = decltype(TJournalRecord::User)::capacity;
constexpr int kDocCapacity = decltype(TJournalRecord::NumDoc)::capacity;
constexpr int kCommentCapacity = decltype(TJournalRecord::Comment)::capacity;

const QString kPostUsage = QStringLiteral(
    "Использование: tarvel-cli post --data КАТАЛОГ --user ИМЯ --date дд.мм.гг --debet СЧЕТ --credit СЧЕТ\n"
    "         [--analit-debet КОД] [--analit-credit КОД] --sum СУММА [--doc ДОКУМЕНТ] [--comment ТЕКСТ]\n"
    "         [--work С ПО]");

} // namespace

int postCommand(const QStringList& args) {
    // Amounts in the messages in the separators the program shows them with.
    QLocale::setDefault(programLocale());
    const QHash<QString, int> arity{
        {QStringLiteral("data"), 1},          {QStringLiteral("user"), 1},   {QStringLiteral("date"), 1},
        {QStringLiteral("debet"), 1},         {QStringLiteral("credit"), 1}, {QStringLiteral("analit-debet"), 1},
        {QStringLiteral("analit-credit"), 1}, {QStringLiteral("sum"), 1},    {QStringLiteral("doc"), 1},
        {QStringLiteral("comment"), 1},       {QStringLiteral("work"), 2},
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
    for (const char* text :
         {"user", "date", "doc", "debet", "analit-debet", "credit", "analit-credit", "sum", "comment", "work"}) {
        const QString name = QLatin1String(text);
        for (const QString& value : options.values.value(name)) {
            if (!cp1251::canEncode(value))
                return refuse(QStringLiteral("Параметр --%1 содержит знаки, которых нет в кодировке Windows-1251: %2")
                                  .arg(name, value));
        }
    }
    // Control codes would come out raw on a terminal later: the value is not echoed either.
    for (auto it = options.values.cbegin(); it != options.values.cend(); ++it) {
        for (const QString& value : it.value()) {
            if (std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
                return refuse(QStringLiteral("Параметр --%1 содержит управляющие знаки").arg(it.key()));
        }
    }
    const QString user = options.value(QStringLiteral("user")).trimmed();
    if (user.isEmpty())
        return refuse(QStringLiteral("Не указано имя оператора!"));
    // What the fields of the windows would not take in: nothing is cut without a word.
    for (const auto& [name, text, capacity] :
         {std::tuple{"user", user, kUserCapacity},
          std::tuple{"doc", options.value(QStringLiteral("doc")), kDocCapacity},
          std::tuple{"comment", options.value(QStringLiteral("comment")), kCommentCapacity}}) {
        if (text.size() > capacity)
            return refuse(
                QStringLiteral("Параметр --%1 длиннее %2 знаков: %3").arg(QLatin1String(name)).arg(capacity).arg(text));
    }
    if (user == kCarryForwardUser)
        return refuse(QStringLiteral("Имя оператора «%1» отведено для записей переноса остатков!").arg(user));

    Session session;
    session.DataDir = dataDirOption(options);
    session.OperatorName = user;
    if (const QString missing = missingDataDirText(session.DataDir); !missing.isEmpty())
        return refuse(missing);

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
        readDate(input.date, session.today());
        if (options.has(QStringLiteral("work"))) {
            QString error;
            if (!readPeriod(options, QStringLiteral("work"), &session.WorkStart, &session.WorkEnd, &error))
                return refuse(error);
        } else {
            session.WorkStart = std::numeric_limits<double>::lowest();
            session.WorkEnd = std::numeric_limits<double>::max();
        }
        loadReferenceLists(session.DataDir, &session.PlanCountList, &session.AnalitPlanList);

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
