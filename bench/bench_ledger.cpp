// Real48 conversion and addition, journal appends with and without the durability sync, and reading a
// very large chart of accounts.
#include "NoDialogs.h"
#include "ledger/Real48.h"
#include "ledger/ReferenceLists.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"

#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Times Real48 arithmetic in memory and then two file operations, appending a record and loading a
// chart. Inputs are prepared before each timed loop, so building them costs nothing in the result.
// DoNotOptimize keeps the compiler from dropping results nobody reads. Where a benchmark takes an
// argument, 0 or 1 selects the variant and the label names it.
void BM_Real48FromDouble(benchmark::State& state) {
    double v = 1234.56;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Real48::fromDouble(v));
        // A new input each time keeps the conversion from being worked out once and reused.
        v += 0.01;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Real48FromDouble);

void BM_Real48ToDouble(benchmark::State& state) {
    const Real48 r = Real48::fromDouble(1234.56);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.toDouble());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Real48ToDouble);

void BM_Real48Add(benchmark::State& state) {
    Real48 sum;
    const Real48 step = Real48::fromDouble(0.01);
    for (auto _ : state) {
        // Each addition needs the previous sum, so this measures a chain of dependent additions,
        // unlike the scattered totals below.
        sum += step;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Real48Add);

// Sums spread over many totals in no order, as a report adds them.
void BM_Real48AddManyTotals(benchmark::State& state) {
    std::vector<Real48> totals(500);
    std::vector<std::pair<int, Real48>> postings;
    // The fixed seed gives the same postings in every run; unsigned overflow simply wraps around.
    std::uint64_t seed = 42;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The lowest bits of such a generator repeat after short cycles, so both values are taken
        // from higher ones. The amount runs from 0.00 to 99999.99: a remainder of 1234567 becomes
        // 12345.67.
        postings.emplace_back(int((seed >> 33) % 500), Real48::fromDouble(double((seed >> 20) % 10000000) / 100.0));
    }
    for (auto _ : state) {
        for (const auto& [i, sum] : postings)
            totals[size_t(i)] += sum;
        benchmark::DoNotOptimize(totals.data());
    }
    // One iteration makes 4096 additions, so the rate is per addition and not per pass.
    state.SetItemsProcessed(state.iterations() * int64_t(postings.size()));
}
BENCHMARK(BM_Real48AddManyTotals);

void BM_AppendRecord(benchmark::State& state) {
    // Each call of this function gets its own directory and so starts with no journal; within a
    // call the file grows by one record per iteration.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Journal.zelt"));
    NoDialogs dialogs;
    TJournalRecord r = TJournalRecord::zero();
    r.ID.setText(tarvel::NewRecordID());
    const auto durability = state.range(0) ? tarvel::Durability::Synced : tarvel::Durability::Unsynced;
    for (auto _ : state) {
        if (!tarvel::AppendRecord(path, r, dialogs, nullptr, durability))
            state.SkipWithError("append failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "synced" : "unsynced");
}
BENCHMARK(BM_AppendRecord)->Arg(0)->Arg(1);

// A chart of 500,000 accounts read from its file: as the program saves it (in order), and in the reverse
// order, as a hand-made or generated file may come.
void BM_LoadPlanCount500k(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PlanCount.bin"));
    QStringList lines;
    for (int i = 0; i < 500000; ++i)
        lines << QStringLiteral("%1 = Счет номер %1").arg(i + 1);
    if (state.range(0))
        std::reverse(lines.begin(), lines.end());
    // Saving happens before the loop, so only the loading is timed.
    tarvel::SavePlanCount(lines, path);
    QStringList list;
    for (auto _ : state) {
        if (!tarvel::LoadPlanCount(list, path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * 500000);
    state.SetLabel(state.range(0) ? "reversed" : "in order");
}
// The count is fixed at three loads for each order, 1,500,000 lines in all.
BENCHMARK(BM_LoadPlanCount500k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
