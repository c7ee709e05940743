// Every report built from the postings' figures, its rows' texts read back from the file, is the report
// built from the whole loaded records, cell for cell.
#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "ledger/JournalList.h"
#include "ledger/Loading.h"
#include "ledger/Types.h"
#include "ledger/fast/JournalFigures.h"
#include "ledger/fast/PartedRead.h"
#include "ledger/fast/PlainPath.h"
#include "reports/ReportTables.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>

using namespace tarvel;
using testutil::dt;

namespace {

TDateTime workStart() {
    return dt(QStringLiteral("01.03.2026"));
}
TDateTime workEnd() {
    return dt(QStringLiteral("31.03.2026")) + kEndOfDay;
}

const QStringList kChart{QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетный счет"),
                         QStringLiteral("60 = Поставщики"), QStringLiteral("62 = Покупатели")};
const QStringList kCounterparties{QStringLiteral("1 = ООО Ромашка"), QStringLiteral("2 = ИП Петров"),
                                  QStringLiteral("8 = АО Гранит")};

// Which report, over which journal: a loaded list, or figures with the file to read rows back from (a
// listing's rows handed to `rows` when it is given).
using Build = std::function<ReportResult(const TJournalList*, const TJournalFigures*, const JournalRecordsAt*,
                                         TDateTime reportStart, ListingRows* rows)>;

// A listing's rows as they are handed over, each stretch's apart, as a printer of them on threads takes
// them; `joined` puts the stretches together in their order.
class CollectedRows final : public ListingRows {
public:
    bool parted() const override { return true; }
    void start(const ReportResult& head, int parts) override {
        QVERIFY(head.table.rows.isEmpty());
        header = head.table.header;
        title = head.title;
        starts++;
        m_parts.assign(size_t(parts), {});
    }
    void row(int part, const QStringList& cells) override { m_parts.at(size_t(part)).push_back(cells); }
    QList<QStringList> joined() const {
        QList<QStringList> all;
        for (const auto& part : m_parts)
            all.append(part);
        return all;
    }
    int parts() const { return int(m_parts.size()); }
    QStringList header;
    QString title;
    int starts = 0;

private:
    std::vector<QList<QStringList>> m_parts;
};

} // namespace

Q_DECLARE_METATYPE(Build)

class TestReportFigures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void sameAsFromRecords_data();
    void sameAsFromRecords();
    void recordsReadBackMustBeThoseOfTheFigures();

private:
    // February postings become opening records, March ones are loaded; one document in seven entered up to
    // 20 days late; one posting in forty marked, one in sixty a carry-forward record of a closing; every
    // posting with a document number, a comment and an identifier of its own.
    void writeJournal(int count) {
        std::mt19937 random(29);
        QList<TJournalRecord> file;
        const TDateTime february = dt(QStringLiteral("01.02.2026"));
        const quint16 accounts[] = {50, 51, 60, 62};
        for (int i = 0; i < count; ++i) {
            TJournalRecord r = TJournalRecord::zero();
            const double entered = february + 58.0 * i / count;
            const int late = random() % 7 == 0 ? 1 + int(random() % 20) : 0;
            r.Data = std::floor(entered) - late + (i % 2 ? entered - std::floor(entered) : 0.0);
            r.Debet = accounts[random() % 4];
            r.Credit = accounts[random() % 4];
            r.AnalitDebet = quint16(random() % 10);
            r.AnalitCredit = quint16(random() % 10);
            r.setSum(Real48::fromDouble(double(1 + random() % 1000000) / 100.0 * (random() % 9 == 0 ? -1 : 1)));
            r.NumDoc.setText(QString::number(i / 3));
            r.Comment.setText(QStringLiteral("Проводка %1").arg(i));
            r.ID.setText(QStringLiteral("{%1}").arg(i));
            r.User.setText(i % 60 == 0 ? kCarryForwardUser : QStringLiteral("Иванов"));
            r.IfDel = random() % 40 == 0 ? 1 : 0;
            file.push_back(r);
        }
        testutil::writeJournal(m_path, file);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    ScriptedDialogs m_dialogs;
};

void TestReportFigures::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Journal.zelt"));
}

void TestReportFigures::sameAsFromRecords_data() {
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("parts");
    QTest::addColumn<bool>("openingsListed"); // the reporting period starts before the working period

    const auto statement = [](int account, SideFlags flags) -> Build {
        return [=](const TJournalList* list, const TJournalFigures* f, const JournalRecordsAt* at, TDateTime from,
                   ListingRows* rows) {
            return list ? BuildAccountStatement(*list, from, workEnd(), kChart, account, flags)
                        : BuildAccountStatement(*f, *at, from, workEnd(), kChart, account, flags, rows);
        };
    };
    const auto turnover = [](int account, SideFlags flags) -> Build {
        return [=](const TJournalList* list, const TJournalFigures* f, const JournalRecordsAt*, TDateTime from,
                   ListingRows*) {
            return list ? BuildTurnoverByAccount(*list, from, workEnd(), kChart, account, flags)
                        : BuildTurnoverByAccount(*f, from, workEnd(), kChart, account, flags);
        };
    };
    const auto card = [](const QString& code, SideFlags flags) -> Build {
        return [=](const TJournalList* list, const TJournalFigures* f, const JournalRecordsAt* at, TDateTime from,
                   ListingRows* rows) {
            return list ? BuildCounterpartyCard(*list, from, workEnd(), kCounterparties, code, flags)
                        : BuildCounterpartyCard(*f, *at, from, workEnd(), kCounterparties, code, flags, rows);
        };
    };
    const auto corr = [](int mode, const QString& src, const QString& dst, SideFlags flags) -> Build {
        return [=](const TJournalList* list, const TJournalFigures* f, const JournalRecordsAt* at, TDateTime from,
                   ListingRows* rows) {
            return list ? BuildCorrespondenceReport(*list, from, workEnd(), kChart, kCounterparties, mode, src, dst,
                                                    flags)
                        : BuildCorrespondenceReport(*f, *at, from, workEnd(), kChart, kCounterparties, mode, src, dst,
                                                    flags, rows);
        };
    };
    // The sheet from `later` days after the reporting period's start (the postings before it opening the
    // accounts) to `earlier` days before the working period's end (the later ones left out).
    const auto sheet = [](int later, int earlier) -> Build {
        return [=](const TJournalList* list, const TJournalFigures* f, const JournalRecordsAt*, TDateTime from,
                   ListingRows*) {
            const TDateTime to = workEnd() - earlier;
            return list ? BuildTurnoverBalanceSheet(*list, from + later, to, kChart)
                        : BuildTurnoverBalanceSheet(*f, from + later, to, kChart);
        };
    };
    const SideFlags both{true, true}, debit{true, false}, credit{false, true};
    QTest::newRow("statement") << statement(50, both) << 20000 << 0 << false;
    QTest::newRow("statement, credit, in three parts") << statement(60, credit) << 20000 << 3 << false;
    QTest::newRow("statement, openings listed") << statement(51, both) << 20000 << 0 << true;
    QTest::newRow("turnover") << turnover(50, both) << 20000 << 0 << false;
    QTest::newRow("turnover, debit, openings in the period") << turnover(62, debit) << 20000 << 2 << true;
    QTest::newRow("card") << card(QStringLiteral("1"), both) << 20000 << 0 << false;
    QTest::newRow("card, credit, in four parts") << card(QStringLiteral(" 8"), credit) << 20000 << 4 << true;
    QTest::newRow("corr 1") << corr(1, QStringLiteral("50"), QStringLiteral("60"), both) << 20000 << 0 << false;
    QTest::newRow("corr 2, debit") << corr(2, QStringLiteral("51"), QStringLiteral("2"), debit) << 20000 << 3 << true;
    QTest::newRow("corr 3") << corr(3, QStringLiteral("8"), QStringLiteral("62"), both) << 20000 << 0 << false;
    QTest::newRow("corr 4, credit") << corr(4, QStringLiteral("1"), QStringLiteral("2"), credit) << 20000 << 0 << true;
    QTest::newRow("sheet") << sheet(0, 0) << 20000 << 0 << false;
    QTest::newRow("sheet of mid-March, in two parts") << sheet(15, 5) << 20000 << 2 << false;
    QTest::newRow("sheet, openings in the period, in three parts") << sheet(0, 0) << 20000 << 3 << true;
    QTest::newRow("sheet of the last week, in four parts") << sheet(24, 0) << 20000 << 4 << false;
    QTest::newRow("sheet of the first days, in four parts") << sheet(2, 20) << 20000 << 4 << false;
    QTest::newRow("sheet of an empty journal, in four parts") << sheet(0, 0) << 0 << 4 << false;
    QTest::newRow("statement of an empty journal") << statement(50, both) << 0 << 0 << false;
}

void TestReportFigures::sameAsFromRecords() {
    QFETCH(Build, build);
    QFETCH(int, count);
    QFETCH(int, parts);
    QFETCH(bool, openingsListed);
    writeJournal(count);
    const TDateTime from = openingsListed ? workStart() - 5 : workStart();

    TJournalList list;
    QCOMPARE(LoadJournal(list, m_path, workStart(), workEnd(), LoadMode::Live, m_dialogs), LoadResult::Loaded);
    const ReportResult expected = build(&list, nullptr, nullptr, from, nullptr);
    QVERIFY(count == 0 || expected.table.rows.size() > 3);

    setLoadParts(parts);
    const auto machineParts = qScopeGuard([] { setLoadParts(0); });
    TJournalFigures figures;
    ReportResult got;
    QCOMPARE(LoadJournalFigures(
                 figures, m_path, workStart(), workEnd(), LoadMode::Live, m_dialogs, nullptr,
                 [&](const JournalRecordsAt& records) { got = build(nullptr, &figures, &records, from, nullptr); }),
             LoadResult::Loaded);
    QVERIFY(figures.hasPlaces());
    QCOMPARE(got.title, expected.title);
    QCOMPARE(got.caption, expected.caption);
    QCOMPARE(got.comment, expected.comment);
    QCOMPARE(got.corrDest, expected.corrDest);
    QCOMPARE(got.commentDest, expected.commentDest);
    QCOMPARE(got.table.header, expected.table.header);
    QCOMPARE(got.table.rows.size(), expected.table.rows.size());
    for (int i = 0; i < expected.table.rows.size(); ++i)
        QCOMPARE(got.table.rows.at(i).join(QLatin1Char('|')), expected.table.rows.at(i).join(QLatin1Char('|')));

    // A listing handed over row by row, in stretches made on threads, is the same table.
    CollectedRows rows;
    ReportResult streamed;
    QCOMPARE(LoadJournalFigures(
                 figures, m_path, workStart(), workEnd(), LoadMode::Live, m_dialogs, nullptr,
                 [&](const JournalRecordsAt& records) { streamed = build(nullptr, &figures, &records, from, &rows); }),
             LoadResult::Loaded);
    if (rows.starts == 0) // not a listing: its rows are in its table
        return;
    QCOMPARE(rows.starts, 1);
    if (parts > 0 || kPlainPath) // else as many as the machine has cores, up to eight
        QCOMPARE(rows.parts(), kPlainPath ? 1 : std::max(1, std::min(parts, int(expected.table.rows.size()) - 3)));
    QVERIFY(streamed.table.rows.isEmpty());
    QCOMPARE(rows.title, expected.title);
    QCOMPARE(rows.header, expected.table.header);
    const QList<QStringList> joined = rows.joined();
    QCOMPARE(joined.size(), expected.table.rows.size());
    for (int i = 0; i < expected.table.rows.size(); ++i)
        QCOMPARE(joined.at(i).join(QLatin1Char('|')), expected.table.rows.at(i).join(QLatin1Char('|')));
}

// Read back from a file that holds other records at the figures' places, the rows are refused, not
// filled with another posting's texts; a place past the end fails as a read.
void TestReportFigures::recordsReadBackMustBeThoseOfTheFigures() {
    writeJournal(3000);
    TJournalFigures figures;
    QCOMPARE(LoadJournalFigures(figures, m_path, workStart(), workEnd(), LoadMode::Live, m_dialogs, nullptr,
                                [](const JournalRecordsAt&) {}),
             LoadResult::Loaded);
    QVERIFY(figures.count() > 100);
    std::vector<int> postings;
    for (int i = 0; i < figures.count(); i += 7)
        postings.push_back(i);

    // Another journal: the same dates, other accounts.
    QList<TJournalRecord> other = testutil::readJournal(m_path);
    for (TJournalRecord& r : other)
        r.Debet = quint16(r.Debet + 1);
    const QString otherPath = m_dir->filePath(QStringLiteral("Other.zelt"));
    testutil::writeJournal(otherPath, other);
    const int fd = ::open(QFile::encodeName(otherPath).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    QVERIFY_THROWS_EXCEPTION(Error, JournalRecordsAt(fd, otherPath, figures).read(postings));

    // The journal itself gives the records as loaded; cut short, it fails.
    const int own = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(own >= 0);
    const auto closeOwn = qScopeGuard([own] { ::close(own); });
    const std::vector<TJournalRecord> read = JournalRecordsAt(own, m_path, figures).read(postings);
    QCOMPARE(read.size(), postings.size());
    QVERIFY(::ftruncate(own, 10 * qint64(sizeof(TJournalRecord))) == 0);
    QVERIFY_THROWS_EXCEPTION(Error, JournalRecordsAt(own, m_path, figures).read(postings));
}

QTEST_GUILESS_MAIN(TestReportFigures)
#include "tst_report_figures.moc"
