// tarvel-cli import: every row checked as post checks it, then all of them appended, or none.
#include "CliRun.h"
#include "TestUtil.h"

#include "ledger/Money.h"
#include "ledger/TextCodec.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using clirun::cli;
using clirun::Run;

namespace {

// Row i of a well-formed file: a sale or its payment, with a counterparty on every third.
QString row(int i, QChar sep = QLatin1Char(',')) {
    // The remainder keeps each date within March 2026: row 30 falls on the 31st and row 31 on the
    // 1st again. thousandRows() relies on this when it lists that month and expects all the
    // postings.
    const QString day = QDate(2026, 3, 1).addDays(i % 31).toString(QStringLiteral("dd.MM.yy"));
    // Row 3, for example, becomes 04.03.26,3,62,5,90,,"1003,03",оплата №3.
    const QStringList cells{day,
                            QString::number(i),
                            i % 2 ? QStringLiteral("62") : QStringLiteral("51"),
                            i % 3 ? QString() : QStringLiteral("5"),
                            i % 2 ? QStringLiteral("90") : QStringLiteral("62"),
                            QString(),
                            QStringLiteral("%1,%2").arg(1000 + i).arg(i % 100, 2, 10, QLatin1Char('0')),
                            QStringLiteral("оплата №%1").arg(i)};
    QStringList out;
    // Only the amount contains a comma, so it is the one cell that gets quotes, and only in a
    // comma-separated file.
    for (const QString& c : cells)
        out << (sep == QLatin1Char(',') && c.contains(sep) ? '"' + c + '"' : c);
    return out.join(sep);
}

const QString kHeader = QStringLiteral("date,doc,debet,analit-debet,credit,analit-credit,sum,comment");

QString file(int rows, const QString& badLine = {}, int badAt = 0) {
    QStringList lines{kHeader};
    for (int i = 1; i <= rows; ++i)
        lines << (i + 1 == badAt ? badLine : row(i));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

class TestCliImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void thousandRows();
    void oneBadLineChangesNothing_data();
    void oneBadLineChangesNothing();
    void encodingsAndSeparators_data();
    void encodingsAndSeparators();

private:
    QString data() const { return m_dir->path() + QLatin1Char('/'); }
    QString journal() const { return data() + QStringLiteral("Journal.zelt"); }
    // Stands for the whole path under test: the process gets the data directory and the user, and
    // finds the reference lists and the journal there itself.
    Run import(const QString& path) { return cli({"import", "--data", m_dir->path(), "--user", "Учитель", path}); }
    // A pointer, so that init() can put a new directory in its place; the old one is then deleted
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    TJournalRecord m_old = TJournalRecord::zero();
};

// Qt Test calls this before each test function and again before each of its data rows, so no row
// sees what an earlier one imported.
void TestCliImport::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Accounts 51, 62 and 90 and counterparty 5 are exactly what row() uses. Account 99 and
    // counterparty 7 must stay out of these lists, as two of the bad lines depend on their
    // absence.
    testutil::writeFile(data() + "PlanCount.bin",
                        tarvel::cp1251::encode("51 = Касса\r\n62 = Покупатели\r\n90 = Продажи\r\n"));
    testutil::writeFile(data() + "AnalitPlan.bin", tarvel::cp1251::encode("5 = Ромашка\r\n"));
    // Dated before March, so it lies outside the period that thousandRows() lists.
    m_old = testutil::record({.date = "01.02.2026", .debet = 51, .credit = 62, .sum = 7, .id = "{OLD}"});
    testutil::writeJournal(journal(), {m_old});
}

void TestCliImport::thousandRows() {
    const QString path = data() + "postings.csv";
    testutil::writeFile(path, file(1000).toUtf8());
    const Run r = import(path);
    // The error text is compared before the exit code, so a failed import shows its reason in the
    // test log.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("Введено проводок: 1000\n"));

    const QList<TJournalRecord> records = testutil::readJournal(journal());
    QCOMPARE(records.size(), 1001);
    // Compared as bytes: appending must not rewrite the record that was already there.
    QCOMPARE(testutil::recordBytes(records.first()), testutil::recordBytes(m_old));
    QSet<QString> ids;
    // The old record has index 0, so row i of the file is record i of the journal; this also
    // proves that the order of the rows is kept.
    for (int i = 1; i <= 1000; ++i) {
        const TJournalRecord& rec = records.at(i);
        QCOMPARE(tarvel::formatDate(rec.Data), QDate(2026, 3, 1).addDays(i % 31).toString("dd.MM.yy"));
        QCOMPARE(rec.NumDoc.text(), QString::number(i));
        QCOMPARE(rec.Debet, quint16(i % 2 ? 62 : 51));
        QCOMPARE(rec.Credit, quint16(i % 2 ? 90 : 62));
        QCOMPARE(rec.AnalitDebet, quint16(i % 3 ? 0 : 5));
        // Compared as text with two decimals, so a kopeck lost in storage would show: row 7 must
        // read 1007,07 and row 1000 must read 2000,00.
        QCOMPARE(tarvel::FormatEditAmount(rec.sum().toLongDouble(), QLocale(QLocale::Russian)),
                 QStringLiteral("%1,%2").arg(1000 + i).arg(i % 100, 2, 10, QLatin1Char('0')));
        QCOMPARE(rec.Comment.text(), QStringLiteral("оплата №%1").arg(i));
        QCOMPARE(rec.User.text(), QStringLiteral("Учитель"));
        QCOMPARE(rec.IfDel, quint8(0));
        ids.insert(rec.ID.text());
    }
    // A set drops repeated values, so 1000 entries mean that no two postings share an ID.
    QCOMPARE(ids.size(), 1000);
    QVERIFY(!ids.contains(QStringLiteral("{OLD}")));

    // The postings read back as the program loads them.
    const Run shown = cli({"journal", "--data", m_dir->path(), "--work", "01.03.26", "31.03.26"});
    QCOMPARE(shown.code, 0);
    QCOMPARE(shown.out.count('\n'), 1 + 1 + 1000); // header, the opening record, the postings
}

// Each line breaks one rule and keeps the others, so the expected reason cannot come from another
// check. The reasons are whole texts, because oneBadLineChangesNothing() compares all of stderr.
void TestCliImport::oneBadLineChangesNothing_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("account missing") << "05.03.26,1,51,,99,,10,х"
                                     << "Счет 99 в справочнике счетов отсутствует!";
    QTest::newRow("counterparty missing") << "05.03.26,1,51,7,62,,10,х"
                                          << "Код 7 в справочнике контрагентов отсутствует!";
    QTest::newRow("bad date") << "31.02.26,1,51,,62,,10,х"
                              << "'31.02.26' не является допустимой датой; ожидается дд.мм.гг, например 05.01.27";
    QTest::newRow("four-digit year") << "05.03.2026,1,51,,62,,10,х"
                                     << "'05.03.2026' не является допустимой датой; ожидается дд.мм.гг, например "
                                        "05.01.27";
    // The quotes keep 0,001 in one cell; without them the row would have nine cells and fail for
    // its number of columns instead.
    QTest::newRow("finer than a kopeck") << "05.03.26,1,51,,62,,\"0,001\",х"
                                         << "Сумма 0,001 указана точнее копейки! Укажите не больше двух знаков "
                                            "после запятой.";
    QTest::newRow("no amount") << "05.03.26,1,51,,62,,abc,х"
                               << "'abc' не является допустимым числом";
    // 21 characters, one more than the column holds.
    QTest::newRow("document too long") << "05.03.26," + QString(21, '7') + ",51,,62,,10,х"
                                       << "Столбец doc длиннее 20 знаков: " + QString(21, '7');
    QTest::newRow("control character") << "05.03.26,1,51,,62,,10,a\x1b[2J"
                                       << "Столбец comment содержит управляющие знаки";
    QTest::newRow("outside Windows-1251") << "05.03.26,1,51,,62,,10,✓"
                                          << "Столбец comment содержит знаки, которых нет в кодировке Windows-1251: ✓";
    QTest::newRow("too few cells") << "05.03.26,1,51,,62,10"
                                   << "столбцов 6, а в первой строке 8";
    // The reason speaks of the end of the line: an open quote must not swallow the valid rows
    // after it, so a quoted cell cannot run over several lines.
    QTest::newRow("quote left open") << "05.03.26,1,51,,62,,10,\"оплата"
                                     << "кавычка не закрыта в конце строки";
}

void TestCliImport::oneBadLineChangesNothing() {
    QFETCH(QString, line);
    QFETCH(QString, reason);
    const QString path = data() + "postings.csv";
    testutil::writeFile(path, file(1000, line, 500).toUtf8());
    const QByteArray before = testutil::readFile(journal());
    const Run r = import(path);
    QCOMPARE(r.err, path + ", строка 500: " + reason + "\nФайл не введен, журнал не изменен.\n");
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(testutil::readFile(journal()), before);
}

// With code 0 the three rows of file(3) must arrive whatever the encoding or separator; with code
// 1 the message is a part of the expected error text.
void TestCliImport::encodingsAndSeparators_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString text = file(3);
    QString tsv = kHeader;
    tsv.replace(',', '\t');
    QString semicolons = kHeader;
    semicolons.replace(',', ';');
    // The line end goes before each row, so the last line of both texts has none and must be read
    // all the same.
    for (int i = 1; i <= 3; ++i) {
        tsv += '\n' + row(i, '\t');
        semicolons += "\r\n" + row(i, ';');
    }
    QTest::newRow("UTF-8") << text.toUtf8() << 0 << "";
    QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + text.toUtf8() << 0 << "";
    QTest::newRow("Windows-1251") << tarvel::cp1251::encode(text) << 0 << "";
    QTest::newRow("TSV") << tsv.toUtf8() << 0 << "";
    // toUpper() changes the comments along with the header, which is why the test compares them in
    // lower case.
    QTest::newRow("semicolons, CRLF, header in capitals") << semicolons.toUpper().toUtf8() << 0 << "";
    // utf16() gives the text in the byte order of the machine, two bytes for each unit; the mark
    // in front is the little-endian one.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") +
                                   QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)
                            << 1 << "похоже на UTF-16";
    // 0x98 is the one byte to which Windows-1251 assigns no character.
    QTest::newRow("byte undefined in Windows-1251") << tarvel::cp1251::encode(text) + "\x98" << 1 << "байт 0x98";
    QTest::newRow("unknown column") << QByteArray("date,debet,credit,summ\n05.03.26,51,62,1\n") << 1
                                    << "строка 1: неизвестный столбец «summ». Может быть, sum?";
    QTest::newRow("column missing") << QByteArray("date,debet,credit\n05.03.26,51,62\n") << 1
                                    << "строка 1: нет столбца sum";
    QTest::newRow("header only") << kHeader.toUtf8() << 1 << "в файле нет проводок";
}

void TestCliImport::encodingsAndSeparators() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, message);
    // The same neutral name for each row, so the extension gives no hint of the separator.
    const QString path = data() + "postings.txt";
    testutil::writeFile(path, bytes);
    const QByteArray before = testutil::readFile(journal());
    const Run r = import(path);
    QCOMPARE(r.code, code);
    if (code != 0) {
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refused file must leave the journal as it was, byte for byte; there are no new records
        // to look at, so the test ends here.
        QCOMPARE(testutil::readFile(journal()), before);
        return;
    }
    QCOMPARE(r.err, QString());
    const QList<TJournalRecord> records = testutil::readJournal(journal());
    // The record from init() and the three imported ones.
    QCOMPARE(records.size(), 4);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(records.at(i).Comment.text().toLower(), QStringLiteral("оплата №%1").arg(i));
}

QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cli_import.moc"
