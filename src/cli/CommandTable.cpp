// The options of every command, declared once: the parser, the usage and the help read them, and a test
// holds the README and the man page to them.
#include "CommandLine.h"

namespace tarvel::cli {

namespace {

using Need = OptionSpec::Need;

// The name must stay the one SettingsDefaults::value compares with, or the stored directory is no
// longer found. The settings command passes Optional, so its Options hold only a directory that
// was typed, never one filled in by the parser. Whether the directory exists is not tested while
// parsing.
OptionSpec data(Need need = OptionSpec::FromSettings) {
    return {QStringLiteral("data"), 1, QStringLiteral("КАТАЛОГ"), QStringLiteral("каталог данных"), need};
}
// Two values, start and end, kept as plain strings; the parser does not read them as dates. The
// need differs by command: post and import pass SettingsIfStored and run without a period if none
// is stored, while close passes Required, so that a stored period is never used for it unasked.
OptionSpec work(Need need = OptionSpec::FromSettings) {
    return {QStringLiteral("work"), 2, QStringLiteral("С ПО"), QStringLiteral("рабочий период, даты дд.мм.гг"), need};
}
// Required unless stored, for the commands that work on a report period. The settings command
// declares its own "report" entry instead, which is Optional, so that leaving it out is neither an
// error nor filled in from the stored period.
OptionSpec reportPeriod() {
    return {QStringLiteral("report"), 2, QStringLiteral("С ПО"), QStringLiteral("отчетный период, даты дд.мм.гг"),
            OptionSpec::FromSettings};
}
// The need stays Optional, so the parser accepts a line without it and does not tie it to --format
// pdf; that relation stands only in the help text of report.
OptionSpec output() {
    return {QStringLiteral("output"), 1, QStringLiteral("ФАЙЛ.pdf"), QStringLiteral("файл PDF")};
}
// The range is stated in the help only: the allowed list is empty, so the parser hands on any
// text, and the code that uses the width has to convert and check it.
OptionSpec width() {
    return {QStringLiteral("width"), 1, QStringLiteral("ПИКСЕЛИ"),
            QStringLiteral("ширина окна на экране, 200-10000 (по умолчанию - ширина листа при 96 точках на дюйм)")};
}
// `defaultOne` goes into the help text and nowhere else. When the option is left out, Options
// holds no orientation, so the command's own default must be kept in step with the word given
// here. The %1 of the last text is not filled in here; readCommandLine puts the refused value
// there, so it has to stay in the string.
OptionSpec orientation(const QString& defaultOne) {
    return {QStringLiteral("orientation"),
            1,
            QStringLiteral("landscape|portrait"),
            QStringLiteral("ориентация листа, по умолчанию %1").arg(defaultOne),
            OptionSpec::Optional,
            {QStringLiteral("landscape"), QStringLiteral("portrait")},
            QStringLiteral("Ориентация '%1': допустимы portrait и landscape")};
}
// No invalidText is given, so a wrong sign gets the general message built from the allowed list,
// which ends in ", и ;" here. The comparison is exact: an empty value, as in "--separator=", is
// refused as well. A semicolon has to be quoted in a shell, which would otherwise end the command
// there.
OptionSpec separator() {
    return {QStringLiteral("separator"), 1,
            QStringLiteral("ЗНАК"),      QStringLiteral("разделитель столбцов CSV: , (по умолчанию) или ;"),
            OptionSpec::Optional,        {QStringLiteral(","), QStringLiteral(";")}};
}
// With 0 values it is a flag: the parser puts the name into Options::flags, where has() finds it,
// and refuses "--bom=1". The empty placeholder is never shown, since usage and help print one only
// for options with values.
OptionSpec bom() {
    return {QStringLiteral("bom"), 0, {}, QStringLiteral("CSV с меткой порядка байтов UTF-8 (для Excel)")};
}
// An option without values, and so always Optional: has() tells whether it was given. The name is
// read as Latin-1, so it should be plain ASCII without the dashes, which the parser and the help
// add themselves.
OptionSpec flag(const char* name, const QString& help) {
    return {QLatin1String(name), 0, {}, help};
}
// An option with one free value. Limits named in its help, such as 20 or 50 characters, are not
// enforced by the parser, which takes any text here; the command has to check them. A value that
// begins with "--" and goes on is read as an option name unless it is written after "=".
OptionSpec text(const char* name, const QString& placeholder, const QString& help, Need need = OptionSpec::Optional) {
    return {QLatin1String(name), 1, placeholder, help, need};
}

// Rows follow the field order of CommandSpec, ending with minWords and maxWords; a row that leaves
// these out gets 0 and 0 and takes no positional words. The -1 of report lets the command count
// its words by kind, and the 0 to 1 of print-list lets a call without a word through the parser.
// The order of rows decides the program help and ties in nearestName, the order of options the
// usage line and the list of missing ones. A row's name must equal the key its handler has in
// runCommand, or help and command part ways.
QList<CommandSpec> makeTable() {
    const QString dates = QStringLiteral("Даты пишутся как дд.мм.гг (две цифры года, век текущий).");
    const QString csv = QStringLiteral(
        "В TSV и CSV суммы - десятичные числа с точкой и двумя знаками (1000.50); ячейки CSV, которые таблица\n"
        "приняла бы за формулу (начало с =, +, -, @), начинаются с апострофа.");
    return {
        {QStringLiteral("dump"),
         QStringLiteral("ФАЙЛ"),
         QStringLiteral("записи файла журнала в виде TSV, как они лежат в файле"),
         {},
         QStringLiteral("Сумма - десятичное число с точностью до копейки, рядом шесть байтов ее записи (SumBytes).\n"
                        "Управляющие знаки текстов выводятся как \\t, \\n, \\r, \\xHH, обратная косая черта как \\\\."),
         1,
         1},
        {QStringLiteral("check"),
         QStringLiteral("ФАЙЛ"),
         QStringLiteral("проверка файла журнала"),
         {},
         QStringLiteral("Код выхода 1, если найдены ошибки."),
         1,
         1},
        {QStringLiteral("journal"),
         {},
         QStringLiteral("журнал рабочего периода, как его загружает программа"),
         {data(),
          work(),
          {QStringLiteral("mode"), 1, QStringLiteral("0|1|2"),
           QStringLiteral("0 - действующие записи (по умолчанию), 1 - удаленные, 2 - все"), OptionSpec::Optional,
           QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")},
           QStringLiteral("Неизвестный режим загрузки '%1': допустимы 0, 1 и 2")},
          {QStringLiteral("format"), 1, QStringLiteral("tsv|csv"),
           QStringLiteral("таблица для программ; без него - суммы как в окне журнала"), OptionSpec::Optional,
           QStringList{QStringLiteral("tsv"), QStringLiteral("csv")},
           QStringLiteral("Неизвестный формат '%1': допустимы tsv и csv")},
          separator(),
          bom()},
         dates + QLatin1Char('\n') + csv},
        {QStringLiteral("post"),
         {},
         QStringLiteral("новая проводка в журнал каталога данных"),
         {data(), text("user", QStringLiteral("ИМЯ"), QStringLiteral("имя оператора"), OptionSpec::Required),
          text("date", QStringLiteral("ДАТА"), QStringLiteral("дата проводки, дд.мм.гг"), OptionSpec::Required),
          text("debet", QStringLiteral("СЧЕТ"), QStringLiteral("счет дебета"), OptionSpec::Required),
          text("credit", QStringLiteral("СЧЕТ"), QStringLiteral("счет кредита"), OptionSpec::Required),
          text("analit-debet", QStringLiteral("КОД"), QStringLiteral("контрагент дебета")),
          text("analit-credit", QStringLiteral("КОД"), QStringLiteral("контрагент кредита")),
          text("sum", QStringLiteral("СУММА"), QStringLiteral("сумма: 1000,50, 1000.50 или 1 000,50"),
               OptionSpec::Required),
          text("doc", QStringLiteral("ДОКУМЕНТ"), QStringLiteral("номер документа, до 20 знаков")),
          text("comment", QStringLiteral("ТЕКСТ"), QStringLiteral("комментарий, до 50 знаков")),
          work(OptionSpec::SettingsIfStored)},
         QStringLiteral("Выводит идентификатор новой записи. Проверки и сообщения - те же, что в окне проводки.\n"
                        "Значение, которое начинается с --, пишется через знак равенства: --comment=--1.")},
        {QStringLiteral("import"),
         QStringLiteral("ФАЙЛ"),
         QStringLiteral("проводки из файла CSV или TSV: все или ни одной"),
         {data(), text("user", QStringLiteral("ИМЯ"), QStringLiteral("имя оператора"), OptionSpec::Required),
          work(OptionSpec::SettingsIfStored)},
         QStringLiteral(
             "Первая строка файла называет столбцы именами параметров post:\n"
             "  date,doc,debet,analit-debet,credit,analit-credit,sum,comment (analit-столбцы и doc, comment - по "
             "желанию).\n"
             "Разделитель - табуляция, точка с запятой или запятая (по первой строке); кодировка UTF-8 (с меткой\n"
             "порядка байтов или без нее) или Windows-1251. Сначала проверяются все строки; при первой ошибке\n"
             "файл не вводится, сообщение называет номер строки. Потом все проводки дописываются в журнал\n"
             "под одной блокировкой, с одной синхронизацией диска в конце."),
         1,
         1},
        {QStringLiteral("report"),
         QStringLiteral("ВИД ..."),
         QStringLiteral("отчет за отчетный период в виде TSV, CSV или PDF"),
         {data(),
          work(),
          reportPeriod(),
          flag("debit", QStringLiteral("только дебетовые обороты")),
          flag("credit", QStringLiteral("только кредитовые обороты")),
          {QStringLiteral("format"), 1, QStringLiteral("tsv|csv|pdf"), QStringLiteral("вид вывода, по умолчанию tsv"),
           OptionSpec::Optional, QStringList{QStringLiteral("tsv"), QStringLiteral("csv"), QStringLiteral("pdf")},
           QStringLiteral("Неизвестный формат '%1': допустимы tsv, csv и pdf")},
          flag("bare", QStringLiteral("TSV или CSV без заголовков отчета: одна строка названий столбцов и данные")),
          separator(),
          bom(),
          output(),
          width(),
          orientation(QStringLiteral("landscape"))},
         QStringLiteral("ВИД: sheet | statement СЧЕТ | turnover СЧЕТ | card КОД | corr РЕЖИМ ИСТОЧНИК КОРРЕСПОНДЕНТ\n"
                        "режим corr: 1 счет-счет, 2 счет-контрагент, 3 контрагент-счет, 4 контрагент-контрагент;\n"
                        "без --debit и --credit берутся обе стороны; --output, --width, --orientation - для pdf.\n") +
             dates + QLatin1Char('\n') +
             QStringLiteral("Ячейки CSV, которые таблица приняла бы за формулу, начинаются с апострофа."),
         0,
         -1},
        {QStringLiteral("print-journal"),
         {},
         QStringLiteral("журнал операций в файл PDF, как его печатает окно"),
         {data(), work(), reportPeriod(),
          flag("admin", QStringLiteral("со столбцом \"Оператор\", как у администратора")), output(), width(),
          orientation(QStringLiteral("landscape"))},
         QStringLiteral("Журнал операций за отчетный период, как его печатает \"Печать\" окна журнала.")},
        {QStringLiteral("print-list"),
         QStringLiteral("chart|counterparties"),
         QStringLiteral("план счетов или справочник контрагентов в файл PDF"),
         {data(), output(), orientation(QStringLiteral("portrait"))},
         {},
         0,
         1},
        {QStringLiteral("close"),
         {},
         QStringLiteral("закрытие периода"),
         {data(), work(OptionSpec::Required),
          text("doc", QStringLiteral("ДОКУМЕНТ"), QStringLiteral("номер документа записей переноса, до 20 знаков"))},
         QStringLiteral("Закрывает период по концу рабочего периода: --work указывается всегда.")},
        {QStringLiteral("purge"), {}, QStringLiteral("очистка базы от удаленных и измененных проводок"), {data()}},
        {QStringLiteral("archive"), {}, QStringLiteral("архивная копия базы данных"), {data()}},
        {QStringLiteral("init"),
         QStringLiteral("КАТАЛОГ"),
         QStringLiteral("новая пустая база данных, с --training - учебная"),
         {flag("training", QStringLiteral("учебная база: план счетов, контрагенты и проводки одного квартала"))},
         {},
         1,
         1},
        {QStringLiteral("settings"),
         {},
         QStringLiteral("настройки программы: показать и изменить"),
         {data(OptionSpec::Optional),
          work(OptionSpec::Optional),
          {QStringLiteral("report"), 2, QStringLiteral("С ПО"), QStringLiteral("отчетный период, даты дд.мм.гг")}},
         QStringLiteral("Указанные значения сохраняются с проверками окна периодов.")},
    };
}

} // namespace

// Built at the first call and kept until the program ends, so that references from commandSpec and
// pointers from CommandSpec::option stay valid. Being a local static, it does not depend on the
// order in which other files set up their globals, and C++ guarantees that it is built once even
// if threads call together.
const QList<CommandSpec>& commandTable() {
    static const QList<CommandSpec> table = makeTable();
    return table;
}

} // namespace tarvel::cli
