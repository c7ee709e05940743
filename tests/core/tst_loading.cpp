#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "ledger/FileLock.h"
#include "ledger/Loading.h"
#include "ledger/fast/HugePages.h"
#include "ledger/fast/JournalFigures.h"
#include "ledger/fast/PartedRead.h"
#include "ledger/fast/PlainPath.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

using namespace tarvel;
using testutil::dt;
using testutil::record;

namespace {

// The working period of most cases: March 2026. Functions, not constants: the date helpers need the
// library's own statics, which are not there yet while this file's are made.
TDateTime workStart() {
    return dt(QStringLiteral("01.03.2026"));
}
TDateTime workEnd() {
    return dt(QStringLiteral("31.03.2026")) + kEndOfDay;
}
constexpr double kSecond = 1.0 / 86400.0;

QByteArray bytes(const TJournalRecord& r) {
    return testutil::recordBytes(r);
}

QStringList ids(const TJournalList& list) {
    QStringList out;
    for (const TJournalRecord* r : list)
        out << r->ID.text();
    return out;
}

// The sort written out step by step, recursion and all, to hold the program's sort against.
void literalQuicksort(std::vector<TJournalRecord*>& a, int L, int R) {
    // A date that is not a number is neither smaller nor larger, so it counts as equal to
    // everything and stops both scans.
    const auto compare = [](const TJournalRecord* x, const TJournalRecord* y) {
        return x->Data < y->Data ? -1 : (x->Data > y->Data ? 1 : 0);
    };
    for (;;) {
        int I = L;
        int J = R;
        // The pivot is kept as a record, not as a position: swaps may move it, but the comparisons
        // go on against the same date. The range must not be empty, as this element is read at
        // once.
        const TJournalRecord* P = a[size_t((L + R) / 2)];
        do {
            while (compare(a[size_t(I)], P) < 0)
                ++I;
            while (compare(a[size_t(J)], P) > 0)
                --J;
            if (I <= J) {
                std::swap(a[size_t(I)], a[size_t(J)]);
                ++I;
                --J;
            }
        } while (I <= J);
        // The left part is sorted by recursion, the right part by the next turn of the loop.
        if (L < J)
            literalQuicksort(a, L, J);
        L = I;
        if (!(I < R))
            return;
    }
}

} // namespace

class TestLoading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void periodBounds_data();
    void periodBounds();
    void openingRecordSumsGroupAndKeepsFirstTexts();
    void groupsAreKeyedByAllFourFields();
    void modeFilterComesBeforeDates_data();
    void modeFilterComesBeforeDates();
    void loadedPostingsAreExactCopiesInDateOrder();
    void emptyFileEmptiesList();
    void missingFileLeavesListAsItWas();
    void busyThenOk();
    void busyThenCancelLeavesListEmpty();
    void trailingFragmentIgnored();
    void openingSumOverflowLeavesListEmpty();
    void sortEqualDatesHandWorked();
    void sortMatchesTheStepByStepProcedure_data();
    void sortMatchesTheStepByStepProcedure();
    void loadOrderIsTheStepByStepSortsAndLiesInMemoryInThatOrder();
    void figuresLoadIsTheWholeLoadsFigures_data();
    void figuresLoadIsTheWholeLoadsFigures();
    void figuresLoadFailuresLeaveNothing();
    void largeBuffersAreReusedOnlyWithinAReuseScope();

private:
    LoadResult load(TJournalList& list, LoadMode mode = LoadMode::Live) {
        return LoadJournal(list, m_path, workStart(), workEnd(), mode, m_dialogs);
    }

    // February postings become opening records (all dated the same day), March ones are loaded, half of
    // them dated midnight so that many dates are equal, about one in seven entered up to 20 days late.
    // Late February postings in the second half of the file open groups of their own.
    QList<TJournalRecord> writeLateEntriesJournal(int count = 12000) {
        std::mt19937 random(17);
        QList<TJournalRecord> file;
        const TDateTime february = dt(QStringLiteral("01.02.2026"));
        for (int i = 0; i < count; ++i) {
            TJournalRecord r = TJournalRecord::zero();
            const double entered = february + 58.0 * i / count;
            const int late = random() % 7 == 0 ? 1 + int(random() % 20) : 0;
            r.Data = std::floor(entered) - late + (i % 2 ? entered - std::floor(entered) : 0.0);
            r.Debet = quint16(50 + random() % 6);
            r.Credit = quint16(60 + random() % 5);
            r.AnalitDebet = quint16(random() % 3);
            r.AnalitCredit = i > count / 2 && r.Data < workStart() ? quint16(7 + random() % 3) : 0;
            r.setSum(Real48::fromDouble(double(1 + random() % 100000) / 100.0));
            r.ID.setText(QStringLiteral("{%1}").arg(i));
            r.IfDel = random() % 40 == 0 ? 1 : 0;
            file.push_back(r);
        }
        testutil::writeJournal(m_path, file);
        return file;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    ScriptedDialogs m_dialogs;
};

void TestLoading::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Journal.zelt"));
    m_dialogs = ScriptedDialogs();
}

// What becomes of a posting: copied into the list, summed into an opening record, or dropped.
enum Fate { Loaded, Opening, LeftOut };

void TestLoading::periodBounds_data() {
    QTest::addColumn<double>("data");
    QTest::addColumn<int>("fate");
    QTest::newRow("exactly WorkStart") << workStart() << int(Loaded);
    // About 1e-8 of a day, still far above the spacing of doubles at dates of this size, so it is
    // really a different date.
    QTest::newRow("a millisecond before WorkStart") << workStart() - 0.001 * kSecond << int(Opening);
    QTest::newRow("the day before, 23:59:59") << dt(QStringLiteral("28.02.2026 23:59:59")) << int(Opening);
    QTest::newRow("last day, noon") << dt(QStringLiteral("31.03.2026 12:00:00")) << int(Loaded);
    QTest::newRow("last day, 23:59:59.000") << dt(QStringLiteral("31.03.2026 23:59:59")) << int(Loaded);
    QTest::newRow("exactly WorkEnd") << workEnd() << int(Loaded);
    // The last second of the day is past the inclusive end, so half a second after 23:59:59 is no
    // longer in the period.
    QTest::newRow("last day, 23:59:59.5") << workEnd() + 0.5 * kSecond << int(LeftOut);
    QTest::newRow("the day after") << dt(QStringLiteral("01.04.2026")) << int(LeftOut);
    // Compared with the bounds a NaN is neither before nor after: it belongs to no period.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << int(LeftOut);
    // The sign bit matters if dates are ever compared as integers: this one would then sort below
    // every real date and pass for an early posting.
    QTest::newRow("negative NaN") << -std::numeric_limits<double>::quiet_NaN() << int(LeftOut);
}

void TestLoading::periodBounds() {
    QFETCH(double, data);
    QFETCH(int, fate);
    TJournalRecord r = record({.date = QStringLiteral("01.01.2026"), .debet = 50, .credit = 51, .sum = 12.5});
    r.Data = data;
    testutil::writeJournal(m_path, {r});
    TJournalList list;
    QCOMPARE(load(list), LoadResult::Loaded);
    if (fate == LeftOut) {
        QCOMPARE(list.count(), 0);
        return;
    }
    QCOMPARE(list.count(), 1);
    TJournalRecord expected = r;
    // A group of one posting differs from that posting in the date alone, so the whole record can
    // be compared byte for byte.
    if (fate == Opening)
        expected.Data = workStart() - 1;
    QCOMPARE(bytes(*list.at(0)), bytes(expected));
}

void TestLoading::openingRecordSumsGroupAndKeepsFirstTexts() {
    testutil::writeJournal(m_path, {record({.date = QStringLiteral("10.02.2026 09:00:00"),
                                            .debet = 50,
                                            .credit = 51,
                                            .sum = 100,
                                            .analitDebet = 7,
                                            .id = QStringLiteral("{FIRST}"),
                                            .user = QStringLiteral("Петров"),
                                            .numDoc = QStringLiteral("П-1"),
                                            .comment = QStringLiteral("первая")}),
                                    record({.date = QStringLiteral("05.01.2026"),
                                            .debet = 60,
                                            .credit = 51,
                                            .sum = 1,
                                            .id = QStringLiteral("{OTHER}")}),
                                    // An earlier date later in the file: the first in file order still gives the texts.
                                    record({.date = QStringLiteral("01.01.2025"),
                                            .debet = 50,
                                            .credit = 51,
                                            .sum = -30,
                                            .analitDebet = 7,
                                            .id = QStringLiteral("{SECOND}"),
                                            .user = QStringLiteral("Сидоров"),
                                            .numDoc = QStringLiteral("П-2"),
                                            .comment = QStringLiteral("вторая")}),
                                    record({.date = QStringLiteral("28.02.2026 23:00:00"),
                                            .debet = 50,
                                            .credit = 51,
                                            .sum = 5,
                                            .analitDebet = 7,
                                            .id = QStringLiteral("{THIRD}"),
                                            .numDoc = QStringLiteral("П-3")})});
    TJournalList list;
    QCOMPARE(load(list), LoadResult::Loaded);
    QCOMPARE(list.count(), 2);
    const TJournalRecord* group = nullptr;
    for (const TJournalRecord* r : list)
        if (r->Debet == 50)
            group = r;
    QVERIFY(group);
    QCOMPARE(group->Data, workStart() - 1);
    QCOMPARE(group->sum().toDouble(), 75.0);
    QCOMPARE(group->AnalitDebet, 7);
    QCOMPARE(group->Credit, 51);
    QCOMPARE(group->AnalitCredit, 0);
    QCOMPARE(group->NumDoc.text(), QStringLiteral("П-1"));
    QCOMPARE(group->Comment.text(), QStringLiteral("первая"));
    QCOMPARE(group->ID.text(), QStringLiteral("{FIRST}"));
    QCOMPARE(group->User.text(), QStringLiteral("Петров"));
    QCOMPARE(group->IfDel, 0);
}

void TestLoading::groupsAreKeyedByAllFourFields() {
    struct Key {
        int d, ad, c, ac;
    };
    // Each differs from the first in one field only, the second is the first's mirror; amounts in tenths
    // show the rounding of every single addition.
    const QList<Key> keys{{50, 0, 51, 0}, {51, 0, 50, 0}, {50, 1, 51, 0}, {50, 0, 52, 0}, {50, 0, 51, 1}, {0, 0, 0, 0}};
    QList<TJournalRecord> file;
    QList<Real48> sums(keys.size());
    for (int round = 0; round < 3; ++round) {
        for (int k = keys.size() - 1; k >= 0; --k) {
            const Key& key = keys[k];
            const double amount = (k + 1) * 0.1 + round;
            file << record({.date = QStringLiteral("15.02.2026"),
                            .debet = key.d,
                            .credit = key.c,
                            .sum = amount,
                            .analitDebet = key.ad,
                            .analitCredit = key.ac,
                            .id = QStringLiteral("{%1-%2}").arg(k).arg(round)});
            sums[k] = round == 0 ? Real48::fromDouble(amount) : sums[k] + Real48::fromDouble(amount);
        }
    }
    file << record({.date = QStringLiteral("02.03.2026"), .debet = 50, .credit = 51, .id = QStringLiteral("{IN}")});
    testutil::writeJournal(m_path, file);
    TJournalList list;
    QCOMPARE(load(list), LoadResult::Loaded);
    QCOMPARE(list.count(), keys.size() + 1);

    // Opening records in the order the groups appeared (the file runs through the keys backwards), then the
    // posting; equal dates then take the order the sort gives them.
    std::vector<TJournalRecord> expected;
    for (int k = keys.size() - 1; k >= 0; --k) {
        TJournalRecord r = file[keys.size() - 1 - k];
        r.Data = workStart() - 1;
        r.setSum(sums[k]);
        expected.push_back(r);
    }
    expected.push_back(file.last());
    std::vector<TJournalRecord*> order;
    for (TJournalRecord& r : expected)
        order.push_back(&r);
    std::rotate(order.begin(), order.end() - 1, order.end()); // postings stand before the opening records
    literalQuicksort(order, 0, int(order.size()) - 1);
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(bytes(*list.at(i)), bytes(*order[size_t(i)]));
    QCOMPARE(list.at(list.count() - 1)->ID.text(), QStringLiteral("{IN}"));
}

void TestLoading::modeFilterComesBeforeDates_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("opening");
    QTest::addColumn<QString>("openingId");
    QTest::addColumn<int>("openingIfDel");
    QTest::addColumn<QStringList>("postings");
    QTest::newRow("live") << 0 << 100.0 << QStringLiteral("{LIVE-BEFORE}") << 0 << QStringList{"{LIVE-IN}"};
    QTest::newRow("deleted") << 1 << 40.0 << QStringLiteral("{DEL-BEFORE}") << 1 << QStringList{"{DEL-IN}"};
    QTest::newRow("all") << 2 << 140.0 << QStringLiteral("{DEL-BEFORE}") << 1 << QStringList{"{DEL-IN}", "{LIVE-IN}"};
}

void TestLoading::modeFilterComesBeforeDates() {
    QFETCH(int, mode);
    QFETCH(double, opening);
    QFETCH(QString, openingId);
    QFETCH(int, openingIfDel);
    QFETCH(QStringList, postings);
    const auto posting = [](const char* date, double sum, const char* id, bool deleted) {
        TJournalRecord r = record({.date = QString::fromLatin1(date),
                                   .debet = 20,
                                   .credit = 60,
                                   .sum = sum,
                                   .id = QString::fromLatin1(id),
                                   .deleted = deleted});
        if (deleted)
            r.IfDel = 0xFF; // any value but 0 counts as deleted
        return r;
    };
    testutil::writeJournal(
        m_path, {posting("01.02.2026", 40, "{DEL-BEFORE}", true), posting("02.02.2026", 100, "{LIVE-BEFORE}", false),
                 posting("03.03.2026", 1, "{DEL-IN}", true), posting("04.03.2026", 2, "{LIVE-IN}", false),
                 // Same group after the period: neither loaded nor summed.
                 posting("01.04.2026", 1000, "{LIVE-AFTER}", false), posting("02.04.2026", 2000, "{DEL-AFTER}", true)});
    TJournalList list;
    QCOMPARE(load(list, LoadMode(mode)), LoadResult::Loaded);
    QCOMPARE(list.count(), 1 + postings.size());
    QCOMPARE(list.at(0)->Data, workStart() - 1);
    QCOMPARE(list.at(0)->sum().toDouble(), opening);
    QCOMPARE(list.at(0)->ID.text(), openingId);
    QCOMPARE(list.at(0)->IfDel != 0, openingIfDel != 0);
    QCOMPARE(ids(list).mid(1), postings);
}

void TestLoading::loadedPostingsAreExactCopiesInDateOrder() {
    TJournalRecord odd = record({.date = QStringLiteral("20.03.2026 10:00:00"),
                                 .debet = 65535,
                                 .credit = 1,
                                 .analitCredit = 65535,
                                 .id = QStringLiteral("{ODD}")});
    // Bytes the program never writes still come through untouched.
    odd.fill1 = 0xAA;
    odd.fill2 = 0x55;
    odd.SumBytes[0] = 0;
    odd.SumBytes[3] = 0x77;
    odd.Comment.length = 200;
    const TJournalRecord early = record({.date = QStringLiteral("05.03.2026"), .id = QStringLiteral("{EARLY}")});
    const TJournalRecord late = record({.date = QStringLiteral("30.03.2026"), .id = QStringLiteral("{LATE}")});
    testutil::writeJournal(m_path, {late, odd, early});
    TJournalList list;
    QCOMPARE(load(list), LoadResult::Loaded);
    QCOMPARE(list.count(), 3);
    QCOMPARE(bytes(*list.at(0)), bytes(early));
    QCOMPARE(bytes(*list.at(1)), bytes(odd));
    QCOMPARE(bytes(*list.at(2)), bytes(late));
    QVERIFY(m_dialogs.entries.isEmpty());
}

// An existing but empty journal is a successful load of nothing, so the old record has to go.
void TestLoading::emptyFileEmptiesList() {
    testutil::writeFile(m_path, QByteArray());
    TJournalList list;
    list.append(record({.date = QStringLiteral("02.03.2026")}));
    QCOMPARE(load(list), LoadResult::Loaded);
    QCOMPARE(list.count(), 0);
}

// No file is a different outcome from an empty one: the list is kept, unsorted and unfiltered,
// with even its 2020 record.
void TestLoading::missingFileLeavesListAsItWas() {
    TJournalList list;
    list.append(record({.date = QStringLiteral("02.03.2026"), .id = QStringLiteral("{A}")}));
    list.append(record({.date = QStringLiteral("01.01.2020"), .id = QStringLiteral("{B}")}));
    QCOMPARE(load(list), LoadResult::NoFile);
    QCOMPARE(ids(list), QStringList({"{A}", "{B}"}));
    QVERIFY(m_dialogs.entries.isEmpty());
    // Looking for a journal that is not there must not leave a lock file beside it.
    QVERIFY(!QFile::exists(FileLock::lockPath(m_path)));
}

void TestLoading::busyThenOk() {
    testutil::writeJournal(m_path, {record({.date = QStringLiteral("02.03.2026"), .id = QStringLiteral("{A}")})});
    auto other = std::make_unique<FileLock>(m_path);
    QVERIFY(other->locked());
    int asked = 0;
    m_dialogs.onQuestion = [&](const QString&) {
        if (++asked == 2)
            other.reset(); // the other instance finishes while the second question is open
    };
    TJournalList list;
    QCOMPARE(load(list), LoadResult::Loaded);
    QCOMPARE(m_dialogs.texts(),
             QStringList({"База недоступна!\r\nПовторить попытку?", "База недоступна!\r\nПовторить попытку?"}));
    QCOMPARE(m_dialogs.entries.first().kind, ScriptedDialogs::Question);
    QCOMPARE(ids(list), QStringList{"{A}"});
    // The load let go of the journal.
    QVERIFY(FileLock(m_path).locked());
}

// Giving up after the second question returns Cancelled. The record that was in the list before is
// gone, unlike when the file is missing.
void TestLoading::busyThenCancelLeavesListEmpty() {
    testutil::writeJournal(m_path, {record({.date = QStringLiteral("02.03.2026")})});
    FileLock other(m_path);
    QVERIFY(other.locked());
    m_dialogs.answers = {true, false};
    TJournalList list;
    list.append(record({.date = QStringLiteral("03.03.2026")}));
    QCOMPARE(load(list), LoadResult::Cancelled);
    QCOMPARE(m_dialogs.texts().size(), 2);
    QCOMPARE(list.count(), 0);
}

void TestLoading::trailingFragmentIgnored() {
    const TJournalRecord a = record({.date = QStringLiteral("02.03.2026"), .id = QStringLiteral("{A}")});
    const TJournalRecord b = record({.date = QStringLiteral("03.03.2026"), .id = QStringLiteral("{B}")});
    const TJournalRecord torn = record({.date = QStringLiteral("04.03.2026"), .id = QStringLiteral("{TORN}")});
    // 152 + 152 + 151 = 455 bytes: the third record lacks one byte and is skipped without an
    // error.
    testutil::writeFile(m_path, bytes(a) + bytes(b) + bytes(torn).left(kRecordSize - 1));
    TJournalList list;
    QCOMPARE(load(list), LoadResult::Loaded);
    QCOMPARE(ids(list), QStringList({"{A}", "{B}"}));
}

// Each amount fits the Real48 range, which ends near 1.7e38, but their sum of 3e38 does not.
void TestLoading::openingSumOverflowLeavesListEmpty() {
    testutil::writeJournal(m_path, {record({.date = QStringLiteral("02.03.2026")}),
                                    record({.date = QStringLiteral("01.02.2026"), .sum = 1.5e38}),
                                    record({.date = QStringLiteral("02.02.2026"), .sum = 1.5e38})});
    TJournalList list;
    QVERIFY_THROWS_EXCEPTION(OverflowError, load(list));
    // The March posting comes first in the file, yet it must not remain as half a result.
    QCOMPARE(list.count(), 0);
    // The lock must have been released on the way out through the exception.
    QVERIFY(FileLock(m_path).locked());
}

void TestLoading::sortEqualDatesHandWorked() {
    // Records A..G with the days 3 1 2 1 3 2 1, worked through by hand (first pivot is D, day 1):
    //   0..6 P=D: swap A<->G, swap B<->D, stop at I=2 J=1      -> G D C B E F A
    //   0..1 P=G: swap G<->D                                    -> D G | C B E F A
    //   2..6 P=E: I stops at E, J at A; swap; I=6 J=5           -> D G C B A F E
    //   2..5 P=B: swap C<->B; then 3..5 P=A: swap A<->F         -> D G B C F A E
    //   3..4 P=C: swap C<->F                                    -> D G B F C A E
    const QList<int> days{3, 1, 2, 1, 3, 2, 1};
    TJournalList list;
    for (int i = 0; i < days.size(); ++i)
        list.append(record({.date = QStringLiteral("%1.03.2026").arg(days[i], 2, 10, QLatin1Char('0')),
                            .id = QString(QChar('A' + i))}));
    SortJournal(list);
    // Day 1 gives D, G, B and not the file order B, D, G: equal dates come out as the swaps leave
    // them.
    QCOMPARE(ids(list), QStringList({"D", "G", "B", "F", "C", "A", "E"}));

    // With no records there is no pivot to read, so this case needs its own way out.
    TJournalList empty;
    SortJournal(empty);
    QCOMPARE(empty.count(), 0);
}

void TestLoading::sortMatchesTheStepByStepProcedure_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("distinctDates");
    QTest::addColumn<int>("nanEvery");  // 0: no date that is not a number
    QTest::addColumn<double>("origin"); // the first date
    QTest::addColumn<int>("threads");   // 0: as many as the machine sorts on
    const double march = workStart();
    QTest::newRow("one") << 1 << 1 << 0 << march << 0;
    QTest::newRow("two equal") << 2 << 1 << 0 << march << 0;
    QTest::newRow("all equal") << 37 << 1 << 0 << march << 0;
    QTest::newRow("few dates") << 200 << 4 << 0 << march << 0;
    QTest::newRow("many dates") << 500 << 300 << 0 << march << 0;
    QTest::newRow("large, some equal") << 20000 << 5000 << 0 << march << 0;
    QTest::newRow("all distinct") << 5000 << 5000 << 0 << march << 0;
    QTest::newRow("dates that are not numbers") << 3000 << 3000 << 97 << march << 0;
    // Negative dates, before 1900, and both zeros, which are equal dates.
    QTest::newRow("before and after 1900") << 20000 << 8000 << 0 << -1000.0 << 0;
    // Ranges large enough to be handed to other threads.
    QTest::newRow("large, some equal, four threads") << 120000 << 5000 << 0 << march << 4;
    QTest::newRow("all equal, three threads") << 70000 << 1 << 0 << march << 3;
    QTest::newRow("not numbers, two threads") << 60000 << 20000 << 97 << march << 2;
    QTest::newRow("all distinct, four threads") << 200000 << 200000 << 0 << march << 4;
}

void TestLoading::sortMatchesTheStepByStepProcedure() {
    QFETCH(int, count);
    QFETCH(int, distinctDates);
    QFETCH(int, nanEvery);
    QFETCH(double, origin);
    QFETCH(int, threads);
    setLoadParts(threads);
    const auto machineParts = qScopeGuard([] { setLoadParts(0); });
    std::mt19937 random(uint32_t(count * 31 + distinctDates));
    for (int shape = 0; shape < 4; ++shape) {
        TJournalList list;
        for (int i = 0; i < count; ++i) {
            TJournalRecord r = TJournalRecord::zero();
            // Shape 3 is a load's: ascending, then an eighth of one earlier date, as the opening records.
            // Products in 64 bits: 200,000 records of as many dates overflow an int.
            const qint64 dates = distinctDates;
            const int step = int(shape == 0              ? qint64(random() % uint32_t(distinctDates)) // shuffled
                                 : shape == 1            ? i * dates / count                          // ascending
                                 : shape == 2            ? (count - i) * dates / count                // descending
                                 : i < count - count / 8 ? 1 + i * dates / count
                                                         : 0);
            r.Data = nanEvery && i % nanEvery == 5 ? std::nan("") : origin + step * 0.25;
            if (origin < 0 && i % 50 == 7)
                r.Data = i % 100 == 7 ? -0.0 : 0.0;
            list.append(r);
        }
        std::vector<TJournalRecord*> expected = list.items();
        literalQuicksort(expected, 0, count - 1);
        SortJournal(list);
        QVERIFY2(list.items() == expected, qPrintable(QStringLiteral("shape %1").arg(shape)));
    }
}

void TestLoading::loadOrderIsTheStepByStepSortsAndLiesInMemoryInThatOrder() {
    const QList<TJournalRecord> file = writeLateEntriesJournal();

    // The list as the load builds it before sorting: the period's postings in file order, then the
    // first posting of each group, in the order the groups appeared, standing for its opening record.
    TJournalList unsorted;
    std::vector<QByteArray> groups;
    QList<TJournalRecord> openings;
    for (const TJournalRecord& r : file) {
        // The same filter as the live load: deleted postings and those after the period take no
        // part.
        if (r.IfDel != 0 || r.Data > workEnd())
            continue;
        if (r.Data >= workStart()) {
            unsorted.append(r);
            continue;
        }
        // The key is the 8 bytes of Debet, AnalitDebet, Credit and AnalitCredit, which lie next to
        // each other in the record.
        const QByteArray key(reinterpret_cast<const char*>(&r.Debet), 8);
        if (std::find(groups.begin(), groups.end(), key) == groups.end()) {
            groups.push_back(key);
            // The sums are left out here, as only identifiers are compared and the order depends
            // on dates alone.
            openings.append(r);
            openings.back().Data = workStart() - 1;
        }
    }
    // Opening records go behind the postings. The place before sorting matters, because it affects
    // where equal dates end up.
    for (const TJournalRecord& r : openings)
        unsorted.append(r);
    std::vector<TJournalRecord*> expected = unsorted.items();
    literalQuicksort(expected, 0, int(expected.size()) - 1);
    QStringList expectedIds;
    for (const TJournalRecord* r : expected)
        expectedIds << r->ID.text();

    TJournalList list;
    QCOMPARE(load(list), LoadResult::Loaded);
    QCOMPARE(list.count(), int(expected.size()));
    QCOMPARE(ids(list), expectedIds);
    // Counts the places where a record does not directly follow its predecessor in memory. Records
    // moved into sorted order lie in long runs, so a few breaks are accepted; sorting just the
    // pointers would give far more.
    int jumps = 0;
    for (int i = 1; i < list.count(); ++i)
        jumps += list.at(i) != list.at(i - 1) + 1;
    QVERIFY2(jumps < 10, qPrintable(QStringLiteral("%1 jumps in memory").arg(jumps)));

    // A posting added afterwards is sorted into place by pointer; the records do not move.
    const TJournalRecord* first = list.at(0);
    const TJournalRecord* last = list.at(list.count() - 1);
    list.append(record({.date = QStringLiteral("15.03.2026"), .id = QStringLiteral("{NEW}")}));
    SortJournal(list);
    QCOMPARE(list.count(), int(expected.size()) + 1);
    // Pointers obtained before the append and the second sort still lead to the same records.
    QCOMPARE(first->ID.text(), expectedIds.first());
    QCOMPARE(last->ID.text(), expectedIds.last());
    QVERIFY(ids(list).contains(QStringLiteral("{NEW}")));
    // Written as "not earlier", because equal dates may stand side by side.
    for (int i = 1; i < list.count(); ++i)
        QVERIFY(!(list.at(i)->Data < list.at(i - 1)->Data));
}

void TestLoading::figuresLoadIsTheWholeLoadsFigures_data() {
    QTest::addColumn<LoadMode>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("parts"); // 0: as many as the machine reads in
    QTest::newRow("live") << LoadMode::Live << 12000 << 0;
    QTest::newRow("deleted") << LoadMode::Deleted << 12000 << 0;
    QTest::newRow("all") << LoadMode::All << 12000 << 0;
    // Read in parts at once, whatever the machine's cores.
    QTest::newRow("all, in two parts") << LoadMode::All << 140000 << 2;
    QTest::newRow("live, in three parts") << LoadMode::Live << 200000 << 3;
    QTest::newRow("deleted, in three small parts") << LoadMode::Deleted << 12000 << 3;
    QTest::newRow("live, more parts than records") << LoadMode::Live << 3 << 4;
}

void TestLoading::figuresLoadIsTheWholeLoadsFigures() {
    QFETCH(LoadMode, mode);
    QFETCH(int, count);
    QFETCH(int, parts);
    writeLateEntriesJournal(count);
    TJournalList list;
    QCOMPARE(load(list, mode), LoadResult::Loaded);
    setLoadParts(parts);
    const auto machineParts = qScopeGuard([] { setLoadParts(0); });
    if (parts > 0)
        QCOMPARE(loadParts(count), kPlainPath ? 1 : std::min(parts, count));
    TJournalFigures figures;
    QCOMPARE(LoadJournalFigures(figures, m_path, workStart(), workEnd(), mode, m_dialogs), LoadResult::Loaded);
    QCOMPARE(figures.count(), list.count());
    for (int i = 0; i < list.count(); ++i) {
        const TPostingFigures expected = TPostingFigures::of(*list.at(i));
        QCOMPARE(figures.date(i), list.at(i)->Data);
        QVERIFY2(std::memcmp(&figures.figures(i), &expected, sizeof expected) == 0, qPrintable(QString::number(i)));
    }
}

void TestLoading::figuresLoadFailuresLeaveNothing() {
    TJournalFigures figures;
    writeLateEntriesJournal();
    QCOMPARE(LoadJournalFigures(figures, m_path, workStart(), workEnd(), LoadMode::Live, m_dialogs),
             LoadResult::Loaded);
    QVERIFY(!figures.isEmpty());

    // Busy, and the user gives up.
    {
        FileLock other(m_path);
        QVERIFY(other.locked());
        m_dialogs.answers = {false};
        QCOMPARE(LoadJournalFigures(figures, m_path, workStart(), workEnd(), LoadMode::Live, m_dialogs),
                 LoadResult::Cancelled);
        QVERIFY(figures.isEmpty());
    }

    // An opening sum beyond the amounts' range, read in one piece and in pieces summed by other threads:
    // the two amounts that overflow lie in different pieces, after other earlier postings, or both in the
    // first piece, which is summed while it is read.
    const TJournalRecord posting = record({.date = QStringLiteral("02.03.2026")});
    const auto machineParts = qScopeGuard([] { setLoadParts(0); });
    for (const auto& [first, second] : {std::pair{17, 33}, std::pair{1, 3}}) {
        QList<TJournalRecord> file{posting};
        for (int i = 0; i < 40; ++i)
            file.append(
                record({.date = QStringLiteral("01.02.2026"), .sum = i == first || i == second ? 1.5e38 : 1.0}));
        testutil::writeJournal(m_path, file);
        for (const int parts : {1, 2, 3, 5}) {
            setLoadParts(parts);
            figures.assign({posting.Data}, {TPostingFigures::of(posting)}, {0});
            QVERIFY_THROWS_EXCEPTION(
                OverflowError, LoadJournalFigures(figures, m_path, workStart(), workEnd(), LoadMode::Live, m_dialogs));
            QVERIFY(figures.isEmpty());
            QVERIFY(FileLock(m_path).locked());
        }
    }
}

void TestLoading::largeBuffersAreReusedOnlyWithinAReuseScope() {
    constexpr size_t n = 3 * kHugePage / sizeof(double);
    double notKept = 0;
    QVERIFY(!HugePageReuse::keep(&notKept, kHugePage)); // no scope: the caller frees
    const HugePageReuse outer;
    const double* first = nullptr;
    {
        const HugePageReuse inner; // nested: the outer one still keeps
        HugePageVector<double> a(n, 1.0);
        first = a.data();
        QCOMPARE(reinterpret_cast<std::uintptr_t>(first) % kHugePage, std::uintptr_t(0));
    }
    HugePageVector<double> larger(2 * n); // too large for it: a buffer of its own
    QVERIFY(larger.data() != first);
    {
        HugePageVector<double> smaller(n / 2); // takes it, and gives it back whole
        QCOMPARE(smaller.data(), first);
    }
    HugePageVector<double> same(n);
    QCOMPARE(same.data(), first);
    same.assign(n, 2.0);
    QCOMPARE(same.back(), 2.0);
}

QTEST_GUILESS_MAIN(TestLoading)
#include "tst_loading.moc"
