/*
 * Pins down the on-disk form of a journal record and the identifiers stored in it. The tests fill
 * a zeroed record through its setters and then look at raw bytes, at the text read back, or at
 * both, so a change in field offsets, character encoding or length handling shows up here. Each
 * test builds its own records and shares nothing with the others, so they can run in any order.
 */
#include "ledger/JournalRecord.h"
#include "ledger/Work.h"

#include "TestUtil.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <array>
#include <cstring>

class TestJournalRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layoutByteForByte();
    void textFieldsAreWindows1251();
    void lengthByteOverCapacityReadsCapacity();
    void textIsCutToCapacity();
    void newRecordIdForm();
    void newRecordIdsAreRandomAndDistinct();
    void carryForwardMarker();
};

void TestJournalRecord::layoutByteForByte() {
    TJournalRecord r = TJournalRecord::zero();
    r.Data = 2.5;
    r.NumDoc.setText(QStringLiteral("N1"));
    r.Debet = 0x1234;
    r.AnalitDebet = 0xFFFF;
    r.Credit = 51;
    r.AnalitCredit = 7;
    r.setSum(Real48::fromDouble(1.0));
    r.Comment.setText(QStringLiteral("Я"));
    r.ID.setText(QStringLiteral("{X}"));
    r.IfDel = 1;
    r.User.setText(QStringLiteral("ab"));

    const QByteArray b = testutil::recordBytes(r);
    QCOMPARE(b.size(), 152);
    QCOMPARE(b.mid(0, 8).toHex(), QByteArray("0000000000000440")); // 2.5 as a little-endian double
    QCOMPARE(b.mid(8, 3), QByteArray("\x02N1", 3));
    // The four account fields are 16-bit little-endian in the order Debet, AnalitDebet, Credit,
    // AnalitCredit: 0x1234 gives 34 12, and 51 gives 33 00.
    QCOMPARE(b.mid(30, 8).toHex(), QByteArray("3412ffff33000700"));
    // A Real48 keeps its exponent in the first byte with a bias of 129, so 1.0 is 0x81 followed by
    // five zero mantissa bytes.
    QCOMPARE(b.mid(38, 6).toHex(), QByteArray("810000000000"));
    QCOMPARE(b.mid(44, 2).toHex(), QByteArray("01df")); // "Я" is 0xDF in Windows-1251
    QCOMPARE(b.mid(95, 4), QByteArray("\x03{X}", 4));
    QCOMPARE(b.at(134), char(1));
    // The literal is split because a and b are hexadecimal digits and would otherwise be taken
    // into the \x02 escape.
    QCOMPARE(b.mid(135, 3), QByteArray("\x02"
                                       "ab",
                                       3));
    // Bytes 29 and 151 lie just past the full capacity of NumDoc (8 + 1 + 20) and User (135 + 1 +
    // 15), and stay zero from zero().
    QCOMPARE(b.at(29), char(0));
    QCOMPARE(b.at(151), char(0));
}

void TestJournalRecord::textFieldsAreWindows1251() {
    TJournalRecord r = TJournalRecord::zero();
    r.Comment.setText(QStringLiteral("Оплата ± Ёж №5"));
    QCOMPARE(r.Comment.bytes().toByteArray().toHex(), QByteArray("ceefebe0f2e020b120a8e620b935"));
    QCOMPARE(r.Comment.text(), QStringLiteral("Оплата ± Ёж №5"));
    bool ok = true;
    tarvel::cp1251::encode(QStringLiteral("漢"), &ok);
    QVERIFY(!ok);
    // The euro sign U+20AC has a place in Windows-1251, but the code point after it has none.
    QVERIFY(!tarvel::cp1251::canEncode(QChar(0x20AC + 1)));
    QVERIFY(tarvel::cp1251::canEncode(QStringLiteral("Тарвел+ €")));
}

void TestJournalRecord::lengthByteOverCapacityReadsCapacity() {
    TJournalRecord r = TJournalRecord::zero();
    std::memset(r.NumDoc.chars, 'x', 20);
    r.NumDoc.length = 255;
    r.Debet = 0x4141; // the bytes after the field must not leak into the text
    QCOMPARE(r.NumDoc.text(), QString(20, QLatin1Char('x')));
    QVERIFY(r.NumDoc.overCapacity());
    // The characters of User are still zero here, so a size of 15 also shows that text() does not
    // stop at a zero byte.
    r.User.length = 200;
    QCOMPARE(r.User.text().size(), 15);
}

void TestJournalRecord::textIsCutToCapacity() {
    TJournalRecord r = TJournalRecord::zero();
    r.User.setText(QStringLiteral("Константинопольский"));
    QCOMPARE(r.User.length, 15);
    QCOMPARE(r.User.text(), QStringLiteral("Константинополь"));
    r.User.setText(QStringLiteral("Ян"));
    QCOMPARE(r.User.text(), QStringLiteral("Ян"));
    QCOMPARE(r.User.chars[2], '\0'); // the rest of a shortened field is cleared
}

void TestJournalRecord::newRecordIdForm() {
    const QString a = tarvel::NewRecordID();
    const QString b = tarvel::NewRecordID();
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QVERIFY2(form.match(a).hasMatch(), qPrintable(a));
    // 32 digits, 4 hyphens and 2 braces make 38, which fills the ID field exactly.
    QCOMPARE(a.size(), 38);
    QVERIFY(a != b);
    TJournalRecord r = TJournalRecord::zero();
    r.ID.setText(a);
    QCOMPARE(r.ID.length, 38);
    // The bytes a writer of many records puts in place are the bytes of the text form.
    const std::array<char, 38> bytes = tarvel::NewRecordIDBytes();
    // The array has no room for a terminating zero, so its size must be passed along.
    const QString text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QVERIFY2(form.match(text).hasMatch(), qPrintable(text));
    QVERIFY(text != a && text != b);
    TJournalRecord fromBytes = TJournalRecord::zero(), fromText = TJournalRecord::zero();
    fromBytes.ID.setBytes(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    fromText.ID.setText(text);
    // Comparing whole records also covers the length byte, and works because both start from
    // zero().
    QCOMPARE(std::memcmp(&fromBytes, &fromText, sizeof fromBytes), 0);
}

void TestJournalRecord::newRecordIdsAreRandomAndDistinct() {
    // Several times as many as one draw from the kernel gives: random GUIDs (version 4, RFC 4122 variant),
    // none twice, across the refills.
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString id = tarvel::NewRecordID();
        // Counting the brace and hyphens, index 15 opens the third group (the version digit) and
        // index 20 the fourth (the variant).
        QCOMPARE(id.at(15), QLatin1Char('4'));
        QVERIFY2(QStringLiteral("89AB").contains(id.at(20)), qPrintable(id));
        QVERIFY2(!seen.contains(id), qPrintable(id));
        seen.insert(id);
    }
    // Not all of one pattern: every hexadecimal digit turns up in every free position of a few hundred.
    for (int position : {1, 8, 10, 17, 22, 36}) {
        QSet<QChar> digits;
        for (const QString& id : seen)
            digits.insert(id.at(position));
        // Among 2000 ids a digit is expected about 125 times at one position, so chance alone will
        // practically never leave one out.
        QCOMPARE(digits.size(), 16);
    }
}

void TestJournalRecord::carryForwardMarker() {
    TJournalRecord r = TJournalRecord::zero();
    r.User.setText(QStringLiteral("±"));
    QVERIFY(r.isCarryForward());
    // The marker must be the whole text of User; starting with the sign is not enough.
    r.User.setText(QStringLiteral("±±"));
    QVERIFY(!r.isCarryForward());
}

QTEST_APPLESS_MAIN(TestJournalRecord)
#include "tst_journalrecord.moc"
