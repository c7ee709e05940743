/*
 * Checks how amounts become text, in a form for display and a form for editing. A table of values
 * runs through both formatters under the Russian locale, and a separate test covers values that
 * passed through Real48 and a second locale. The expected strings fix the rounding, the sign and
 * the separators.
 */
#include "ledger/Money.h"
#include "ledger/Real48.h"

#include <QTest>

using tarvel::FormatEditAmount;
using tarvel::FormatMoney;

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formats_data();
    void formats();
    void realAmounts();
};

void TestMoney::formats_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("money");
    // The edit form drops the zero before the comma and the group separators: 0.5 gives ",50" and
    // 1234567.891 gives "1234567,89".
    QTest::addColumn<QString>("edit");
    const QString nb = QStringLiteral("\u00A0"); // the Russian group separator
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00") << QStringLiteral(",00");
    QTest::newRow("half") << 0.5 << QStringLiteral("0,50") << QStringLiteral(",50");
    QTest::newRow("negative") << -0.75 << QStringLiteral("-0,75") << QStringLiteral("-,75");
    QTest::newRow("thousands") << 1234567.891
                               << QStringLiteral("1") + nb + QStringLiteral("234") + nb + QStringLiteral("567,89")
                               << QStringLiteral("1234567,89");
    QTest::newRow("exactly three digits") << 999.0 << QStringLiteral("999,00") << QStringLiteral("999,00");
    // 0.125 is exact in binary, so this is a true tie; rounding to even would give 0,12.
    QTest::newRow("round half away from zero") << 0.125 << QStringLiteral("0,13") << QStringLiteral(",13");
    // -2.675 is just above -2.675 in binary; at 15 digits it is the half and rounds away from zero.
    QTest::newRow("negative half") << -2.675 << QStringLiteral("-2,68") << QStringLiteral("-2,68");
    // Rounding has to come before grouping: 999.999 becomes 1000.00 and only then needs a
    // separator.
    QTest::newRow("carry into thousands")
        << 999.999 << QStringLiteral("1") + nb + QStringLiteral("000,00") << QStringLiteral("1000,00");
    // The sign has to go once the rounded value is zero, or "-0,00" would appear.
    QTest::newRow("tiny negative is zero") << -0.001 << QStringLiteral("0,00") << QStringLiteral(",00");
    QTest::newRow("just rounds up") << 0.005 << QStringLiteral("0,01") << QStringLiteral(",01");
}

void TestMoney::formats() {
    QFETCH(double, value);
    QFETCH(QString, money);
    QFETCH(QString, edit);
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    QCOMPARE(FormatMoney(value, ru), money);
    QCOMPARE(FormatEditAmount(value, ru), edit);
}

void TestMoney::realAmounts() {
    // Amounts come from the 40-bit journal format: 0.1 is not exact there but shows as 0,10.
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    QCOMPARE(FormatMoney(Real48::fromDouble(0.1).toLongDouble(), ru), QStringLiteral("0,10"));
    // The separators come from the locale passed in, not from the Russian format.
    QCOMPARE(FormatMoney(1234.5, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1,234.50"));
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
