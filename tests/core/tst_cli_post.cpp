/*
 * Runs the post command of the command-line program on throwaway data directories and checks its
 * exit code, its two output streams and what is left in the journal. A test lays out the chart and
 * the counterparties with writeReferences, builds its command line with postArgs and mostly runs
 * it through cli; two tests start the program with QProcess themselves, one to set its environment
 * and one to run many posts at once. The tests share no state, since a new temporary directory is
 * made in each. Exit code 0 means that the posting is stored, 1 that it was refused or failed, 2
 * that the command line itself was wrong.
 */
#include "CliRun.h"
#include "TestUtil.h"

#include "ledger/FileLock.h"
#include "ledger/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using clirun::cli;
using clirun::Run;

// A data directory with a small chart and counterparty list.
void writeReferences(const QString& dir) {
    // The last line has no line end on purpose: account 60 is used by
    // secondPostingAppendsAndReadsPoints, which would be refused if the reader dropped an
    // unfinished last line.
    testutil::writeFile(dir + QStringLiteral("/PlanCount.bin"),
                        tarvel::cp1251::encode(QStringLiteral("50 = Касса\r\n51 = Расчетный счет\r\n60 = Поставщики")));
    // Code 4 is written without blanks around the equals sign and code 3 with them.
    // storesOnePosting uses both and expects an empty stderr, so both spellings have to be read
    // without a warning.
    testutil::writeFile(dir + QStringLiteral("/AnalitPlan.bin"),
                        tarvel::cp1251::encode(QStringLiteral("3 = Ромашка\r\n4=Берёза\r\n")));
}

// The options of a posting that passes every check; `changes` replaces or removes (empty list) options.
QStringList postArgs(const QString& dir, const QMap<QString, QStringList>& changes = {}) {
    // The map sorts by option name, so the command line runs --credit, --data, --date, --debet,
    // --sum, --user whatever the order here. It also holds an option once, so a change replaces
    // the value instead of giving the option twice.
    QMap<QString, QStringList> options{
        {QStringLiteral("--data"), {dir}},
        {QStringLiteral("--user"), {QStringLiteral("Петров")}},
        {QStringLiteral("--date"), {QStringLiteral("05.03.26")}},
        {QStringLiteral("--debet"), {QStringLiteral("50")}},
        {QStringLiteral("--credit"), {QStringLiteral("51")}},
        {QStringLiteral("--sum"), {QStringLiteral("100")}},
    };
    // An empty list and a list with an empty string differ: {} leaves the option out, which is a
    // usage error for a required one, while {QString()} passes the option with an empty value,
    // which the program judges itself.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isEmpty())
            options.remove(it.key());
        else
            options[it.key()] = it.value();
    }
    // The command word has to come before the options; the map could not keep it in first place.
    QStringList args{QStringLiteral("post")};
    // A list of two values follows its option as two arguments, so --work with the March dates
    // becomes "--work 01.03.26 31.03.26".
    for (auto it = options.begin(); it != options.end(); ++it)
        args << it.key() << it.value();
    return args;
}

using Changes = QMap<QString, QStringList>;

} // namespace

// Lets Changes be a column type of the test tables. The alias is needed because the comma in
// QMap<QString, QStringList> would split the macro's argument, and the macro has to stand outside
// the namespace.
Q_DECLARE_METATYPE(Changes)

class TestCliPost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storesOnePosting();
    void secondPostingAppendsAndReadsPoints();
    void lastDayOfWorkAccepted();
    // Qt Test pairs slots by name: the one ending in _data fills the table, then its namesake runs
    // once for each row. Renaming one without the other breaks the pair.
    void refusals_data();
    void refusals();
    void busyJournalIsRefused();
    void usageErrors_data();
    void usageErrors();
    void listFilesWithBlankLinesAMarkAndANote();
    void failedStoreSaysWhatMayBeInTheJournal();
    void concurrentPostsThroughHardLinkedNames();
};

// Fills every field a posting can be given and reads each one back from the file. The texts are
// exactly at their limits: 15 characters for the user, 20 for the document number, 50 for the
// comment. The user also has blanks around it, 18 characters in all, so it must be trimmed before
// its length is checked.
void TestCliPost::storesOnePosting() {
    QTemporaryDir dir;
    writeReferences(dir.path());
    // The clock is read on both sides of the run, because the program takes the time itself and
    // the test can only bracket it.
    const QTime before = QTime::currentTime();
    // Texts as long as the record holds them.
    const Run r = cli(postArgs(dir.path(), {{QStringLiteral("--user"), {QStringLiteral("  Константинополь ")}},
                                            {QStringLiteral("--analit-debet"), {QStringLiteral("3")}},
                                            {QStringLiteral("--analit-credit"), {QStringLiteral("4")}},
                                            {QStringLiteral("--sum"), {QStringLiteral("12,5")}},
                                            {QStringLiteral("--doc"), {QStringLiteral("Д-123456789012345678")}},
                                            {QStringLiteral("--comment"), {QString(50, QChar(u'ж'))}}}));
    const QTime after = QTime::currentTime();
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    const QList<TJournalRecord> records = testutil::readJournal(dir.filePath(QStringLiteral("Journal.zelt")));
    QCOMPARE(records.size(), 1);
    const TJournalRecord& rec = records.first();
    QCOMPARE(tarvel::formatDate(rec.Data), QStringLiteral("05.03.26"));
    // The posting carries the time of day at which it was made.
    const int ms = int(std::lround((rec.Data - std::floor(rec.Data)) * tarvel::kMSecsPerDay));
    // A run that crosses midnight gives an "after" smaller than "before", and the bounds would
    // then mean nothing, so the time is not checked in that case.
    if (before <= after) {
        // Data holds the time as a fraction of a day, noon being 0.5. A millisecond of slack on
        // each side allows for rounding when the fraction is turned back into milliseconds.
        QVERIFY(ms >= before.msecsSinceStartOfDay() - 1);
        QVERIFY(ms <= after.msecsSinceStartOfDay() + 1);
    }
    QCOMPARE(rec.Debet, 50);
    QCOMPARE(rec.Credit, 51);
    QCOMPARE(rec.AnalitDebet, 3);
    QCOMPARE(rec.AnalitCredit, 4);
    // The amount was typed with a decimal comma. 12.5 has an exact binary form, so it can be
    // compared without a tolerance.
    QCOMPARE(rec.sum().toDouble(), 12.5);
    QCOMPARE(rec.NumDoc.text(), QStringLiteral("Д-123456789012345678"));
    QCOMPARE(rec.Comment.text(), QString(50, QChar(u'ж')));
    QCOMPARE(rec.User.text(), QStringLiteral("Константинополь"));
    QCOMPARE(rec.IfDel, 0);
    // Stdout holds the ID and one line feed, nothing else, so a caller can take the output as the
    // ID. concurrentPostsThroughHardLinkedNames depends on that.
    QCOMPARE(r.out, rec.ID.text() + QLatin1Char('\n'));
    // Braces around 36 characters, which are capital hexadecimal digits or hyphens: 38 characters
    // in all.
    QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$")).match(rec.ID.text()).hasMatch());
}

// Covers the input forms that the first test leaves out: a data directory with a slash at its end,
// a decimal point, a negative amount, an empty counterparty and the same account on both sides.
void TestCliPost::secondPostingAppendsAndReadsPoints() {
    QTemporaryDir dir;
    writeReferences(dir.path());
    // writeReferences makes no journal, so this first post has to create it; the second one then
    // has a file to append to.
    QCOMPARE(cli(postArgs(dir.path())).code, 0);
    const Run r = cli(postArgs(dir.path() + QLatin1Char('/'), {{QStringLiteral("--sum"), {QStringLiteral("-3.25")}},
                                                               {QStringLiteral("--analit-debet"), {QString()}},
                                                               {QStringLiteral("--debet"), {QStringLiteral("60")}},
                                                               {QStringLiteral("--credit"), {QStringLiteral("60")}}}));
    QCOMPARE(r.code, 0);
    const QList<TJournalRecord> records = testutil::readJournal(dir.filePath(QStringLiteral("Journal.zelt")));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[1].sum().toDouble(), -3.25);
    QCOMPARE(records[1].Debet, 60);
    QCOMPARE(records[1].Credit, 60);
    // An empty --analit-debet and an absent --analit-credit end up the same: 0 stands for no
    // counterparty and is not looked up in the list.
    QCOMPARE(records[1].AnalitDebet, 0);
    QCOMPARE(records[1].AnalitCredit, 0);
    // Two posts within moments of each other must still get different IDs, since the ID is what
    // tells one posting from another.
    QVERIFY(records[0].ID.text() != records[1].ID.text());
}

void TestCliPost::lastDayOfWorkAccepted() {
    QTemporaryDir dir;
    writeReferences(dir.path());
    // The last day belongs to the period: 31.03.26 is accepted with a period ending on 31.03.26,
    // while the refusals table has 01.04.26 turned down.
    const Run r = cli(
        postArgs(dir.path(), {{QStringLiteral("--date"), {QStringLiteral("31.03.26")}},
                              {QStringLiteral("--work"), {QStringLiteral("01.03.26"), QStringLiteral("31.03.26")}}}));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(testutil::readJournal(dir.filePath(QStringLiteral("Journal.zelt"))).size(), 1);
}

// Each row spoils a posting that would otherwise be accepted. Rows with two faults fix the order
// of the checks, because the message shows which fault was met first: dates, then accounts with
// debit before credit, then counterparties.
void TestCliPost::refusals_data() {
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<bool>("references");
    QTest::addColumn<QString>("message"); // the whole of stderr without its last line end
    // The two halves are joined by \r\n inside the message, while the program ends its output with
    // a plain \n. The comparison is exact, so both have to stay.
    const QString outside = QStringLiteral("Рабочая дата не в интервале операций!\r\nНастройте отчетный период!");
    const QStringList march{QStringLiteral("01.03.26"), QStringLiteral("31.03.26")};
    QTest::newRow("no date") << Changes{{QStringLiteral("--date"), {QStringLiteral("31.02.26")}}} << true
                             << "'31.02.26' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27";
    QTest::newRow("day after work") << Changes{{QStringLiteral("--date"), {QStringLiteral("01.04.26")}},
                                               {QStringLiteral("--work"), march}}
                                    << true << outside;
    QTest::newRow("day before work") << Changes{{QStringLiteral("--date"), {QStringLiteral("28.02.26")}},
                                                {QStringLiteral("--work"), march}}
                                     << true << outside;
    // Account 99 is not in the chart either, yet the date is the fault reported.
    QTest::newRow("date before the accounts") << Changes{{QStringLiteral("--date"), {QStringLiteral("01.04.26")}},
                                                         {QStringLiteral("--work"), march},
                                                         {QStringLiteral("--debet"), {QStringLiteral("99")}}}
                                              << true << outside;
    QTest::newRow("bad work date") << Changes{{QStringLiteral("--work"),
                                               {QStringLiteral("1.3"), QStringLiteral("31.03.26")}}}
                                   << true
                                   << "'1.3' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27";
    // A value of blanks alone counts as no account, not as a malformed number; compare the row
    // with 5x below.
    QTest::newRow("empty debit") << Changes{{QStringLiteral("--debet"), {QStringLiteral(" ")}}} << true
                                 << "Необходимо указать счет дебета!";
    QTest::newRow("empty credit") << Changes{{QStringLiteral("--credit"), {QString()}}} << true
                                  << "Необходимо указать счет кредита!";
    QTest::newRow("debit missing") << Changes{{QStringLiteral("--debet"), {QStringLiteral("52")}}} << true
                                   << "Счет 52 в справочнике счетов отсутствует!";
    QTest::newRow("credit missing") << Changes{{QStringLiteral("--credit"), {QStringLiteral("62")}}} << true
                                    << "Счет 62 в справочнике счетов отсутствует!";
    // Neither 52 nor 62 is in the chart; the debit is the one named.
    QTest::newRow("debit before credit") << Changes{{QStringLiteral("--debet"), {QStringLiteral("52")}},
                                                    {QStringLiteral("--credit"), {QStringLiteral("62")}}}
                                         << true << "Счет 52 в справочнике счетов отсутствует!";
    QTest::newRow("accounts before counterparties")
        << Changes{{QStringLiteral("--credit"), {QStringLiteral("62")}},
                   {QStringLiteral("--analit-debet"), {QStringLiteral("9")}}}
        << true << "Счет 62 в справочнике счетов отсутствует!";
    QTest::newRow("analit debit missing") << Changes{{QStringLiteral("--analit-debet"), {QStringLiteral("9")}}} << true
                                          << "Код 9 в справочнике контрагентов отсутствует!";
    QTest::newRow("analit credit missing") << Changes{{QStringLiteral("--analit-credit"), {QStringLiteral("5")}}}
                                           << true << "Код 5 в справочнике контрагентов отсутствует!";
    // A missing chart acts like an empty one: the default debit 50 is simply not found, and no
    // file error is reported.
    QTest::newRow("no reference files") << Changes{} << false << "Счет 50 в справочнике счетов отсутствует!";
    QTest::newRow("debit not a number") << Changes{{QStringLiteral("--debet"), {QStringLiteral("5x")}}} << true
                                        << "'5x' не является допустимым целым числом";
    QTest::newRow("amount not a number") << Changes{{QStringLiteral("--sum"), {QStringLiteral("12,5,0")}}} << true
                                         << "'12,5,0' не является допустимым числом";
    QTest::newRow("user blank") << Changes{{QStringLiteral("--user"), {QStringLiteral("   ")}}} << true
                                << "Не указано имя оператора!";
    QTest::newRow("user of carry-forward records") << Changes{{QStringLiteral("--user"), {QStringLiteral("±")}}} << true
                                                   << "Имя оператора «±» отведено для записей переноса остатков!";
    // One letter, ń, is enough to refuse the text. The message repeats the whole value and names
    // its option, so the user can find the place.
    QTest::newRow("comment outside the code page")
        << Changes{{QStringLiteral("--comment"), {QStringLiteral("Gdańsk")}}} << true
        << "Параметр --comment содержит знаки, которых нет в кодировке Windows-1251: Gdańsk";
    // Dates exactly as the windows take them.
    for (const char* date :
         {"01.02.124", "01.02.2026", "1.02.26", "01.2.26", "01/02/26", "01-02-26", " 01.02.26", "01.02.26 ", "010226"})
        QTest::newRow(date) << Changes{{QStringLiteral("--date"), {QLatin1String(date)}}} << true
                            << QStringLiteral(
                                   "'%1' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27")
                                   .arg(QLatin1String(date));
    // The dates of --work follow the same two-digit-year rule as --date.
    QTest::newRow("work of four-digit years")
        << Changes{{QStringLiteral("--work"), {QStringLiteral("01.03.2026"), QStringLiteral("31.03.26")}}} << true
        << "'01.03.2026' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27";
    // No date can lie inside a reversed period, so this row also shows that the period is checked
    // before the posting's date; otherwise the message would be the one in outside.
    QTest::newRow("reversed work") << Changes{{QStringLiteral("--work"), {march[1], march[0]}}} << true
                                   << "Начальная дата расчетного периода больше конечной!\r\n"
                                      "Правильно настройте рабочий период!";
    // The directory is given without a slash at its end and reported with one, so the message
    // shows the path after the program has completed it.
    QTest::newRow("missing data directory") << Changes{{QStringLiteral("--data"), {QStringLiteral("/nonexistent/d")}}}
                                            << true << "Каталог данных /nonexistent/d/ не найден";
    // Amounts the journal keeps to the cent, and no more.
    const QString tooLarge =
        QStringLiteral("не может быть сохранена точно!\r\n"
                       "Журнал хранит до копейки суммы не больше 8\u00A0589\u00A0934\u00A0591,99.");
    // The limit is 8589934591,99 on either side of zero. 8589934592 is one cent over it, and
    // -8589934591,996 is beyond it by less than a cent, so such an amount is refused and not
    // rounded down to fit. The message repeats the amount as it was typed.
    for (const char* sum :
         {"8589934592", "-8589934591,996", "9999999999,99", "170000000000000000000000000000000000000"})
        QTest::newRow(sum) << Changes{{QStringLiteral("--sum"), {QLatin1String(sum)}}} << true
                           << QStringLiteral("Сумма %1 ").arg(QLatin1String(sum)) + tooLarge;
    // Exponents are not number syntax here, so this fails as a malformed number before any limit
    // is looked at, unlike the long run of digits above.
    QTest::newRow("exponent") << Changes{{QStringLiteral("--sum"), {QStringLiteral("1e38")}}} << true
                              << "'1e38' не является допустимым числом";
    // Texts are refused rather than cut or stored with control codes.
    QTest::newRow("long user") << Changes{{QStringLiteral("--user"), {QStringLiteral("Константинополь1")}}} << true
                               << "Параметр --user длиннее 15 знаков: Константинополь1";
    QTest::newRow("long doc") << Changes{{QStringLiteral("--doc"), {QString(21, QLatin1Char('7'))}}} << true
                              << "Параметр --doc длиннее 20 знаков: " + QString(21, QLatin1Char('7'));
    QTest::newRow("long comment") << Changes{{QStringLiteral("--comment"), {QString(51, QChar(u'ж'))}}} << true
                                  << "Параметр --comment длиннее 50 знаков: " + QString(51, QChar(u'ж'));
    // Unlike the messages about length and code page, this one leaves the value out, so the
    // control codes are not sent on to the user's terminal.
    QTest::newRow("escape in comment") << Changes{{QStringLiteral("--comment"), {QStringLiteral("a\x1b[2Jb")}}} << true
                                       << "Параметр --comment содержит управляющие знаки";
    QTest::newRow("bell in doc") << Changes{{QStringLiteral("--doc"), {QStringLiteral("\a1")}}} << true
                                 << "Параметр --doc содержит управляющие знаки";
    QTest::newRow("tab in user") << Changes{{QStringLiteral("--user"), {QStringLiteral("Пет\tров")}}} << true
                                 << "Параметр --user содержит управляющие знаки";
    QTest::newRow("user outside the code page")
        << Changes{{QStringLiteral("--user"), {QStringLiteral("Ωμέγα")}}} << true
        << "Параметр --user содержит знаки, которых нет в кодировке Windows-1251: Ωμέγα";
}

// A refusal has to be complete: the exact message on stderr, nothing on stdout that could be taken
// for an ID, and no journal. The file would be created by a first post, so its absence shows that
// the checks come before any writing.
void TestCliPost::refusals() {
    QFETCH(Changes, changes);
    QFETCH(bool, references);
    QFETCH(QString, message);
    QTemporaryDir dir;
    if (references)
        writeReferences(dir.path());
    const Run r = cli(postArgs(dir.path(), changes));
    QCOMPARE(r.err, message + QLatin1Char('\n'));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Journal.zelt"))));
}

// While another holder has the journal's lock, a post gives up with a message and leaves the file
// alone; once the lock is gone, the same command succeeds.
void TestCliPost::busyJournalIsRefused() {
    QTemporaryDir dir;
    writeReferences(dir.path());
    const QString journal = dir.filePath(QStringLiteral("Journal.zelt"));
    // The helper takes a four-digit year, unlike the --date option, which refuses one.
    const TJournalRecord old = testutil::record({.date = QStringLiteral("01.03.2026"), .debet = 50, .credit = 51});
    testutil::writeJournal(journal, {old});
    {
        // The block sets how long the lock lives: it is released at the closing brace, before the
        // second post. Without the block that post would be refused too.
        FileLock lock(journal);
        QVERIFY(lock.locked());
        const Run r = cli(postArgs(dir.path()));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("Файл базы данных занят! Повторите попытку позже...\n"));
        // Comparing bytes, not records, also catches a partly appended record.
        QCOMPARE(testutil::readFile(journal), testutil::recordBytes(old));
    }
    QCOMPARE(cli(postArgs(dir.path())).code, 0);
    QCOMPARE(testutil::readJournal(journal).size(), 2);
}

// These are faults of the command line, not of the posting. An option is taken out through
// changes, or a word is added through extra.
void TestCliPost::usageErrors_data() {
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QString>("extra");
    QTest::newRow("no data") << Changes{{QStringLiteral("--data"), {}}} << QString();
    QTest::newRow("no sum") << Changes{{QStringLiteral("--sum"), {}}} << QString();
    QTest::newRow("no debit") << Changes{{QStringLiteral("--debet"), {}}} << QString();
    // The misspelt option comes on top of a valid --credit, so only the unknown name can be what
    // is refused.
    QTest::newRow("unknown option") << Changes{} << "--kredit";
    QTest::newRow("stray word") << Changes{} << "лишнее";
    QTest::newRow("work needs two dates") << Changes{} << "--work";
}

void TestCliPost::usageErrors() {
    QFETCH(Changes, changes);
    QFETCH(QString, extra);
    QTemporaryDir dir;
    writeReferences(dir.path());
    QStringList args = postArgs(dir.path(), changes);
    if (!extra.isEmpty())
        args << extra;
    // The single date goes at the very end, so no later argument can be taken for the second one.
    if (extra == QStringLiteral("--work"))
        args << QStringLiteral("01.03.26");
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    // Only the name of the command is looked for, so the help text can be reworded without
    // touching this test.
    QVERIFY(r.err.contains(QStringLiteral("tarvel-cli post")));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Journal.zelt"))));
}

// Oddities in a list file must not stop a post. Blank lines are passed over silently, a line that
// is not "number = name" is reported on stderr, and the exit code is still 0. Output on stderr
// alone is therefore no sign of failure.
void TestCliPost::listFilesWithBlankLinesAMarkAndANote() {
    QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("PlanCount.bin"));
    // This chart is UTF-8 with a byte order mark, while writeReferences writes Windows-1251, so
    // the reader has to accept both. If the mark stayed attached to the first line, account 50
    // would not be found and the post would be refused.
    testutil::writeFile(
        chart, QStringLiteral("\uFEFF50 = Касса\r\n\r\nсчета на 2026 год\r\n51 = Расчетный счет\r\n\r\n").toUtf8());
    testutil::writeFile(dir.filePath(QStringLiteral("AnalitPlan.bin")), QByteArray("3 = a\r\n\r\n"));
    const Run r = cli(postArgs(dir.path(), {{QStringLiteral("--analit-credit"), {QStringLiteral("3")}}}));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QStringLiteral("В файле %1 есть строки, которые не удается прочитать как \"номер = наименование\":"
                                   "\r\nстрока 3: «счета на 2026 год»\r\n"
                                   "Они пропущены и при сохранении справочника не сохранятся.\n")
                        .arg(chart));
    QCOMPARE(testutil::readJournal(dir.filePath(QStringLiteral("Journal.zelt"))).size(), 1);
}

void TestCliPost::failedStoreSaysWhatMayBeInTheJournal() {
    // Each file operation of a post in turn fails with an I/O error, and the one after it (the undo) too:
    // the post is stored, or nothing changed, or the message says that the posting may be in the journal.
    QTemporaryDir dir;
    writeReferences(dir.path());
    const QString journal = dir.filePath(QStringLiteral("Journal.zelt"));
    const TJournalRecord old = testutil::record({.date = QStringLiteral("01.03.2026"), .debet = 50, .credit = 51});
    // Both counts are taken over all rounds and checked after the loop, because which round ends
    // in which way depends on the order of the program's file operations.
    int maybeStored = 0;
    int stored = 0;
    for (int n = 1; n <= 12; ++n) {
        // Every round starts again from one record; otherwise the size check for a stored posting
        // would count those of earlier rounds.
        testutil::writeJournal(journal, {old});
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The value gives the operation to start failing at, the error code and how many
        // operations fail. With n = 3, and EIO being 5 on Linux, it reads "3:5:2": the third and
        // fourth operations fail.
        env.insert(QStringLiteral("TARVEL_FAIL_FILE_OP"), QStringLiteral("%1:%2:2").arg(n).arg(EIO));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TARVEL_CLI), postArgs(dir.path()));
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QByteArray file = testutil::readFile(journal);
        if (p.exitCode() == 0) {
            ++stored;
            QCOMPARE(file.size(), 2 * kRecordSize);
        } else if (err.contains(QStringLiteral("запись, возможно, сохранена в журнале. Проверьте журнал, прежде чем "
                                               "вводить ее снова."))) {
            // The file is not looked at here, since the message allows for either state.
            ++maybeStored;
        } else {
            QCOMPARE(p.exitCode(), 1);
            QVERIFY2(err.contains(QStringLiteral("ошибка ввода-вывода")), qPrintable(err));
            // A plain failure claims that nothing was stored, so the old record must be there byte
            // for byte, with no remnant after it.
            QCOMPARE(file, testutil::recordBytes(old));
        }
    }
    // Just one starting point may leave the outcome open. The number is fixed so that the vague
    // warning does not spread to failures after which the journal is known to be unchanged.
    QCOMPARE(maybeStored, 1);
    QVERIFY(stored > 0); // the hook reached past the post's last operation
}

void TestCliPost::concurrentPostsThroughHardLinkedNames() {
    // One journal, two folders: each name has a lock file of its own, the journal's own lock still
    // lets one writer in at a time, so no acknowledged posting is lost. The program's start-up spreads
    // these posts out; tst_journalfile's appenders press the same lock much harder.
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a")) && QDir(dir.path()).mkdir(QStringLiteral("b")));
    writeReferences(a);
    writeReferences(b);
    // A hard link needs an existing file, so the journal is made empty first instead of being left
    // to the first post.
    testutil::writeFile(a + QStringLiteral("/Journal.zelt"), QByteArray());
    // Both names now lead to the same file. Appending has to write into it in place: putting a new
    // file under one name would part the two journals.
    QCOMPARE(::link(QFile::encodeName(a + QStringLiteral("/Journal.zelt")).constData(),
                    QFile::encodeName(b + QStringLiteral("/Journal.zelt")).constData()),
             0);
    // Odd numbers post through a and even ones through b, twelve each.
    constexpr int kProcesses = 24;
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> running;
    // start does not wait for the program to finish, so all the processes are launched before the
    // first is waited for; waiting in this loop would run them one after another.
    for (int i = 0; i < kProcesses; ++i) {
        running.push_back(std::make_unique<QProcess>());
        running.back()->start(QStringLiteral(TARVEL_CLI),
                              postArgs(i % 2 ? a : b, {{QStringLiteral("--sum"), {QString::number(i + 1)}}}));
    }
    QSet<QString> acknowledged;
    for (auto& p : running) {
        QVERIFY(p->waitForFinished(60000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        // A post may lose the race for the lock, but then it has to say that the journal is busy;
        // any other failure fails the test.
        if (p->exitCode() == 0)
            acknowledged.insert(out);
        else
            QCOMPARE(QString::fromUtf8(p->readAllStandardError()),
                     QStringLiteral("Файл базы данных занят! Повторите попытку позже...\n"));
    }
    // At least 12 of the 24 must get through. Without this, a run in which every post was refused
    // would pass with two empty sets.
    QVERIFY(acknowledged.size() >= kProcesses / 2);
    QSet<QString> stored;
    for (const TJournalRecord& r : testutil::readJournal(a + QStringLiteral("/Journal.zelt")))
        stored.insert(r.ID.text());
    // Equality works both ways: an ID missing from the journal is a lost posting, and an extra one
    // was stored by a process that reported failure.
    QCOMPARE(stored, acknowledged);
}

QTEST_GUILESS_MAIN(TestCliPost)
#include "tst_cli_post.moc"
