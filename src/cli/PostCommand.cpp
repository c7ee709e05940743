// tarvel-cli post: one new posting, checked and stored as the posting window does it.
#include "CliCommands.h"
#include "CliCommon.h"
#include "CommandLine.h"

#include "ledger/Money.h"
#include "ledger/PostingRules.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"

#include <algorithm>
#include <tuple>

namespace tarvel::cli {

namespace {

constexpr int kDocCapacity = decltype(TJournalRecord::NumDoc)::capacity;
constexpr int kCommentCapacity = decltype(TJournalRecord::Comment)::capacity;

} // namespace

int postCommand(const QStringList& args) {
    // Amounts in the messages in the separators the program shows them with.
    QLocale::setDefault(programLocale());
    Options options;
    if (const auto code = readCommandLine(commandSpec(QStringLiteral("post")), args, &options))
        return *code;

    // An amount as the program prints it, its group blanks dropped before anything else is checked.
    options.values[QStringLiteral("sum")] = QStringList{typedAmount(options.value(QStringLiteral("sum")))};
    // What the window's edits would not have let in at all.
    for (const char* text :
         {"user", "date", "doc", "debet", "analit-debet", "credit", "analit-credit", "sum", "comment", "work"}) {
        const QString name = QLatin1String(text);
        for (const QString& value : options.values.value(name))
            if (const QString refusal = textOptionRefusal(name, value); !refusal.isEmpty())
                return refuse(refusal);
    }
    const QString user = options.value(QStringLiteral("user")).trimmed();
    if (const QString refusal = operatorRefusal(user); !refusal.isEmpty())
        return refuse(refusal);
    // What the fields of the windows would not take in: nothing is cut without a word.
    for (const auto& [name, capacity] : {std::pair{"doc", kDocCapacity}, std::pair{"comment", kCommentCapacity}}) {
        const QString option = QLatin1String(name);
        if (const QString refusal = textOptionRefusal(option, options.value(option), capacity); !refusal.isEmpty())
            return refuse(refusal);
    }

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
        if (QString error; !readPostingPeriod(options, &session.WorkStart, &session.WorkEnd, &error))
            return refuse(error);
        loadReferenceLists(session.DataDir, &session.PlanCountList, &session.AnalitPlanList);

        const PostingCheck check = checkPosting(session, input);
        if (check.failure != PostingCheck::None)
            return refuse(check.message);
        const TJournalRecord record = buildPosting(session, input, check.date);
        RetryingDialogs dialogs;
        if (savePosting(session, record, dialogs) != SaveResult::Stored) {
            if (!dialogs.gaveUpOn().isEmpty())
                err(busyStatement(dialogs.gaveUpOn()));
            return Refused;
        }
        out(record.ID.text() + QLatin1Char('\n'));
        return Ok;
    } catch (const Error& e) {
        return refuse(e.text());
    }
}

} // namespace tarvel::cli
