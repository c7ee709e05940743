/*
 * Checks the plain-text reference lists, whose lines read "number = description": how they
 * compare, split, are searched, sorted, loaded and saved, and whether a journal still uses a
 * number. Table-driven tests take their rows from the slot of the same name ending in _data, while
 * the file tests write raw bytes to a temporary directory and compare the loaded list or the saved
 * bytes exactly. The central rule is the text order of CompareText: both the order after loading
 * and the place of an inserted line follow it, so "15" stands before "2". Number lookups instead
 * convert codes to integers and may throw ConvertError, which errorOf turns into a string that can
 * be compared.
 */
#include "TestUtil.h"

#include "ledger/JournalList.h"
#include "ledger/ReferenceLists.h"
#include "ledger/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

// QtTest passes column values through Qt's meta-type system, and inUse_data has a column holding a
// list of these records. The macro must stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(TJournalRecord)

using namespace tarvel;
using testutil::record;

namespace {

// Gives the Windows-1251 bytes of a text, so that a test can lay down a file in that encoding
// while its source stays readable.
QByteArray cp(const QString& text) {
    return cp1251::encode(text);
}

// The error text of a lookup, or empty when it did not throw.
QString errorOf(const std::function<void()>& f) {
    // Only ConvertError is caught. Any other exception leaves the helper and fails the test, so a
    // wrong error type cannot pass for "no error".
    try {
        f();
    } catch (const ConvertError& e) {
        return e.text();
    }
    return QString();
}

// Builds the expected conversion message around the text exactly as given, blanks included. Rows
// can therefore tell whether the lookup quoted the raw argument or a trimmed code.
QString intError(const QString& quoted) {
    return QStringLiteral("'%1' не является допустимым целым числом").arg(quoted);
}

} // namespace

// QtTest finds the tests through the private slots and runs a _data slot before its namesake, then
// the namesake once per row. Tests that need files make their own QTemporaryDir, so no test relies
// on what another left behind.
class TestReferenceLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compareText_data();
    void compareText();
    void compareTextSortsAWholeList();
    void lineParts_data();
    void lineParts();
    void numberLookups_data();
    void numberLookups();
    void conversionErrors_data();
    void conversionErrors();
    void searchAccount_data();
    void searchAccount();
    void searchAnalit_data();
    void searchAnalit();
    void sortAnalitPlan_data();
    void sortAnalitPlan();
    void insertPlanCountLine();
    void inUse_data();
    void inUse();
    void inUseConvertsOnlyOnANonEmptyJournal();
    void captionDescription_data();
    void captionDescription();
    void lineEnds_data();
    void lineEnds();
    void unreadableLinesToldOnceAndLeftOut();
    void linkedListFileRefused();
    void loadPlanCountOrdersAndSaveWritesCrLf();
    void loadAnalitPlanSortsOnlyAnExistingFile();
    void unreadableFileThrows();
    void saveReplacesTheWholeFile();
    void saveIntoMissingDirectoryCreatesIt();
    void saveRefusesWhatTheFileCannotHold();
};

void TestReferenceLists::compareText_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("blank before punctuation") << " "
                                              << "!" << -1;
    // The texts part at the fifth character, a blank against "=". The blank must come first, and
    // sortAnalitPlan_data depends on this to put "Иван Петров" ahead of "Иван".
    QTest::newRow("blank before =") << "Иван Петров=9"
                                    << "Иван=4" << -1;
    QTest::newRow("punctuation before digits") << "-"
                                               << "0" << -1;
    QTest::newRow("= before digits") << "="
                                     << "0" << -1;
    // Single characters are compared, not whole numbers: "9" against the "1" of "10" gives 1.
    QTest::newRow("digits by value") << "9"
                                     << "10" << 1;
    QTest::newRow("digit before letter") << "9"
                                         << "a" << -1;
    QTest::newRow("digit before Cyrillic") << "9"
                                           << "а" << -1;
    QTest::newRow("Latin before Cyrillic") << "z"
                                           << "а" << -1;
    QTest::newRow("Latin case-insensitive") << "Zeta"
                                            << "alpha" << 1;
    QTest::newRow("Cyrillic case-insensitive") << "ЯБЛОКО"
                                               << "юг" << 1;
    QTest::newRow("equal but case") << "Касса A"
                                    << "кАССА a" << 0;
    // By code point Ё (U+0401) lies before А and ё (U+0451) after я, so a plain comparison of
    // codes would misplace the letter. These rows pin it between Е and Ж in either case.
    QTest::newRow("Е before Ё") << "Е"
                                << "ё" << -1;
    QTest::newRow("Ё before Ж") << "ё"
                                << "Ж" << -1;
    // Ё counts as a letter of its own, not as a variant of Е. The first letters already decide,
    // giving 1, although the second letters, а against я, would say the opposite.
    QTest::newRow("Ё before ЕЯ") << "Ёа"
                                 << "ея" << 1;
    QTest::newRow("Ё equal but case") << "Ёлка"
                                      << "ёЛКА" << 0;
    QTest::newRow("Й after И") << "й"
                               << "И" << 1;
    QTest::newRow("prefix first") << "abc"
                                  << "abcd" << -1;
    QTest::newRow("empty first") << ""
                                 << " " << -1;
    QTest::newRow("both empty") << ""
                                << "" << 0;
    // The "1" of "15" is below "2", so the first character settles it and account 15 stands before
    // account 2 in a chart.
    QTest::newRow("codes as text") << "15 = Склад"
                                   << "2 = c" << -1;
}

void TestReferenceLists::compareText() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    // The exact values -1, 0 and 1 are compared, not just the sign. Swapping the arguments must
    // negate the result, without which a sort using the function would have no defined outcome.
    QCOMPARE(CompareText(a, b), expected);
    QCOMPARE(CompareText(b, a), -expected);
}

void TestReferenceLists::compareTextSortsAWholeList() {
    // No two entries are equal under CompareText, so there is exactly one sorted order. That
    // matters because std::sort does not keep the order of equal elements; adding a pair such as
    // "b" and "B" would make the test fail at random.
    const QStringList ordered{
        QString(),           QStringLiteral(" z"),   QStringLiteral("#"),           QStringLiteral("=a"),
        QStringLiteral("0"), QStringLiteral("1"),    QStringLiteral("10"),          QStringLiteral("15"),
        QStringLiteral("2"), QStringLiteral("A"),    QStringLiteral("b"),           QStringLiteral("Z"),
        QStringLiteral("а"), QStringLiteral("Б"),    QStringLiteral("е"),           QStringLiteral("Ё"),
        QStringLiteral("ж"), QStringLiteral("Иван"), QStringLiteral("Иван Петров"), QStringLiteral("Иванов"),
        QStringLiteral("я")};
    QStringList shuffled = ordered;
    for (int round = 0; round < 20; ++round) {
        // The generator is seeded by the system, so each run tries other permutations and a
        // failure may not come back on the next run.
        std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
        std::sort(shuffled.begin(), shuffled.end(),
                  [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
        QCOMPARE(shuffled, ordered);
    }
}

void TestReferenceLists::lineParts_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description");
    QTest::newRow("normal") << "51 = Расчетный счет"
                            << "51"
                            << "Расчетный счет";
    // Blanks are trimmed on both sides of each part, so "  12 =   Касса  " gives "12" and "Касса".
    QTest::newRow("blanks around") << "  12 =   Касса  "
                                   << "12"
                                   << "Касса";
    QTest::newRow("no blanks") << "10=Иванов"
                               << "10"
                               << "Иванов";
    // The line is cut at its first "=", so a later one stays in the description: "5 = A=B" gives
    // "5" and "A=B".
    QTest::newRow("second =") << "5 = A=B"
                              << "5"
                              << "A=B";
    // Without a "=" there is neither code nor description; the text is not taken for either. The
    // empty code is what makes number lookups throw on such a line in conversionErrors_data.
    QTest::newRow("no =") << "Касса"
                          << ""
                          << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestReferenceLists::lineParts() {
    QFETCH(QString, line);
    QFETCH(QString, code);
    QFETCH(QString, description);
    QCOMPARE(LineCode(line), code);
    QCOMPARE(LineDescription(line), description);
}

void TestReferenceLists::numberLookups_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    const QStringList chart{QStringLiteral("10 = Основные средства"), QStringLiteral("12 = Касса"),
                            QStringLiteral("51 = Расчетный счет")};
    // The result is the zero-based index of the line, not its code: 12 is found on the second
    // line, hence 1.
    QTest::newRow("plain") << chart << "12" << 1;
    QTest::newRow("blanks around") << chart << " 12 " << 1;
    // Code and text are compared as integers, so "012" finds 12, and in a row below "7" finds a
    // line whose code is " 007 ".
    QTest::newRow("leading zero") << chart << "012" << 1;
    QTest::newRow("missing") << chart << "13" << -1;
    QTest::newRow("first line") << chart << "10" << 0;
    QTest::newRow("last line") << chart << "51" << 2;
    QTest::newRow("line code with blanks") << QStringList{QStringLiteral(" 007 =x")} << "7" << 0;
    // Both codes are 5 once converted, so the search has to stop at the first of them, index 0.
    QTest::newRow("first equal wins") << QStringList{QStringLiteral("5 = a"), QStringLiteral("05 = b")} << "5" << 0;
    // With no lines nothing is converted, so even "abc" gives -1 and no error.
    QTest::newRow("empty list, bad text") << QStringList() << "abc" << -1;
}

void TestReferenceLists::numberLookups() {
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QFETCH(int, expected);
    // The account and counterparty lookups must behave alike on the same list, and the Exists
    // forms must agree with the index: true for 0 and up, false for -1.
    QCOMPARE(FindAccount(list, text), expected);
    QCOMPARE(FindAnalit(list, text), expected);
    QCOMPARE(AccountExists(list, text), expected >= 0);
    QCOMPARE(AnalitExists(list, text), expected >= 0);
}

void TestReferenceLists::conversionErrors_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: no error
    QTest::addColumn<int>("expected");
    const QStringList chart{QStringLiteral("12 = Касса")};
    // The 0 in the last column of the rows with an error is a filler. The test reads that column
    // only when no error is expected.
    QTest::newRow("letters") << chart << "abc" << intError(QStringLiteral("abc")) << 0;
    QTest::newRow("empty text") << chart << "" << intError(QString()) << 0;
    QTest::newRow("blanks only") << chart << "   " << intError(QStringLiteral("   ")) << 0;
    QTest::newRow("blanks around letters") << chart << " 1x " << intError(QStringLiteral(" 1x ")) << 0;
    QTest::newRow("empty list: none") << QStringList() << "abc" << QString() << -1;
    QTest::newRow("empty list, empty text: none") << QStringList() << "" << QString() << -1;
    // The line's code is converted before the argument.
    QTest::newRow("bad first line before bad text")
        << QStringList{QStringLiteral("x = a")} << "abc" << intError(QStringLiteral("x")) << 0;
    // A line without "=" has an empty code, so the error quotes an empty string although the text
    // "12" is valid and stands on the next line. This is why loading must keep such lines out.
    QTest::newRow("line without =") << QStringList{QStringLiteral("Касса"), QStringLiteral("12 = Касса")} << "12"
                                    << intError(QString()) << 0;
    // A code is trimmed before it is converted, so " 1 2 " is quoted as "1 2". The argument is
    // quoted untouched, as the row with " 1x " shows.
    QTest::newRow("line code quoted without its blanks")
        << QStringList{QStringLiteral(" 1 2 = a")} << "12" << intError(QStringLiteral("1 2")) << 0;
    QTest::newRow("empty line") << QStringList{QString(), QStringLiteral("12 = Касса")} << "12" << intError(QString())
                                << 0;
    // Lines are converted one at a time, as the search reaches them. 12 matches the first line, so
    // "x" is never looked at; searching for 13 in the next row goes on to it and throws.
    QTest::newRow("stops before a bad line")
        << QStringList{QStringLiteral("12 = a"), QStringLiteral("x = b")} << "12" << QString() << 0;
    QTest::newRow("reaches a bad line") << QStringList{QStringLiteral("12 = a"), QStringLiteral("x = b")} << "13"
                                        << intError(QStringLiteral("x")) << 0;
}

void TestReferenceLists::conversionErrors() {
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(int, expected);
    // No row expects -2, so the value shows that the call never assigned a result.
    int found = -2;
    QCOMPARE(errorOf([&] { found = FindAccount(list, text); }), error);
    if (error.isEmpty())
        QCOMPARE(found, expected);
    QCOMPARE(errorOf([&] { FindAnalit(list, text); }), error);
    QCOMPARE(errorOf([&] { AccountExists(list, text); }), error);
    QCOMPARE(errorOf([&] { AnalitExists(list, text); }), error);
}

// This search goes by the beginning of the code as text, without converting anything. "1" gives
// index 0 because "1 = a" comes first, though "10" begins with it too.
void TestReferenceLists::searchAccount_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    const QStringList chart{QStringLiteral("1 = a"), QStringLiteral("10 = b"), QStringLiteral("2 = c")};
    QTest::newRow("1") << chart << "1" << 0;
    QTest::newRow("10") << chart << "10" << 1;
    QTest::newRow("2") << chart << "2" << 2;
    QTest::newRow("3") << chart << "3" << -1;
    QTest::newRow("longer than every code") << chart << "100" << -1;
    // An empty text is the beginning of any code, so it finds the first line. SearchAnalit answers
    // -1 to the same input.
    QTest::newRow("empty text") << chart << "" << 0;
    QTest::newRow("empty chart") << QStringList() << "" << -1;
    // The code is trimmed but the search text is not, so " 1" matches nothing while "  71 = x" is
    // found by "7".
    QTest::newRow("text used with its blanks") << chart << " 1" << -1;
    QTest::newRow("code trimmed") << QStringList{QStringLiteral("  71 = x")} << "7" << 0;
    QTest::newRow("case significant") << QStringList{QStringLiteral("A1 = x")} << "a" << -1;
    // The first line has an empty code, which does not begin with "5", so the search simply moves
    // on to index 1. FindAccount would throw on the same list.
    QTest::newRow("never fails on bad lines")
        << QStringList{QStringLiteral("Касса"), QStringLiteral("5 = x")} << "5" << 1;
}

void TestReferenceLists::searchAccount() {
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(SearchAccount(list, text), expected);
}

// Here the beginning of the description is matched, ignoring case, and the result is again an
// index: "ром" gives 1, the position of the line, not its code 5.
void TestReferenceLists::searchAnalit_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    const QStringList list{QStringLiteral("3 = Берёза"), QStringLiteral("5 = Ромашка ООО")};
    QTest::newRow("lower case") << list << "ром" << 1;
    QTest::newRow("upper case") << list << "РОМАШКА" << 1;
    QTest::newRow("ё") << list << "БЕРЁ" << 0;
    // "ООО" occurs inside "Ромашка ООО" but not at its beginning, so it is not found.
    QTest::newRow("not a prefix") << list << "ООО" << -1;
    QTest::newRow("empty text") << list << "" << -1;
    QTest::newRow("text used with its blanks") << list << " ром" << -1;
    QTest::newRow("description trimmed") << QStringList{QStringLiteral("7 =    roma ")} << "ROMA" << 0;
    QTest::newRow("line without =") << QStringList{QStringLiteral("Ромашка")} << "ром" << -1;
}

void TestReferenceLists::searchAnalit() {
    QFETCH(QStringList, list);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(SearchAnalit(list, text), expected);
}

void TestReferenceLists::sortAnalitPlan_data() {
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");
    // The expected order is that of the texts "description=code" under CompareText. "Иванов=10"
    // comes before "Иванов=7" because "1" is below "7". The lines also come back in the single
    // form "code = description", with outer blanks removed.
    QTest::newRow("normalised, by description then code as text")
        << QStringList{QStringLiteral("7 =  Иванов "), QStringLiteral("3 = Абрамов"), QStringLiteral("10=Иванов")}
        << QStringList{QStringLiteral("3 = Абрамов"), QStringLiteral("10 = Иванов"), QStringLiteral("7 = Иванов")};
    // As sort texts these are "Иван Петров=9" and "Иван=4"; the blank precedes "=", so the longer
    // description goes first. In the next row "=" precedes the letter "о", so "Иван" goes before
    // "Иванов".
    QTest::newRow("longer description with a blank first")
        << QStringList{QStringLiteral("4 = Иван"), QStringLiteral("9 = Иван Петров")}
        << QStringList{QStringLiteral("9 = Иван Петров"), QStringLiteral("4 = Иван")};
    QTest::newRow("longer description with a letter after")
        << QStringList{QStringLiteral("4 = Иванов"), QStringLiteral("9 = Иван")}
        << QStringList{QStringLiteral("9 = Иван"), QStringLiteral("4 = Иванов")};
    QTest::newRow("same description keeps the codes")
        << QStringList{QStringLiteral("2 = Склад"), QStringLiteral("1 = Склад")}
        << QStringList{QStringLiteral("1 = Склад"), QStringLiteral("2 = Склад")};
    // The result follows from turning the line into "A=B=5" and cutting that at its first "=": the
    // description becomes "A" and the code "B=5". Sorting therefore changes such a line.
    QTest::newRow("= in a description") << QStringList{QStringLiteral("5 = A=B")}
                                        << QStringList{QStringLiteral("B=5 = A")};
    // Code and description are both empty, so only the separator " = " remains and the original
    // text is lost. The line sorts first because "=" precedes letters.
    QTest::newRow("line without =") << QStringList{QStringLiteral("Склад"), QStringLiteral("1 = a")}
                                    << QStringList{QStringLiteral(" = "), QStringLiteral("1 = a")};
    QTest::newRow("empty") << QStringList() << QStringList();
}

void TestReferenceLists::sortAnalitPlan() {
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);
    SortAnalitPlan(input);
    QCOMPARE(input, expected);
}

void TestReferenceLists::insertPlanCountLine() {
    QStringList chart{QStringLiteral("1 = a"), QStringLiteral("2 = c")};
    // The return value is the index at which the line now stands. The list must already be in
    // CompareText order; "15 = Склад" falls between "1 = a" and "2 = c", at index 1.
    QCOMPARE(InsertPlanCountLine(chart, QStringLiteral("15 = Склад")), 1);
    QCOMPARE(chart, (QStringList{QStringLiteral("1 = a"), QStringLiteral("15 = Склад"), QStringLiteral("2 = c")}));
    QCOMPARE(InsertPlanCountLine(chart, QStringLiteral("3 = d")), 3);
    QCOMPARE(InsertPlanCountLine(chart, QString()), 0);
    // A line equal but for case goes after the one already there.
    QCOMPARE(InsertPlanCountLine(chart, QStringLiteral("1 = A")), 2);
    QCOMPARE(chart, (QStringList{QString(), QStringLiteral("1 = a"), QStringLiteral("1 = A"),
                                 QStringLiteral("15 = Склад"), QStringLiteral("2 = c"), QStringLiteral("3 = d")}));
}

void TestReferenceLists::inUse_data() {
    QTest::addColumn<QList<TJournalRecord>>("records");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("account");
    QTest::addColumn<bool>("analit");
    const QString day = QStringLiteral("10.03.2026");
    const TJournalRecord debit60 = record({.date = day, .debet = 60, .credit = 51, .analitDebet = 7});
    const TJournalRecord credit60 = record({.date = day, .debet = 51, .credit = 60, .analitCredit = 8});
    // An opening record, dated the day before the working period.
    const TJournalRecord opening = record({.date = QStringLiteral("28.02.2026"), .debet = 50, .credit = 60, .sum = 75});
    // The deleted record holds the searched numbers on both sides, so a check that forgot the
    // deleted mark would answer true.
    const TJournalRecord deleted60 =
        record({.date = day, .debet = 60, .credit = 60, .analitDebet = 9, .analitCredit = 9, .deleted = true});
    const TJournalRecord other = record({.date = day, .debet = 50, .credit = 51});
    // The record that does not match stands first, so the search has to go past it.
    QTest::newRow("debit") << QList{other, debit60} << "60" << true << false;
    QTest::newRow("credit") << QList{credit60} << "60" << true << false;
    QTest::newRow("opening record") << QList{opening, other} << "60" << true << false;
    // The text is converted to a number before comparing: " 060 " is 60.
    QTest::newRow("blanks and zeros") << QList{debit60} << " 060 " << true << false;
    QTest::newRow("only deleted") << QList{deleted60, other} << "60" << false << false;
    // What lies after the working period is never loaded, so the list holds no posting with 60.
    QTest::newRow("not in the list") << QList{other} << "60" << false << false;
    QTest::newRow("analit debit") << QList{debit60} << "7" << false << true;
    QTest::newRow("analit credit") << QList{credit60} << "8" << false << true;
    QTest::newRow("analit only deleted") << QList{deleted60} << "9" << false << false;
    // 70000 and -1 would be 4464 and 65535 if cut to 16 bits.
    const TJournalRecord wrapped =
        record({.date = day, .debet = 4464, .credit = 65535, .analitDebet = 4464, .analitCredit = 65535});
    QTest::newRow("above 65535") << QList{wrapped} << "70000" << false << false;
    QTest::newRow("negative") << QList{wrapped} << "-1" << false << false;
    // The same record does match its real value, on the account side and the counterparty side
    // alike, so the two rows before it answer false because of the number asked for.
    QTest::newRow("65535") << QList{wrapped} << "65535" << true << true;
}

void TestReferenceLists::inUse() {
    QFETCH(QList<TJournalRecord>, records);
    QFETCH(QString, text);
    QFETCH(bool, account);
    QFETCH(bool, analit);
    TJournalList list;
    for (const TJournalRecord& r : records)
        list.append(r);
    // Each row asks both questions with one text, which shows that accounts and counterparties are
    // kept apart: 60 as an account does not make counterparty 60 used.
    QCOMPARE(AccountInUse(list, text), account);
    QCOMPARE(AnalitInUse(list, text), analit);
}

void TestReferenceLists::inUseConvertsOnlyOnANonEmptyJournal() {
    TJournalList list;
    // An empty journal needs no number, so neither "abc" nor an empty text throws. The QVERIFY
    // inside the lambda leaves only the lambda when it fails, but the failure is still recorded.
    QCOMPARE(errorOf([&] { QVERIFY(!AccountInUse(list, QStringLiteral("abc"))); }), QString());
    QCOMPARE(errorOf([&] { QVERIFY(!AnalitInUse(list, QString())); }), QString());
    // The only record is deleted, yet the text is converted and the error appears. What counts is
    // whether the journal has records, not whether one of them could match.
    list.append(record({.date = QStringLiteral("01.03.2026"), .debet = 60, .deleted = true}));
    QCOMPARE(errorOf([&] { AccountInUse(list, QStringLiteral(" abc ")); }), intError(QStringLiteral(" abc ")));
    QCOMPARE(errorOf([&] { AnalitInUse(list, QStringLiteral("   ")); }), intError(QStringLiteral("   ")));
}

void TestReferenceLists::captionDescription_data() {
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QStringList chart{QStringLiteral("5 = Малое"), QStringLiteral("51 = Расчетный счет"),
                            QStringLiteral("60 =Поставщики=1 "), QStringLiteral("ab = Latin")};
    // The name must be followed by exactly one blank and "=", and whatever comes after that "=" is
    // returned untrimmed, hence the leading blank. LineDescription would remove it.
    QTest::newRow("as stored after =") << chart << "51"
                                       << " Расчетный счет";
    // "5" must not pick "51 = ...", because the blank and "=" have to follow the name at once.
    QTest::newRow("not a prefix match") << chart << "5"
                                        << " Малое";
    QTest::newRow("rest of the line") << chart << "60"
                                      << "Поставщики=1 ";
    QTest::newRow("case-insensitive") << chart << "AB"
                                      << " Latin";
    QTest::newRow("missing") << chart << "52"
                             << "";
    // "51  = x" has two blanks and "51=y" has none, so neither line matches and the result is
    // empty, just as for a missing name.
    QTest::newRow("needs exactly one blank") << QStringList{QStringLiteral("51  = x"), QStringLiteral("51=y")} << "51"
                                             << "";
    QTest::newRow("line without =") << QStringList{QStringLiteral("51 ")} << "51"
                                    << "";
}

void TestReferenceLists::captionDescription() {
    QFETCH(QStringList, list);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(CaptionDescription(list, name), expected);
}

void TestReferenceLists::lineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("last line without end") << QByteArray("1 = a\r\n2 = b") << QStringList{"1 = a", "2 = b"};
    // A lone CR, a lone LF and the pair CR LF each end one line, even when mixed in one file.
    QTest::newRow("CR, LF and CR LF") << QByteArray("1 = a\r2 = b\n3 = c\r\n4 = d\r\n")
                                      << QStringList{"1 = a", "2 = b", "3 = c", "4 = d"};
    // Empty lines (a trailing one, above all) are no entries: they would stop every lookup past them.
    QTest::newRow("LF CR is two ends") << QByteArray("1 = a\n\r2 = b") << QStringList{"1 = a", "2 = b"};
    // A line holding only blanks is dropped like an empty one.
    QTest::newRow("empty lines passed over") << QByteArray("\r\n1 = a\r\n\r\n  \r\n") << QStringList{"1 = a"};
    QTest::newRow("only a line end") << QByteArray("\n") << QStringList{};
    QTest::newRow("UTF-8 with a byte-order mark")
        << QStringLiteral("\uFEFF50 = Касса\r\n60 = Ёлки\r\n").toUtf8() << QStringList{"50 = Касса", "60 = Ёлки"};
    // The mark alone does not settle the encoding. The bytes after it are not valid UTF-8, since
    // 0xCA for "К" is followed by 0xE0, which is no continuation byte; the text must then be read
    // as Windows-1251, still without the mark.
    QTest::newRow("byte-order mark before Windows-1251")
        << QByteArray("\xEF\xBB\xBF") + cp(QStringLiteral("50 = Касса")) << QStringList{"50 = Касса"};
    QTest::newRow("Windows-1251") << cp(QStringLiteral("50 = Касса №1\r\n60 = Ёлки"))
                                  << QStringList{"50 = Касса №1", "60 = Ёлки"};
}

void TestReferenceLists::lineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PlanCount.bin"));
    testutil::writeFile(path, bytes);
    // The old entry must be gone afterwards: a successful load replaces the list instead of adding
    // to it. LoadPlanCount also sorts, so the rows are written in sorted order already.
    QStringList list{QStringLiteral("old")};
    QVERIFY(LoadPlanCount(list, path));
    QCOMPARE(list, lines);
}

void TestReferenceLists::unreadableLinesToldOnceAndLeftOut() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PlanCount.bin"));
    testutil::writeFile(path, cp(QStringLiteral("10 = Основные средства\r\nПримечание: счета 2026 года\r\n\r\n"
                                                "x = y\r\n50 = Касса\r\n\r\n")));
    QStringList chart;
    QString warning;
    QVERIFY(LoadPlanCount(chart, path, &warning));
    QCOMPARE(chart, (QStringList{"10 = Основные средства", "50 = Касса"}));
    QCOMPARE(warning,
             QStringLiteral("В файле %1 есть строки, которые не удается прочитать как \"номер = наименование\":"
                            "\r\nстрока 2: «Примечание: счета 2026 года»\r\nстрока 4: «x = y»\r\n"
                            "Они пропущены и при сохранении справочника не сохранятся.")
                 .arg(path));
    // The lines after them are found.
    QCOMPARE(FindAccount(chart, QStringLiteral("50")), 1);
    // Account 51 is missing, so the lookup runs through the whole list. Had a bad line stayed in,
    // it would throw here instead of answering false.
    QVERIFY(!AccountExists(chart, QStringLiteral("51")));

    QStringList counterparties;
    QVERIFY(LoadAnalitPlan(counterparties, path, &warning));
    QVERIFY(warning.contains(QStringLiteral("строка 4: «x = y»")));
    testutil::writeFile(path, cp(QStringLiteral("1 = a\r\n")));
    QVERIFY(LoadAnalitPlan(counterparties, path, &warning));
    // A load with nothing to report has to clear the text left by the previous one, so a caller
    // may reuse the same string.
    QVERIFY(warning.isEmpty());
}

void TestReferenceLists::linkedListFileRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PlanCount.bin"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    testutil::writeFile(elsewhere, QByteArray("1 = a\r\n"));
    // QFile::link makes a symbolic link on Unix, which the expected messages speak of; on Windows
    // it makes a shortcut instead.
    QVERIFY(QFile::link(elsewhere, path));
    QStringList chart{QStringLiteral("2 = b")};
    QString text;
    try {
        LoadPlanCount(chart, path);
    } catch (const Error& e) {
        text = e.text();
    }
    QCOMPARE(text, QStringLiteral("Не удается открыть %1: это символическая ссылка, а не файл").arg(path));
    // A refused load leaves the list as it was, so the caller does not lose the entries it already
    // has.
    QCOMPARE(chart, QStringList{QStringLiteral("2 = b")});
    text.clear();
    try {
        SavePlanCount({QStringLiteral("3 = c")}, path);
    } catch (const Error& e) {
        text = e.text();
    }
    QCOMPARE(text, QStringLiteral("Не удается записать файл %1: это символическая ссылка, а не файл").arg(path));
    // Writing through the link would have put "3 = c" into the file it points to.
    QCOMPARE(testutil::readFile(elsewhere), QByteArray("1 = a\r\n"));
}

void TestReferenceLists::loadPlanCountOrdersAndSaveWritesCrLf() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PlanCount.bin"));
    // The lines are out of order and use LF, CR and CR LF, and the last has no end at all. Loading
    // puts them in text order, 1, 10, 15, 2, and saving ends every line, the last included, with
    // CR LF in Windows-1251.
    testutil::writeFile(path, cp(QStringLiteral("2 = c\n15 = Склад\r10 = Ёлка\r\n1 = a")));
    QStringList chart;
    QVERIFY(LoadPlanCount(chart, path));
    QCOMPARE(chart, (QStringList{"1 = a", "10 = Ёлка", "15 = Склад", "2 = c"}));
    SavePlanCount(chart, path);
    QCOMPARE(testutil::readFile(path),
             QByteArray("1 = a\r\n10 = \xA8\xEB\xEA\xE0\r\n15 = \xD1\xEA\xEB\xE0\xE4\r\n2 = c\r\n"));
}

void TestReferenceLists::loadAnalitPlanSortsOnlyAnExistingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AnalitPlan.bin"));
    const QStringList unsorted{QStringLiteral("7=Яков"), QStringLiteral("3 = Абрамов")};
    QStringList list = unsorted;
    // A missing file is no error: the load returns false and leaves the list alone. "7=Яков" would
    // have become "7 = Яков" and moved to the end if the list had been sorted.
    QVERIFY(!LoadAnalitPlan(list, path));
    QCOMPARE(list, unsorted);
    QStringList chart = unsorted;
    QVERIFY(!LoadPlanCount(chart, dir.filePath(QStringLiteral("PlanCount.bin"))));
    QCOMPARE(chart, unsorted);

    testutil::writeFile(path, cp(QStringLiteral("9 =  Иван Петров \r\n4=Иван\r\n12 = Берёза")));
    QVERIFY(LoadAnalitPlan(list, path));
    QCOMPARE(list, (QStringList{"12 = Берёза", "9 = Иван Петров", "4 = Иван"}));
}

void TestReferenceLists::unreadableFileThrows() {
    QTemporaryDir dir;
    // Something by the file's name that cannot be read as a file.
    const QString path = dir.filePath(QStringLiteral("PlanCount.bin"));
    // A directory takes the file's name, so the path exists but cannot be read. That must throw
    // rather than return false, which stands for a missing file, and the list must stay untouched.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("PlanCount.bin")));
    QStringList list{QStringLiteral("1 = a")};
    QString text;
    try {
        LoadPlanCount(list, path);
    } catch (const Error& e) {
        text = e.text();
    }
    QVERIFY2(text.contains(path), qPrintable(text));
    QCOMPARE(list, QStringList{QStringLiteral("1 = a")});
}

void TestReferenceLists::saveReplacesTheWholeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AnalitPlan.bin"));
    // The old content is longer than the new one, so any tail left from it would show in the
    // comparison.
    testutil::writeFile(path, QByteArray(1000, 'x'));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // An empty entry is written as a bare line end. Loading drops empty lines, so this list would
    // not come back with its empty entry.
    SaveAnalitPlan({QStringLiteral("1 = Ромашка"), QString(), QStringLiteral("2 = b")}, path);
    QCOMPARE(testutil::readFile(path), QByteArray("1 = \xD0\xEE\xEC\xE0\xF8\xEA\xE0\r\n\r\n2 = b\r\n"));
    // On Unix, Qt also reports the rights of the current user in separate flags. The mask leaves
    // only owner, group and others, which are the bits set above and must survive the rewrite.
    const auto modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Nothing of the rewrite is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("AnalitPlan.bin")});
    // Saving an empty list leaves an empty file and does not remove it, so a later load still
    // finds the file and returns true.
    SaveAnalitPlan({}, path);
    QCOMPARE(testutil::readFile(path), QByteArray());
    QVERIFY(QFile::exists(path));
}

void TestReferenceLists::saveIntoMissingDirectoryCreatesIt() {
    QTemporaryDir dir;
    // Two levels are missing, so the whole chain of directories has to be made, not just the last
    // one.
    const QString path = dir.filePath(QStringLiteral("missing/deeper/PlanCount.bin"));
    SavePlanCount({QStringLiteral("1 = a")}, path);
    QCOMPARE(testutil::readFile(path), QByteArray("1 = a\r\n"));

    // A plain file where the folder should be: the message names what could not be made.
    testutil::writeFile(dir.filePath(QStringLiteral("plain")), QByteArray());
    // A directory cannot be made where a plain file stands, so the save has to throw. The check
    // asks only for the path of that file within the message.
    const QString blocked = dir.filePath(QStringLiteral("plain/PlanCount.bin"));
    QString text;
    try {
        SavePlanCount({QStringLiteral("1 = a")}, blocked);
    } catch (const Error& e) {
        text = e.text();
    }
    QVERIFY2(text.startsWith(QStringLiteral("Не удается записать файл ")) &&
                 text.contains(dir.filePath(QStringLiteral("plain"))),
             qPrintable(text));
}

void TestReferenceLists::saveRefusesWhatTheFileCannotHold() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AnalitPlan.bin"));
    testutil::writeFile(path, QByteArray("1 = a\r\n"));
    // "ń" and the emoji have no Windows-1251 code, and a line feed inside an entry would split it
    // into two lines on the next load.
    for (const QString& bad : {QStringLiteral("2 = Gdańsk"), QStringLiteral("3 = a\nb"), QStringLiteral("4 = 😀")}) {
        QString text;
        try {
            // A good entry precedes the bad one, so a save that wrote line by line into the file
            // could damage it before noticing. The old bytes must remain after every refusal.
            SaveAnalitPlan({QStringLiteral("1 = a"), bad}, path);
        } catch (const Error& e) {
            text = e.text();
        }
        QVERIFY2(text.contains(path), qPrintable(bad));
        QCOMPARE(testutil::readFile(path), QByteArray("1 = a\r\n"));
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The .moc file is included
// below because a class with Q_OBJECT is declared in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestReferenceLists)
#include "tst_referencelists.moc"
