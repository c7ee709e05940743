#include "ledger/Real48.h"
#include "ledger/Types.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <cstring>
#include <random>

namespace {
QByteArray hex(Real48 r) { return QByteArray(reinterpret_cast<const char*>(r.bytes().data()), 6).toHex(); }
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
};

void TestReal48::conversion_data() {
    QTest::addColumn<long double>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("back");
    const long double one = 1.0L;
    QTest::newRow("one") << one << QByteArray("810000000000") << 1.0;
    QTest::newRow("minus two") << -2.0L << QByteArray("820000000080") << -2.0;
    QTest::newRow("tenth") << 0.1L << QByteArray("7dcdcccccc4c") << double(0xCCCCCCCCCDLL) * std::ldexp(1.0, -43);
    // The 40th bit after the leading one decides alone, away from zero.
    QTest::newRow("round bit set") << one + std::ldexp(1.0L, -40) << QByteArray("810100000000")
                                   << 1.0 + std::ldexp(1.0, -39);
    QTest::newRow("round bit set, negative") << -(one + std::ldexp(1.0L, -40)) << QByteArray("810100000080")
                                             << -(1.0 + std::ldexp(1.0, -39));
    QTest::newRow("below round bit") << one + std::ldexp(1.0L, -41) + std::ldexp(1.0L, -60)
                                     << QByteArray("810000000000") << 1.0;
    QTest::newRow("carry out of 39 bits") << 2.0L - std::ldexp(1.0L, -40) << QByteArray("820000000000") << 2.0;
    QTest::newRow("minus zero") << -0.0L << QByteArray("000000000000") << 0.0;
    QTest::newRow("smallest") << std::ldexp(1.0L, -128) << QByteArray("010000000000") << std::ldexp(1.0, -128);
    QTest::newRow("underflow") << std::ldexp(1.0L, -129) << QByteArray("000000000000") << 0.0;
    QTest::newRow("carry out of underflow") << std::ldexp(2.0L - std::ldexp(1.0L, -40), -129)
                                            << QByteArray("010000000000") << std::ldexp(1.0, -128);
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
    QVERIFY(!std::signbit(r.toDouble()) || back < 0);
}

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
    const std::uint8_t garbage[6] = {0, 0xFF, 0x12, 0x34, 0x56, 0xFF};
    const Real48 r = Real48::fromBytes(garbage);
    QVERIFY(r.isZero());
    QCOMPARE(r.toDouble(), 0.0);
    QVERIFY(!std::signbit(r.toDouble()));
    QCOMPARE(r + Real48::fromDouble(5), Real48::fromDouble(5));
}

void TestReal48::tenthRoundTrip() {
    const double back = Real48::fromDouble(0.1).toDouble();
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
    QCOMPARE(b.toLongDouble(), std::ldexp(1.0L, -40) - std::ldexp(1.0L, -60));
    QCOMPARE((a + b).toDouble(), 1.0);
    QCOMPARE((b + a).toDouble(), 1.0);

    const Real48 big = Real48::fromLongDouble(std::ldexp(1.0L, 126));
    QVERIFY_THROWS_EXCEPTION(tarvel::OverflowError, big + big);
}

void TestReal48::subtractionAndNegation() {
    const Real48 a = Real48::fromDouble(100);
    const Real48 b = Real48::fromDouble(30);
    QCOMPARE((a - b).toDouble(), 70.0);
    QCOMPARE((-a).toDouble(), -100.0);
    QCOMPARE(hex(a - a), QByteArray("000000000000"));
    QCOMPARE(hex(-Real48()), QByteArray("000000000000"));
}

void TestReal48::integerAdditionMatchesExtendedUnit() {
    // The sum is defined by the 80-bit unit: add there, round once. The integer code must agree on every
    // pair, across exponent gaps (0 to beyond 80 bits), cancellations, signs and ties.
    std::mt19937_64 rng(20261218);
    const auto randomReal = [&](int exponentSpread) {
        std::uint8_t b[6];
        const std::uint64_t bits = rng();
        std::memcpy(b + 1, &bits, 5);
        b[0] = std::uint8_t(129 + int(rng() % (2 * exponentSpread + 1)) - exponentSpread);
        if (rng() % 4 == 0)
            b[1] = b[2] = b[3] = 0; // short significands make exact ties and cancellations likely
        return Real48::fromBytes(b);
    };
    int checked = 0;
    for (int spread : {0, 2, 30, 45, 90, 120}) {
        for (int i = 0; i < 20000; ++i) {
            const Real48 a = randomReal(spread);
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

QTEST_APPLESS_MAIN(TestReal48)
#include "tst_real48.moc"
