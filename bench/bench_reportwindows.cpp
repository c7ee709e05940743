// The report windows over a million records (500 accounts, 300 counterparties): from the menu command
// to the grid ready (computation, model set, first layout) against the computation alone, for the
// turnover-balance sheet and for the statement of the bank account that half the postings use (500,000
// rows), with the first paint timed apart; and scrolling that statement to its last row. The ratios and
// times are printed at the end.
#include "NoDialogs.h"

#include "ledger/Money.h"
#include "ledger/Session.h"
#include "ledger/Types.h"
#include "reports/DCReportUnit.h"
#include "reports/ReportGridModel.h"
#include "reports/ReportTables.h"
#include "reports/ReportUnit.h"

#include <QApplication>
#include <QDate>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <limits>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kAccounts = 500;
constexpr int kCounterparties = 300;
// The bank account's number lies below the range of the generated ones, which run from 113 (i = 1)
// to 6587 (i = 499), so the two cannot collide. All of them fit the 16-bit Debet and Credit
// fields.
constexpr int kBank = 51;

// A year of postings in date order, the reporting period the whole year; every other posting has the
// bank account on one side.
Session& session() {
    // Built on the first call and kept until the process ends, so every benchmark reads the same
    // records and none of them pays for generating the journal twice.
    static Session* s = [] {
        auto* s = new Session;
        // A fixed seed repeats the same journal from run to run, so that times can be compared
        // between runs.
        std::mt19937 rng(7);
        std::vector<int> numbers;
        for (int i = 0; i < kAccounts; ++i) {
            const int number = i == 0 ? kBank : 100 + i * 13;
            numbers.push_back(number);
            s->PlanCountList << QStringLiteral("%1 = Счет %1").arg(number);
        }
        for (int i = 1; i <= kCounterparties; ++i)
            s->AnalitPlanList << QStringLiteral("%1 = Контрагент %1").arg(i);
        const TDateTime yearStart = tarvel::dateToDateTime(QDate(2025, 1, 1));
        s->ReportStart = yearStart;
        s->ReportEnd = tarvel::dateToDateTime(QDate(2025, 12, 31)) + tarvel::kEndOfDay;
        // Index 0, the bank account, is left out of the draw: it gets into a posting only by the
        // rule on i below, which keeps its share at exactly half.
        std::uniform_int_distribution<int> other(1, kAccounts - 1);
        // The range is twice the number of counterparties on purpose: draws of 301 to 600 are
        // turned into 0 below, so about half of the sides carry no counterparty.
        std::uniform_int_distribution<int> code(0, 2 * kCounterparties);
        std::uniform_int_distribution<int> cents(1, 10'000'000);
        s->JournalList.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            TJournalRecord r = TJournalRecord::zero();
            // The fraction of the year grows with i, which gives the date order: record 500,000
            // falls 182 days after 1 January, on 2 July. The last one stays just short of 31
            // December, inside the period.
            r.Data = yearStart + 364.0 * i / kRecords;
            const int a = numbers[size_t(other(rng))], b = numbers[size_t(other(rng))];
            const bool bank = i % 2 == 0;
            // Of each four postings the first debits the bank, the third credits it and the other
            // two do not touch it: i = 0 debit, i = 2 credit, i = 1 and 3 neither. That makes
            // 250,000 debits and 250,000 credits, the 500,000 rows of the statement.
            r.Debet = std::uint16_t(bank && i % 4 == 0 ? kBank : a);
            r.Credit = std::uint16_t(bank && i % 4 != 0 ? kBank : b);
            const int x = code(rng), y = code(rng);
            r.AnalitDebet = std::uint16_t(x > kCounterparties ? 0 : x);
            r.AnalitCredit = std::uint16_t(y > kCounterparties ? 0 : y);
            // Drawn in whole cents and then divided, so the sums run from 0.01 to 100,000.00 with
            // two decimals.
            r.setSum(Real48::fromDouble(cents(rng) / 100.0));
            r.NumDoc.setText(QString::number(i % 1000));
            r.Comment.setText(QStringLiteral("Проводка"));
            r.ID.setText(QStringLiteral("{%1}").arg(i));
            r.User.setText(QStringLiteral("Иванов"));
            s->JournalList.append(r);
        }
        return s;
    }();
    return *s;
}

NoDialogs& dialogs() {
    static NoDialogs d;
    return d;
}

// One window for each type, created at the first call and used again by later benchmarks. It is
// shown and its events are processed here, so the cost of creating and first showing it stays out
// of the timed part. It is never deleted, so no widget is destroyed after the QApplication in main
// has gone.
template <class Window> Window& shownWindow() {
    static Window* w = [] {
        auto* w = new Window(session(), dialogs());
        w->setGeometry(0, 0, 1600, 1000);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }();
    return *w;
}

// Best of the iterations, in milliseconds, by benchmark name.
std::map<std::string, double> g_best;

// Each measure starts with a run of its own that is not timed, so that every timed run finds the state a
// repeated command finds: the last result still held and freed as the new one replaces it, the memory
// warm.
template <class F> void timed(benchmark::State& state, const char* name, F f) {
    f();
    double best = 1e30;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t);
        best = std::min(best, t);
    }
    g_best[name] = best * 1000;
}

// The menu command's way to the window: build (computation and model set) and layout make the grid
// ready; the first paint of the window (the event loop's repaint and the grid's) is timed apart, since it
// costs the same for a report of any length.
template <class Build> void windowPath(benchmark::State& state, const char* name, ReportWindow& w, Build build) {
    build();
    w.layoutReport();
    QCoreApplication::processEvents();
    double bestReady = 1e30, bestPaint = 1e30;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        build();
        w.layoutReport();
        const auto t1 = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        w.grid()->viewport()->repaint();
        const auto t2 = std::chrono::steady_clock::now();
        const double ready = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(ready);
        bestReady = std::min(bestReady, ready);
        bestPaint = std::min(bestPaint, std::chrono::duration<double>(t2 - t1).count());
    }
    g_best[name] = bestReady * 1000;
    g_best[std::string(name) + " paint"] = bestPaint * 1000;
    state.counters["rows"] = w.model().rowCount();
    state.counters["paint_ms"] = bestPaint * 1000;
}

void BM_SheetComputation(benchmark::State& state) {
    const Session& s = session();
    // Held as the window's model holds it: each new result replaces, and so frees, the last one.
    tarvel::ReportResult held;
    timed(state, "sheet computation", [&] {
        held = tarvel::BuildTurnoverBalanceSheet(s.JournalList, s.ReportStart, s.ReportEnd, s.PlanCountList);
        benchmark::DoNotOptimize(held.table.rows.size());
    });
}

void BM_SheetWindow(benchmark::State& state) {
    // The window is fetched before windowPath starts its clock, so its creation is not counted.
    TfmDCReport& w = shownWindow<TfmDCReport>();
    windowPath(state, "sheet window", w, [&] { w.BuildTurnoverBalanceSheet(); });
}

void BM_StatementComputation(benchmark::State& state) {
    const Session& s = session();
    // Held as the window's model holds it: each new result replaces, and so frees, the last one, inside
    // the time, as the window's build does from its second run on; the first run of each frees nothing.
    tarvel::ReportResult held;
    timed(state, "statement computation", [&] {
        held = tarvel::BuildAccountStatement(s.JournalList, s.ReportStart, s.ReportEnd, s.PlanCountList, kBank, {});
    });
    state.counters["rows"] = double(held.table.rows.size());
}

void BM_StatementWindow(benchmark::State& state) {
    TfmReport& w = shownWindow<TfmReport>();
    windowPath(state, "statement window", w, [&] { w.BuildAccountStatement(kBank, {}); });
}

void BM_StatementScrollToEnd(benchmark::State& state) {
    TfmReport& w = shownWindow<TfmReport>();
    // The statement is normally left in the shared window by BM_StatementWindow; it is built here,
    // untimed, when that benchmark was filtered out.
    if (w.model().rowCount() < 3)
        w.BuildAccountStatement(kBank, {});
    QTableView* grid = w.grid();
    timed(state, "scroll to the last row", [&] {
        // Each iteration must start from the top, otherwise from the second one on the grid would
        // already stand at the last row. This return is within the measured time.
        grid->scrollToTop();
        QCoreApplication::processEvents();
        grid->scrollTo(w.model().index(w.model().rowCount() - 1, 0));
        // Scrolling alone only schedules drawing; the immediate repaint brings the drawing of the
        // last rows into the time.
        grid->viewport()->repaint();
    });
}

// Fixed iteration counts stop the library from choosing its own; the statement's build and
// computation get 5 instead of 20. The statement window is registered ahead of the scrolling,
// which uses the report it leaves behind.
BENCHMARK(BM_SheetComputation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SheetWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StatementComputation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatementWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatementScrollToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Freed memory stays with the process, so that the computation and the window, run one after the
    // other, both build into warm memory and the ratio measures the window, not the kernel's fresh pages.
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    QApplication app(argc, argv);
    QLocale::setDefault(tarvel::programLocale());
    session();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto ratio = [](const std::string& window, const char* computation) {
        const auto w = g_best.find(window), c = g_best.find(computation);
        const auto p = g_best.find(window + " paint");
        if (w == g_best.end() || c == g_best.end() || p == g_best.end())
            return;
        std::printf("%s, grid ready / %s: %.3f (%.1f ms against %.1f ms; at most 1.3); with the first paint "
                    "(%.1f ms): %.3f\n",
                    window.c_str(), computation, w->second / c->second, w->second, c->second, p->second,
                    (w->second + p->second) / c->second);
    };
    ratio("sheet window", "sheet computation");
    ratio("statement window", "statement computation");
    if (const auto s = g_best.find("scroll to the last row"); s != g_best.end())
        std::printf("scroll to the last row of the statement: %.2f ms (under 50 ms)\n", s->second);
    benchmark::Shutdown();
    return 0;
}
