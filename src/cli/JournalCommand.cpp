// tarvel-cli journal: the journal as the program loads it for a working period, opening records included.
#include "CliCommands.h"
#include "CliCommon.h"

#include "ledger/Loading.h"
#include "ledger/UserDialogs.h"

namespace tarvel::cli {

namespace {

const QString kJournalUsage =
    QStringLiteral("Использование: tarvel-cli journal --data КАТАЛОГ --work С ПО [--mode 0|1|2]\n"
                   "  даты в виде дд.мм.гг; режим 0 - действующие записи (по умолчанию), 1 - удаленные, 2 - все");

int usage(const QString& text) {
    err(text);
    err(kJournalUsage);
    return Usage;
}

} // namespace

int journalCommand(const QStringList& args) {
    Options options;
    QString error;
    if (!parseOptions(args, {{QStringLiteral("data"), 1}, {QStringLiteral("work"), 2}, {QStringLiteral("mode"), 1}},
                      &options, &error))
        return usage(error);
    if (!options.args.isEmpty())
        return usage(QStringLiteral("Лишние слова: %1").arg(options.args.join(QLatin1Char(' '))));
    if (!options.has(QStringLiteral("data")) || !options.has(QStringLiteral("work")))
        return usage(QStringLiteral("Нужны параметры --data и --work"));

    const QString dir = dataDirOption(options);
    if (dir.isEmpty())
        return usage(QStringLiteral("Каталог данных не указан"));

    LoadMode mode = LoadMode::Live;
    if (options.has(QStringLiteral("mode"))) {
        const QString m = options.value(QStringLiteral("mode"));
        if (m == QLatin1String("0"))
            mode = LoadMode::Live;
        else if (m == QLatin1String("1"))
            mode = LoadMode::Deleted;
        else if (m == QLatin1String("2"))
            mode = LoadMode::All;
        else
            return usage(QStringLiteral("Неизвестный режим загрузки '%1': допустимы 0, 1 и 2").arg(m));
    }

    TDateTime workStart = 0, workEnd = 0;
    if (!readPeriod(options, QStringLiteral("work"), &workStart, &workEnd, &error))
        return refuse(error);

    TJournalList list;
    try {
        if (loadDataJournal(list, dir, workStart, workEnd, mode) != Ok)
            return Refused;
    } catch (const Error& e) {
        return refuse(e.text());
    }

    QString text = recordTsvHeader();
    for (int i = 0; i < list.count(); ++i) {
        text += recordTsvLine(i + 1, *list.at(i));
        if (text.size() > (1 << 20)) {
            out(text);
            text.clear();
        }
    }
    out(text);
    return Ok;
}

} // namespace tarvel::cli
