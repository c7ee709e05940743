/*
 * Checks that the amount and date texts of the reports equal those of the general formatters, for
 * chosen edge values, random bit patterns, several locales and a long run of days. Real48 values
 * come either from a double or straight from their bits through fromBits(), which reaches patterns
 * no rounded double would give. The default locale is state shared by the tests: initTestCase()
 * sets Russian, followsDefaultLocale() changes it and puts it back, and cleanupTestCase() leaves
 * the C locale.
 */
#include "ledger/Money.h"
#include "ledger/Real48.h"
#include "ledger/Types.h"
#include "reports/ReportTexts.h"

#include <QDate>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using tarvel::FormatMoney;

// The report rows' own amount and date texts against FormatMoney and formatDate, which they stand in for.
class TestReportTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the data functions, so the expected texts that amounts_data() takes from
    // FormatMoney are made under the Russian locale as well.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void amounts_data();
    void amounts();
    void amountsAtRandom();
    void followsDefaultLocale();
    void dates_data();
    void dates();
    void everyDayOfTwoCenturies();
};

namespace {

// Real48 takes its six bytes lowest first, so on a little-endian machine bits 0-7 are the exponent
// byte, 8-46 the fraction and 47 the sign. The upper 16 bits are no part of the value.
Real48 fromBits(std::uint64_t bits) {
    std::uint8_t bytes[8];
    std::memcpy(bytes, &bits, 8);
    return Real48::fromBytes(bytes);
}

// 39 ones moved up past the exponent byte. Together with an exponent of 0xFF they form the largest
// magnitude the type can hold.
constexpr std::uint64_t kFraction = ((std::uint64_t(1) << 39) - 1) << 8;
constexpr std::uint64_t kSign = std::uint64_t(1) << 47;

} // namespace

// The rows beyond 15 digits take their expected text from FormatMoney; the others have it written
// out.
void TestReportTexts::amounts_data() {
    QTest::addColumn<Real48>("value");
    QTest::addColumn<QString>("text");
    const auto r = [](double v) { return Real48::fromDouble(v); };
    const QString nb = QStringLiteral("\u00A0");
    QTest::newRow("zero") << Real48() << QStringLiteral("0,00");
    // An exponent of zero means zero whatever the sign bit says, so no minus may appear.
    QTest::newRow("negative zero") << fromBits(kSign) << QStringLiteral("0,00");
    // The amount rounds to nothing, and the minus must go with it.
    QTest::newRow("tiny negative") << r(-0.004) << QStringLiteral("0,00");
    // 0.125 is exact in binary and so a true tie. It goes away from zero to 0,13, where rounding
    // half to even would give 0,12.
    QTest::newRow("half kopeck up") << r(0.125) << QStringLiteral("0,13");
    QTest::newRow("negative half kopeck") << r(-0.375) << QStringLiteral("-0,38");
    // 2.675 in 40 bits is a little under it: no double rounding through 15 digits lifts it.
    QTest::newRow("just under half") << r(2.675) << QStringLiteral("2,67");
    QTest::newRow("negative, just under half") << r(-2.675) << QStringLiteral("-2,67");
    QTest::newRow("one kopeck") << r(0.01) << QStringLiteral("0,01");
    QTest::newRow("three digits") << r(999.0) << QStringLiteral("999,00");
    // Rounding turns three whole digits into four, so the group separator has to be placed after
    // the rounding.
    QTest::newRow("carry into a group") << r(999.999) << QStringLiteral("1") + nb + QStringLiteral("000,00");
    QTest::newRow("groups") << r(-1234567.5)
                            << QStringLiteral("-1") + nb + QStringLiteral("234") + nb + QStringLiteral("567,50");
    // This is 2^49, which 40 bits hold exactly.
    QTest::newRow("whole, 15 digits") << r(562949953421312.0)
                                      << QStringLiteral("562") + nb + QStringLiteral("949") + nb +
                                             QStringLiteral("953") + nb + QStringLiteral("421") + nb +
                                             QStringLiteral("312,00");
    QTest::newRow("beyond 15 digits") << r(1.234567890123456e17) << FormatMoney(r(1.234567890123456e17).toLongDouble());
    QTest::newRow("largest") << fromBits(0xFF | kFraction) << FormatMoney(fromBits(0xFF | kFraction).toLongDouble());
    QTest::newRow("largest negative") << fromBits(0xFF | kFraction | kSign)
                                      << FormatMoney(fromBits(0xFF | kFraction | kSign).toLongDouble());
    // Exponent 1 with an empty fraction is 2^-128, the smallest positive value.
    QTest::newRow("smallest") << fromBits(1) << QStringLiteral("0,00");
}

void TestReportTexts::amounts() {
    QFETCH(Real48, value);
    QFETCH(QString, text);
    QCOMPARE(tarvel::report::money(value), text);
    // Ties the report text to FormatMoney as well as to the written text, so a change in either
    // formatter alone fails here.
    QCOMPARE(tarvel::report::money(value), FormatMoney(value.toLongDouble()));
    QCOMPARE(tarvel::report::MoneyText()(value), text);
}

void TestReportTexts::amountsAtRandom() {
    // Every exponent byte with random fractions and signs, and amounts near half kopecks with their
    // neighbours, which are the ones a shortcut in the rounding gets wrong.
    std::mt19937_64 rng(17);
    // One object serves the whole loop, while followsDefaultLocale() makes a new one after each
    // change of locale.
    const tarvel::report::MoneyText amount;
    for (int i = 0; i < 200000; ++i) {
        // The mask keeps the 48 bits of a Real48, zero exponents included.
        const Real48 any = fromBits(rng() & ((std::uint64_t(1) << 48) - 1));
        QCOMPARE(tarvel::report::money(any), FormatMoney(any.toLongDouble()));
        QCOMPARE(amount(any), FormatMoney(any.toLongDouble()));
        // A whole number of kopecks plus a half, in roubles: a draw of 12 gives 0.125.
        const double half = (double(rng() % 100000000000000000) + 0.5) / 100 * ((rng() & 1) ? 1 : -1);
        std::uint64_t near = 0;
        const auto bytes = Real48::fromDouble(half).bytes();
        // Six bytes go into a zeroed 64-bit number, so its upper 16 bits stay clear.
        std::memcpy(&near, bytes.data(), 6);
        // Bit 8 is the lowest fraction bit; adding there moves to the next magnitude without
        // touching the exponent byte below it.
        const Real48 value = fromBits(near + ((rng() & 1) << 8)); // the amount or the one above it
        QCOMPARE(tarvel::report::money(value), FormatMoney(value.toLongDouble()));
    }
}

// The report functions take no locale and must follow the default at the time of the call, so
// FormatMoney is handed the same locale explicitly.
void TestReportTexts::followsDefaultLocale() {
    const Real48 value = Real48::fromDouble(-1234567.891);
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                                  QLocale(QLocale::Arabic, QLocale::Egypt), QLocale::c()}) {
        QLocale::setDefault(locale);
        QCOMPARE(tarvel::report::money(value), FormatMoney(value.toLongDouble(), locale));
        QCOMPARE(tarvel::report::MoneyText()(value), FormatMoney(value.toLongDouble(), locale));
    }
    // The tests that run after this one expect the locale set by initTestCase().
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestReportTexts::dates_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const auto day = [](int y, int m, int d) { return tarvel::dateToDateTime(QDate(y, m, d)); };
    // Day 0 is 30.12.1899; only the last two digits of the year are printed.
    QTest::newRow("epoch") << 0.0 << QStringLiteral("30.12.99");
    // The fraction is the time of day, here 18:00, and leaves no trace in the text.
    QTest::newRow("with time") << day(2025, 3, 7) + 0.75 << QStringLiteral("07.03.25");
    QTest::newRow("year 2000") << day(2000, 1, 1) << QStringLiteral("01.01.00");
    QTest::newRow("before the epoch") << day(1850, 11, 30) << QStringLiteral("30.11.50");
    QTest::newRow("first day") << day(1, 1, 1) << QStringLiteral("01.01.01");
    QTest::newRow("last day") << day(9999, 12, 31) + 0.5 << QStringLiteral("31.12.99");
    // Values outside years 1 to 9999, like NaN and infinity, give an empty text.
    QTest::newRow("past the last day") << day(9999, 12, 31) + 1 << QString();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
    QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << QString();
}

void TestReportTexts::dates() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(tarvel::report::dateText(value), text);
    QCOMPARE(tarvel::report::dateText(value), tarvel::formatDate(value));
}

// Walks 73414 days at noon, from day 2 on. Whole steps of 1 are exact in a double, so the loop
// neither drifts nor misses the last day.
void TestReportTexts::everyDayOfTwoCenturies() {
    const double first = tarvel::dateToDateTime(QDate(1900, 1, 1));
    const double last = tarvel::dateToDateTime(QDate(2100, 12, 31));
    for (double d = first; d <= last; ++d)
        QCOMPARE(tarvel::report::dateText(d + 0.5), tarvel::formatDate(d + 0.5));
}

QTEST_APPLESS_MAIN(TestReportTexts)
#include "tst_report_texts.moc"
