// tarvel-cli journal: the journal as the program loads it for a working period, opening records included.
#include "CliCommands.h"
#include "CliCommon.h"
#include "CommandLine.h"
#include "TableOutput.h"

#include "ledger/Loading.h"
#include "ledger/Money.h"
#include "ledger/UserDialogs.h"

namespace tarvel::cli {

// Reads all options first, then loads the whole list into memory before the first line is printed,
// so a refused load leaves no partial table.
int journalCommand(const QStringList& args) {
    // Amounts in the separators the program shows them with.
    QLocale::setDefault(programLocale());
    const CommandSpec& command = commandSpec(QStringLiteral("journal"));
    Options options;
    if (const auto code = readCommandLine(command, args, &options))
        return *code;
    const QString dir = dataDirOption(options);
    if (dir.isEmpty())
        return usageError(command, QStringLiteral("Каталог данных не указан"));
    TableForm form;
    QString error;
    if (!readTableForm(options, &form, &error))
        return usageError(command, error);
    // Giving --format at all, whatever its value, switches the sums from the Money text to the
    // Plain one.
    const bool table = options.has(QStringLiteral("format"));

    // Any mode other than 1 or 2, or none, keeps Live.
    LoadMode mode = LoadMode::Live;
    const QString m = options.value(QStringLiteral("mode"));
    if (m == QLatin1String("1"))
        mode = LoadMode::Deleted;
    else if (m == QLatin1String("2"))
        mode = LoadMode::All;

    TDateTime workStart = 0, workEnd = 0;
    if (!readPeriod(options, QStringLiteral("work"), &workStart, &workEnd, &error))
        return refuse(error);

    // Loading can fail in two ways: a result other than Ok is passed on as Refused with no message
    // added here, while a thrown Error is shown through refuse.
    TJournalList list;
    try {
        if (loadDataJournal(list, dir, workStart, workEnd, mode) != Ok)
            return Refused;
    } catch (const Error& e) {
        return refuse(e.text());
    }

    TablePrinter printer(form);
    // The header text is made as a finished line, so its line end is trimmed before it is cut into
    // cells for the printer.
    printer.line(recordTsvHeader().trimmed().split(QLatin1Char('\t')));
    // The number printed is the place in the loaded list, counted from 1, and not the record's
    // place in the journal file.
    for (int i = 0; i < list.count(); ++i)
        printer.line(recordCells(i + 1, *list.at(i), YearDigits::Two, table ? SumText::Plain : SumText::Money));
    printer.flush();
    return Ok;
}

} // namespace tarvel::cli
