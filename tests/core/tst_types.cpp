/*
 * Checks the conversions between typed text and the program's dates, integers and amounts. Most
 * tests are tables in which a row names the input and either the expected value or a refusal; the
 * refused inputs must raise ConvertError, while formatting a date outside the supported range
 * gives an empty string. The last test follows an amount from its text into Real48 and checks that
 * it is rounded only once on the way.
 */
#include "ledger/Real48.h"
#include "ledger/Types.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvel;

// Several slots bear the name of the function they test. Inside the class the slot hides that
// function, hence the tarvel:: in front of the calls.
class TestTypes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseDate_data();
    void parseDate();
    void formatDateOutOfRange_data();
    void formatDateOutOfRange();
    void parseInteger_data();
    void parseInteger();
    void parseAmount_data();
    void parseAmount();
    void amountRoundedOnceToReal48();
};

void TestTypes::parseDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: refused
    QTest::newRow("plain") << QStringLiteral("05.03.26") << QDate(2026, 3, 5);
    QTest::newRow("one digit parts") << QStringLiteral("5/3/26") << QDate(2026, 3, 5);
    QTest::newRow("four-digit year") << QStringLiteral("29.02.2024") << QDate(2024, 2, 29);
    QTest::newRow("no 29 February") << QStringLiteral("29.02.25") << QDate();
    QTest::newRow("day 0") << QStringLiteral("00.01.26") << QDate();
    QTest::newRow("month 13") << QStringLiteral("01.13.26") << QDate();
    // What an input mask with fixed points holds when nothing has been typed.
    QTest::newRow("empty mask") << QStringLiteral("  .  .  ") << QDate();
    QTest::newRow("empty") << QString() << QDate();
    QTest::newRow("year 0") << QStringLiteral("01.01.0000") << QDate();
    // The digits exceed every built-in integer type, so the year must be refused and not wrapped
    // round to some valid number.
    QTest::newRow("long digit run") << QStringLiteral("01.01.99999999999999999999") << QDate();
    QTest::newRow("long day") << QStringLiteral("123.01.26") << QDate();
    QTest::newRow("trailing separator") << QStringLiteral("01.01.26.") << QDate();
    QTest::newRow("two parts") << QStringLiteral("01.01") << QDate();
}

void TestTypes::parseDate() {
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // Handed to the parser, so the result does not depend on the day the test runs.
    const QDate today(2026, 12, 18);
    if (expected.isValid()) {
        QCOMPARE(tarvel::parseDate(text, today), expected);
        return;
    }
    try {
        tarvel::parseDate(text, today);
        QFAIL("accepted");
    } catch (const ConvertError& e) {
        // The message must quote the text exactly as entered, blanks included, even when it is
        // empty.
        QVERIFY(e.text().contains(QLatin1Char('\'') + text + QLatin1Char('\'')));
    }
}

// A date is a count of days from 30 December 1899 with the time as the fraction. Years 1 to 9999
// can be shown; beyond them the text is empty.
void TestTypes::formatDateOutOfRange_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("date");
    QTest::newRow("epoch") << 0.0 << QStringLiteral("30.12.99 00:00:00");
    // Below zero the fraction still runs forward from midnight: -1 is 29 December, and .25 adds
    // six hours. Plain subtraction would give 18:00 on the 28th.
    QTest::newRow("negative with time") << -1.25 << QStringLiteral("29.12.99 06:00:00");
    QTest::newRow("last second of 9999") << 2958465.0 + kEndOfDay << QStringLiteral("31.12.99 23:59:59");
    QTest::newRow("after 9999") << 2958466.0 << QString();
    QTest::newRow("before year 1") << -700000.0 << QString();
    // Too large for any integer type, and converting it to one is undefined in C++, so the range
    // has to be tested on the double itself.
    QTest::newRow("huge") << 1e300 << QString();
    QTest::newRow("lowest") << std::numeric_limits<double>::lowest() << QString();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("nan") << std::nan("") << QString();
}

void TestTypes::formatDateOutOfRange() {
    QFETCH(double, value);
    QFETCH(QString, date);
    QCOMPARE(formatDateTime(value), date);
    // The date takes the first eight characters of the full form; an empty string stays empty.
    QCOMPARE(formatDate(value), date.left(8));
}

void TestTypes::parseInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    // A leading zero has no octal meaning: the result is 12, not 10.
    QTest::newRow("blanks around") << QStringLiteral(" 012 ") << true << qint64(12);
    QTest::newRow("largest") << QStringLiteral("9223372036854775807") << true << std::numeric_limits<qint64>::max();
    QTest::newRow("one past largest") << QStringLiteral("9223372036854775808") << false << qint64(0);
    QTest::newRow("many digits") << QStringLiteral("99999999999999999999999") << false << qint64(0);
    QTest::newRow("sign only") << QStringLiteral("-") << false << qint64(0);
    QTest::newRow("inner blank") << QStringLiteral("1 2") << false << qint64(0);
    QTest::newRow("blanks only") << QStringLiteral("   ") << false << qint64(0);
    // Arabic-Indic digits, which Unicode counts as decimal digits; a test for digits in general
    // would accept them.
    QTest::newRow("not ASCII digits") << QStringLiteral("١٢") << false << qint64(0);
}

void TestTypes::parseInteger() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    // Starts at a value that no accepted row expects, so a success that leaves v unset would fail
    // the comparison.
    qint64 v = -1;
    QCOMPARE(tryParseInteger(text, &v), ok);
    if (ok)
        QCOMPARE(v, value);
    else
        QVERIFY_THROWS_EXCEPTION(ConvertError, tarvel::parseInteger(text));
}

// Comma and point both serve as the decimal sign, once at most, and digits may be missing on one
// side of it. Exponents, hex, inf and nan, which the C library's number readers accept, are
// refused.
void TestTypes::parseAmount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << QStringLiteral(" -12,5 ") << true << -12.5;
    QTest::newRow("point") << QStringLiteral("12.25") << true << 12.25;
    QTest::newRow("leading point") << QStringLiteral(",5") << true << 0.5;
    QTest::newRow("trailing point") << QStringLiteral("5.") << true << 5.0;
    QTest::newRow("plus") << QStringLiteral("+3") << true << 3.0;
    QTest::newRow("two points") << QStringLiteral("1,2.3") << false << 0.0;
    QTest::newRow("exponent") << QStringLiteral("1e5") << false << 0.0;
    QTest::newRow("hex") << QStringLiteral("0x10") << false << 0.0;
    QTest::newRow("infinity") << QStringLiteral("inf") << false << 0.0;
    QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0;
    QTest::newRow("sign only") << QStringLiteral("-") << false << 0.0;
    QTest::newRow("inner sign") << QStringLiteral("1-2") << false << 0.0;
    QTest::newRow("not ASCII digits") << QStringLiteral("١٢") << false << 0.0;
    // A one with 5000 zeros; an 80-bit long double ends near 1.19e4932, so the overflow must be
    // reported and not turned into infinity.
    QTest::newRow("beyond long double") << QStringLiteral("1") + QString(5000, QLatin1Char('0')) << false << 0.0;
}

void TestTypes::parseAmount() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    if (ok)
        QCOMPARE(double(tarvel::parseAmount(text)), value);
    else
        QVERIFY_THROWS_EXCEPTION(ConvertError, tarvel::parseAmount(text));
}

void TestTypes::amountRoundedOnceToReal48() {
    // Just below the midpoint of two neighbouring Real48 values near 1, closer to it than half a double's
    // step: read through a double it becomes the midpoint and rounds up; read to 80 bits it rounds down.
    const QString text = QStringLiteral("1,000000022456333680608009384372");
    // Real48 has 39 fraction bits, so its neighbours near 1 lie 2^-39 apart, about 1.8e-12. The
    // text is just under 12345.5 such steps above 1 and must come down to 12345.
    const double below = 1.0 + std::ldexp(12345.0, -39);
    QCOMPARE(Real48::fromLongDouble(tarvel::parseAmount(text)).toDouble(), below);
    // Shows that the number tells the two paths apart: the same digits taken as a double do not
    // give the lower value.
    QVERIFY(Real48::fromDouble(1.000000022456333680608009384372).toDouble() != below);
}

QTEST_GUILESS_MAIN(TestTypes)
#include "tst_types.moc"
