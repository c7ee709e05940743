/*
 * Runs checkPosting on a posting whose document number, comment and amount change from row to row,
 * and compares the failure code and the exact message. Where a row expects no failure,
 * buildPosting turns the same input into a record, and its stored sum must format like the typed
 * one. The session is set up anew for each row with a fixed clock, so results do not depend on
 * today's date. The last test passes buildPosting a date before the epoch directly, without the
 * check.
 */
#include "ledger/Money.h"
#include "ledger/PostingRules.h"
#include "ledger/Session.h"

#include "TestUtil.h"

#include <QTest>

using namespace tarvel;

// The checks that both the posting window and `tarvel-cli post` make after the window's first ones: texts
// the journal could not store as they stand, and amounts it could not keep to the cent.
class TestPostingRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, before the first data function and test, so the locale is set
    // before an amount is read.
    void initTestCase() { testutil::useRussianLocale(); }
    void storableTextsAndAmounts_data();
    void storableTextsAndAmounts();
    void dayBefore1900KeepsItsDate();
};

void TestPostingRules::storableTextsAndAmounts_data() {
    QTest::addColumn<QString>("numDoc");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("sum");
    // The code is kept as int because a row's values must have exactly the type of their column;
    // hence the int constants and casts below.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    // 8589934592 is 2^33. Below it a 40-bit significand steps by 2^-7, about 0.0078, finer than a
    // cent; from there on the step is 2^-6, about 0.0156, and neighbouring cents can fall
    // together. The digit groups are parted by no-break spaces.
    const QString limit =
        QStringLiteral("\r\nЖурнал хранит до копейки суммы не больше 8\u00A0589\u00A0934\u00A0591,99.");
    const int none = PostingCheck::None;
    const int sumFails = PostingCheck::SumNotExact;
    // The nearest stored value is at most 2^-8, about 0.0039, away. That is under half a cent, so
    // two decimals give ,99 back.
    QTest::newRow("largest amount") << ""
                                    << ""
                                    << "8589934591,99" << none << "";
    QTest::newRow("largest negative amount") << ""
                                             << ""
                                             << "-8589934591,99" << none << "";
    // Amounts are typed in whole kopecks: a third decimal other than zero is refused.
    const int finer = PostingCheck::SumFinerThanKopeck;
    const QString finerHint =
        QStringLiteral(" указана точнее копейки!\r\nУкажите не больше двух знаков после запятой.");
    // To the cent this is 8589934591,99, still within the limit, so only the third decimal is
    // refused.
    QTest::newRow("rounds to the largest") << ""
                                           << ""
                                           << "8589934591,994" << finer << "Сумма 8589934591,994" + finerHint;
    QTest::newRow("a tenth of a kopeck") << ""
                                         << ""
                                         << "0,001" << finer << "Сумма 0,001" + finerHint;
    // The message repeats the amount as typed, with its point, but without the outer spaces.
    QTest::newRow("four decimals, point") << ""
                                          << ""
                                          << " 12.3456 " << finer << "Сумма 12.3456" + finerHint;
    // The number of decimals alone does not decide: zeros past the second place change nothing.
    QTest::newRow("zeros after the kopecks") << ""
                                             << ""
                                             << "1,500" << none << "";
    // 2^33 itself would fit the format exactly, yet it lies above the limit, which holds for whole
    // amounts too.
    QTest::newRow("first amount too large")
        << ""
        << ""
        << "8589934592" << sumFails << QStringLiteral("Сумма 8589934592 не может быть сохранена точно!") + limit;
    // The third decimal is too fine here as well, but to the cent the amount becomes
    // -8589934592,00. The size failure takes precedence over the finer one.
    QTest::newRow("rounds past the largest")
        << ""
        << ""
        << "-8589934591,995" << sumFails
        << QStringLiteral("Сумма -8589934591,995 не может быть сохранена точно!") + limit;
    // With steps of 1/64 the nearest value ends in 63/64 = 0.984375, which would show as ,98
    // instead of ,99.
    QTest::newRow("cents lost") << ""
                                << ""
                                << "9999999999,99" << sumFails
                                << QStringLiteral("Сумма 9999999999,99 не может быть сохранена точно!") + limit;
    // One such amount is still below 2^127, about 1.7e38, where the six-byte format ends, but the
    // sum of two is not.
    QTest::newRow("overflow of two") << ""
                                     << ""
                                     << "100000000000000000000000000000000000000" << sumFails
                                     << QStringLiteral("Сумма 100000000000000000000000000000000000000 не может быть "
                                                       "сохранена точно!") +
                                            limit;
    // Windows-1251 has the number sign and the dash; the letter ń alone makes this text fail.
    QTest::newRow("pasted document number") << "№ 5 — Gdańsk"
                                            << ""
                                            << "1" << int(PostingCheck::NumDocNotStorable)
                                            << "В поле «Документ» есть знаки, которых нет в кодировке Windows-1251!"
                                               "\r\nЗапись не сохранена.";
    QTest::newRow("emoji in comment") << ""
                                      << "оплата 😀"
                                      << "1" << int(PostingCheck::CommentNotStorable)
                                      << "В поле «Комментарий» есть знаки, которых нет в кодировке Windows-1251!"
                                         "\r\nЗапись не сохранена.";
    // The hex escape ends at the bracket, so the text holds the single character 0x1B. The code
    // page has a place for it, so control characters need their own check and message.
    QTest::newRow("escape in comment") << ""
                                       << "a\x1b[2J"
                                       << "1" << int(PostingCheck::CommentNotStorable)
                                       << "В поле «Комментарий» есть управляющие знаки!\r\nЗапись не сохранена.";
    QTest::newRow("line end in document number") << "1\n2"
                                                 << ""
                                                 << "1" << int(PostingCheck::NumDocNotStorable)
                                                 << "В поле «Документ» есть управляющие знаки!\r\nЗапись не сохранена.";
    // The texts are checked before the amount is read.
    QTest::newRow("text before amount") << "\a"
                                        << ""
                                        << "x" << int(PostingCheck::NumDocNotStorable)
                                        << "В поле «Документ» есть управляющие знаки!\r\nЗапись не сохранена.";
}

void TestPostingRules::storableTextsAndAmounts() {
    QFETCH(QString, numDoc);
    QFETCH(QString, comment);
    QFETCH(QString, sum);
    QFETCH(int, failure);
    QFETCH(QString, message);
    Session session;
    // Only the clock gives the current moment; the posting's own date comes from the input below.
    session.clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)); };
    session.WorkStart = dateToDateTime(QDate(2026, 1, 1));
    session.WorkEnd = dateToDateTime(QDate(2026, 12, 31));
    // Both accounts of the posting are in the chart and its date is in the working year, so only
    // the row's texts and amount can cause a failure.
    session.PlanCountList = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетный счет")};
    PostingInput in;
    in.date = QStringLiteral("05.03.26");
    in.debet = QStringLiteral("50");
    in.credit = QStringLiteral("51");
    in.numDoc = numDoc;
    in.comment = comment;
    in.sum = sum;
    const PostingCheck check = checkPosting(session, in);
    QCOMPARE(int(check.failure), failure);
    QCOMPARE(check.message, message);
    if (failure == PostingCheck::None) {
        // What is stored shows back as typed, to the cent.
        const TJournalRecord r = buildPosting(session, in, check.date);
        // Both sides are formatted, since the six-byte sum and the parsed amount may differ in
        // binary digits below the cent.
        QCOMPARE(FormatEditAmount(r.sum().toLongDouble()), FormatEditAmount(parseAmount(sum)));
    }
}

// With 30.12.1899 as day 0, the 28th is day -2. Adding 18:00 as +0.75 gives -1.25, whose whole
// part is day -1, the 29th; the time has to extend the number away from zero, to -2.75.
void TestPostingRules::dayBefore1900KeepsItsDate() {
    // Before the epoch the day counts down: the time of day must not carry the date a day on.
    Session session;
    session.clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(18, 0)); };
    PostingInput in;
    in.debet = in.credit = QStringLiteral("50");
    in.sum = QStringLiteral("1");
    // checkPosting is not called, so the session needs no working period or chart of accounts.
    const TJournalRecord r = buildPosting(session, in, QDate(1899, 12, 28));
    // The year prints with two digits, so 99 stands for 1899 here.
    QCOMPARE(formatDateTime(r.Data), QStringLiteral("28.12.99 18:00:00"));
}

QTEST_GUILESS_MAIN(TestPostingRules)
#include "tst_postingrules.moc"
