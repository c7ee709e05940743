/*
 * Checks the six-byte Real48 against long double arithmetic, mostly by comparing bytes, so that a
 * stray sign or fraction bit counts as a difference. Conversion is tested first, with its
 * rounding, underflow and overflow; the operators and the running Real48Sum are then held to the
 * result of adding in long double and converting back. Fixed rows cover the edges of rounding, and
 * seeded random pairs and chains cover the rest. The expected values need a long double with a
 * 64-bit significand, as on x86.
 */
#include "ledger/Real48.h"
#include "ledger/Types.h"
#include "ledger/fast/Real48Sum.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <cstring>
#include <random>

namespace {
// The exponent byte comes first in the text and the byte with the sign bit last: 1.0 gives 81 00
// 00 00 00 00, and -2.0 gives 82 00 00 00 00 80.
QByteArray hex(Real48 r) {
    return QByteArray(reinterpret_cast<const char*>(r.bytes().data()), 6).toHex();
}

// From the six bytes as one number, the exponent byte lowest.
Real48 fromBits(std::uint64_t bits) {
    // In a literal such as 0x7fffffffff03 the last two digits are thus the exponent byte and the
    // first two hold the sign and the top of the fraction. Bits above the 48th are ignored.
    std::uint8_t b[6];
    for (int i = 0; i < 6; ++i)
        b[i] = std::uint8_t(bits >> (8 * i));
    return Real48::fromBytes(b);
}

// The reference for sums: the addition rounds to 64 bits and the conversion then to 40, so a
// result can be rounded twice.
Real48 extendedSum(Real48 a, Real48 b) {
    return Real48::fromLongDouble(a.toLongDouble() + b.toLongDouble());
}
} // namespace

class TestReal48 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversion_data();
    void conversion();
    void overflow_data();
    void overflow();
    void exponentZeroIsZero();
    void tenthRoundTrip();
    void additionInExtendedPrecision();
    void subtractionAndNegation();
    void integerAdditionMatchesExtendedUnit();
    void runningSum_data();
    void runningSum();
    void runningSumOverflow();
    void runningSumMatchesAdditionInTurn();
};

// The exponent byte is the power of two plus 129, and 39 fraction bits follow an implied leading
// one. For 0.1 = 1.6 * 2^-4 the byte is 125, or 7d.
void TestReal48::conversion_data() {
    QTest::addColumn<long double>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("back");
    // Being long double, it keeps the sums below in extended precision: 1 + 2^-41 + 2^-60 would
    // lose its last term in a double.
    const long double one = 1.0L;
    QTest::newRow("one") << one << QByteArray("810000000000") << 1.0;
    QTest::newRow("minus two") << -2.0L << QByteArray("820000000080") << -2.0;
    QTest::newRow("tenth") << 0.1L << QByteArray("7dcdcccccc4c") << double(0xCCCCCCCCCDLL) * std::ldexp(1.0, -43);
    // The 40th bit after the leading one decides alone, away from zero.
    QTest::newRow("round bit set") << one + std::ldexp(1.0L, -40) << QByteArray("810100000000")
                                   << 1.0 + std::ldexp(1.0, -39);
    // The sign bit sits apart from the fraction, so a tie grows in magnitude here too, to -(1 +
    // 2^-39).
    QTest::newRow("round bit set, negative")
        << -(one + std::ldexp(1.0L, -40)) << QByteArray("810100000080") << -(1.0 + std::ldexp(1.0, -39));
    // The part dropped is more than a quarter step but less than half, so it goes down whatever
    // bits follow.
    QTest::newRow("below round bit") << one + std::ldexp(1.0L, -41) + std::ldexp(1.0L, -60)
                                     << QByteArray("810000000000") << 1.0;
    // All 40 significand bits are ones and the dropped part is exactly half a step. The carry
    // clears the fraction and raises the exponent byte from 81 to 82.
    QTest::newRow("carry out of 39 bits") << 2.0L - std::ldexp(1.0L, -40) << QByteArray("820000000000") << 2.0;
    QTest::newRow("minus zero") << -0.0L << QByteArray("000000000000") << 0.0;
    QTest::newRow("smallest") << std::ldexp(1.0L, -128) << QByteArray("010000000000") << std::ldexp(1.0, -128);
    // This would need exponent byte 0, which means zero, so the value becomes zero without an
    // exception.
    QTest::newRow("underflow") << std::ldexp(1.0L, -129) << QByteArray("000000000000") << 0.0;
    // Rounding comes before the test for underflow: the carry lifts the value to 2^-128, which has
    // exponent byte 1.
    QTest::newRow("carry out of underflow")
        << std::ldexp(2.0L - std::ldexp(1.0L, -40), -129) << QByteArray("010000000000") << std::ldexp(1.0, -128);
    QTest::newRow("largest") << std::ldexp(2.0L - std::ldexp(1.0L, -39), 126) << QByteArray("ffffffffff7f")
                             << std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
}

void TestReal48::conversion() {
    QFETCH(long double, value);
    QFETCH(QByteArray, bytes);
    QFETCH(double, back);
    const Real48 r = Real48::fromLongDouble(value);
    QCOMPARE(hex(r), bytes);
    QCOMPARE(r.toDouble(), back);
    // QCOMPARE takes -0.0 and 0.0 as equal, so a negative zero has to be caught by its sign bit.
    QVERIFY(!std::signbit(r.toDouble()) || back < 0);
}

// The highest exponent byte, 255, stands for 2^126, so a magnitude that reaches 2^127 after
// rounding has no encoding. Infinity and NaN have none either and raise the same exception.
void TestReal48::overflow_data() {
    QTest::addColumn<long double>("value");
    QTest::newRow("2^127") << std::ldexp(1.0L, 127);
    QTest::newRow("rounds up to 2^127") << std::ldexp(2.0L - std::ldexp(1.0L, -40), 126);
    QTest::newRow("-1e39") << -1e39L;
    QTest::newRow("infinity") << (long double)INFINITY;
    QTest::newRow("nan") << (long double)NAN;
}

void TestReal48::overflow() {
    QFETCH(long double, value);
    QVERIFY_THROWS_EXCEPTION(tarvel::OverflowError, Real48::fromLongDouble(value));
}

void TestReal48::exponentZeroIsZero() {
    // Only the first byte is zero; the sign bit and the fraction are set and must have no effect
    // on the value or on a sum.
    const std::uint8_t garbage[6] = {0, 0xFF, 0x12, 0x34, 0x56, 0xFF};
    const Real48 r = Real48::fromBytes(garbage);
    QVERIFY(r.isZero());
    QCOMPARE(r.toDouble(), 0.0);
    QVERIFY(!std::signbit(r.toDouble()));
    QCOMPARE(r + Real48::fromDouble(5), Real48::fromDouble(5));
}

void TestReal48::tenthRoundTrip() {
    const double back = Real48::fromDouble(0.1).toDouble();
    // A 40-bit significand cannot hold the 53 bits of the double nearest to 0.1, so an exact
    // return would mean the value was never narrowed.
    QVERIFY(back != 0.1);
    // The nearest value with a 40-bit significand: 0.1 = 1.6 * 2^-4, so steps of 2^-43.
    QCOMPARE(back, std::round(0.1 * std::ldexp(1.0, 43)) * std::ldexp(1.0, -43));
    QCOMPARE(QLocale(QLocale::Russian).toString(back, 'f', 2), QStringLiteral("0,10"));
}

void TestReal48::additionInExtendedPrecision() {
    // 1 + (2^-40 - 2^-60): in double the sum rounds up to 1 + 2^-40 and then to 1 + 2^-39; added in
    // 80 bits it keeps its 40th bit clear and rounds once, down to 1.
    const Real48 a = Real48::fromDouble(1.0);
    const Real48 b = Real48::fromLongDouble(std::ldexp(1.0L, -40) - std::ldexp(1.0L, -60));
    // The amount needs only 20 significant bits, so it is stored exactly and the sums below test
    // the addition, not the conversion.
    QCOMPARE(b.toLongDouble(), std::ldexp(1.0L, -40) - std::ldexp(1.0L, -60));
    QCOMPARE((a + b).toDouble(), 1.0);
    QCOMPARE((b + a).toDouble(), 1.0);

    const Real48 big = Real48::fromLongDouble(std::ldexp(1.0L, 126));
    // Each operand is in range, but the sum is 2^127.
    QVERIFY_THROWS_EXCEPTION(tarvel::OverflowError, big + big);
}

void TestReal48::subtractionAndNegation() {
    const Real48 a = Real48::fromDouble(100);
    const Real48 b = Real48::fromDouble(30);
    QCOMPARE((a - b).toDouble(), 70.0);
    QCOMPARE((-a).toDouble(), -100.0);
    // Bytes are compared because a zero with its sign bit left set would still equal 0.0 as a
    // number. Negating zero must not set that bit either.
    QCOMPARE(hex(a - a), QByteArray("000000000000"));
    QCOMPARE(hex(-Real48()), QByteArray("000000000000"));
}

void TestReal48::integerAdditionMatchesExtendedUnit() {
    // The sum is defined by the 80-bit unit: add there, round once. The integer code must agree on every
    // pair, across exponent gaps (0 to beyond 80 bits), cancellations, signs and ties.
    std::mt19937_64 rng(20261218);
    // The exponent byte falls within exponentSpread of 129. At the widest spread, 120, it runs
    // from 9 to 249, so no operand is zero and no sum can overflow.
    const auto randomReal = [&](int exponentSpread) {
        std::uint8_t b[6];
        const std::uint64_t bits = rng();
        std::memcpy(b + 1, &bits, 5);
        b[0] = std::uint8_t(129 + int(rng() % (2 * exponentSpread + 1)) - exponentSpread);
        // Only the upper 15 fraction bits stay random.
        if (rng() % 4 == 0)
            b[1] = b[2] = b[3] = 0; // short significands make exact ties and cancellations likely
        return Real48::fromBytes(b);
    };
    int checked = 0;
    // Two exponents can differ by twice the spread: not at all at 0, by up to 60 at 30, and by up
    // to 240 at 120.
    for (int spread : {0, 2, 30, 45, 90, 120}) {
        for (int i = 0; i < 20000; ++i) {
            const Real48 a = randomReal(spread);
            // Using the same number twice makes the difference exactly zero and the sum an exact
            // doubling.
            const Real48 b = rng() % 8 == 0 ? a : randomReal(spread);
            const Real48 sum = Real48::fromLongDouble(a.toLongDouble() + b.toLongDouble());
            const Real48 diff = Real48::fromLongDouble(a.toLongDouble() - b.toLongDouble());
            QCOMPARE(hex(a + b), hex(sum));
            QCOMPARE(hex(a - b), hex(diff));
            ++checked;
        }
    }
    QCOMPARE(checked, 120000);
}

void TestReal48::runningSum_data() {
    QTest::addColumn<Real48>("start");
    QTest::addColumn<Real48>("amount");
    const auto d = [](double v) { return Real48::fromDouble(v); };
    const auto l = [](long double v) { return Real48::fromLongDouble(v); };
    QTest::newRow("smaller amount") << d(1000.25) << d(3.5);
    QTest::newRow("larger amount") << d(3.5) << d(1000.25);
    QTest::newRow("equal exponents: into the next binade") << d(1.5) << d(1.75);
    QTest::newRow("rounds up to a power of two") << l(2.0L - std::ldexp(1.0L, -39)) << l(std::ldexp(1.0L, -40));
    // 2^-40 - 2^-64 lies on a tie of the 64-bit rounding, which goes up to the 40th bit and then up again.
    QTest::newRow("tie at 64 bits, then up") << d(1) << l(std::ldexp(1.0L, -40) - std::ldexp(1.0L, -64));
    // The exponent bytes are 3e and 67, or 62 and 103, so the start lies 41 places below the
    // amount.
    QTest::newRow("41 places above, nearly all ones") << fromBits(0x7fffffff7f3e) << fromBits(0x70e7bbb08d67);
    QTest::newRow("41 places below, all ones, odd fraction above")
        << fromBits(0x770bbed3406f) << fromBits(0x7fffffffff46);
    QTest::newRow("one place below, all ones") << fromBits(0x71054c25c004) << fromBits(0x7fffffffff03);
    QTest::newRow("two places below, all ones") << fromBits(0x71054c25c005) << fromBits(0x7fffffffff03);
    QTest::newRow("35 places below, all ones") << fromBits(0x7fffffffff73) << fromBits(0x7fffffffff50);
    // At 2^40 the step is 2 and the amount is just under half of it. The 64-bit addition rounds
    // the sum to 2^40 + 1, now an exact tie, and the second rounding goes up to 2^40 + 2.
    QTest::newRow("40 places below") << l(std::ldexp(1.0L, 40)) << l(1.0L - std::ldexp(1.0L, -39));
    // At 2^41 the step is 4, so an amount below 1 leaves the sum as it was.
    QTest::newRow("41 places below, all ones") << l(std::ldexp(1.0L, 41)) << l(1.0L - std::ldexp(1.0L, -40));
    QTest::newRow("far below") << d(1e30) << d(1e-9);
    QTest::newRow("both negative") << d(-1.5) << d(-2.25);
    QTest::newRow("opposite signs") << d(100) << d(-30);
    QTest::newRow("opposite signs, far apart") << d(-1e12) << d(1e-3);
    QTest::newRow("to zero") << d(5) << d(-5);
    QTest::newRow("zero amount") << d(5) << Real48();
    QTest::newRow("from zero") << Real48() << d(-7);
    QTest::newRow("zeros") << Real48() << Real48();
    // 2^-128 plus almost 2^-127 must carry into exponent byte 2 without being taken for zero.
    QTest::newRow("smallest amounts") << fromBits(0x000000000001) << fromBits(0x7fffffffff01);
}

void TestReal48::runningSum() {
    QFETCH(Real48, start);
    QFETCH(Real48, amount);
    Real48Sum sum(start);
    // Reading the value before an addition shows that loading the start and writing it back loses
    // nothing.
    QCOMPARE(hex(sum.value()), hex(start.isZero() ? Real48() : start));
    sum.add(amount);
    QCOMPARE(hex(sum.value()), hex(extendedSum(start, amount)));
    QCOMPARE(hex(sum.value()), hex(start + amount));
    // And on from there, the amount's sign first.
    sum.add(amount);
    QCOMPARE(hex(sum.value()), hex(start + amount + amount));
    // Subtracting the start makes the running sum take a term of the opposite sign after it has
    // already rounded twice.
    sum.add(-start);
    QCOMPARE(hex(sum.value()), hex(start + amount + amount - start));
    // The amount read as the low six bytes of a word, with other bytes above it.
    for (const std::uint64_t above : {std::uint64_t(0), std::uint64_t(0xFFFF), std::uint64_t(0x01A5)}) {
        std::uint64_t word = 0;
        // On a little-endian machine the six bytes land in the low 48 bits, the exponent byte
        // lowest. The upper 16 bits are then filled with different patterns, none of which may
        // reach the sum.
        std::memcpy(&word, amount.bytes().data(), 6);
        Real48Sum fromWord(start);
        fromWord.add(Real48Sum::Term::ofLowBytes(word | above << 48));
        QCOMPARE(hex(fromWord.value()), hex(start + amount));
    }
}

void TestReal48::runningSumOverflow() {
    const Real48 big = Real48::fromLongDouble(std::ldexp(1.5L, 126));
    Real48Sum sum(big);
    QVERIFY_THROWS_EXCEPTION(tarvel::OverflowError, sum.add(big));
    Real48Sum negative(-big);
    // The limit holds for the magnitude: -1.5 * 2^126 - 2^126 is -2.5 * 2^126, beyond -2^127.
    QVERIFY_THROWS_EXCEPTION(tarvel::OverflowError, negative.add(Real48::fromLongDouble(-std::ldexp(1.0L, 126))));
    // Just below the largest amount stays in range.
    Real48Sum near(Real48::fromLongDouble(std::ldexp(1.0L, 126)));
    near.add(Real48::fromLongDouble(std::ldexp(1.0L, 125)));
    QCOMPARE(near.value().toDouble(), std::ldexp(1.5, 126));
}

void TestReal48::runningSumMatchesAdditionInTurn() {
    // Chains of additions as the reports make them: after every one the running sum must have the same
    // bytes as the amounts added with + in the same order; mostly one sign, amounts from kopecks to
    // millions, now and then a zero, a change of sign or an amount of any exponent.
    std::mt19937_64 rng(20260521);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    for (int chain = 0; chain < 100; ++chain) {
        // The chains take turns: no negative amounts, about 2 in 100, or about half, so both
        // steady growth and frequent cancellation occur.
        const double negativeShare = chain % 3 == 0 ? 0.0 : (chain % 3 == 1 ? 0.02 : 0.5);
        Real48 plain;
        Real48Sum sum;
        for (int i = 0; i < 1000; ++i) {
            Real48 amount;
            const int kind = int(rng() % 100);
            if (kind == 0) {
                std::uint8_t b[6];
                const std::uint64_t bits = rng();
                std::memcpy(b, &bits, 6);
                // Exponent bytes 60 to 179 keep the amount nonzero and below 2^51, so a thousand
                // of them stay far from overflow.
                b[0] = std::uint8_t(60 + rng() % 120);
                amount = Real48::fromBytes(b);
            } else if (kind != 1) {
                // The exponential spreads amounts evenly over the powers of ten from 1 to 1e8,
                // then they are rounded to cents. A plain uniform draw would give hardly any small
                // ones.
                const double v = std::round(std::exp(unit(rng) * std::log(1e8)) * 100) / 100;
                amount = Real48::fromDouble(unit(rng) < negativeShare ? -v : v);
            }
            plain = plain + amount;
            sum.add(amount);
            // Comparing after each addition stops at the first differing byte, before later
            // roundings could hide it.
            QCOMPARE(hex(sum.value()), hex(plain));
            ++checked;
        }
    }
    QCOMPARE(checked, 100000);
}

// No application object is created; the tests need neither an event loop nor application settings.
QTEST_APPLESS_MAIN(TestReal48)
#include "tst_real48.moc"
