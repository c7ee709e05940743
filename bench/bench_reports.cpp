// The five reports over an office journal of a million postings as the program loads it, each against one plain pass
// over the journal that reads every record's Data, Debet, Credit and Sum. Counters: x_pass = report time / pass time;
// x_pass_net = (report time - time to format its listed rows) / pass time.
#include "NoDialogs.h"
#include "OfficeJournal.h"

#include "ledger/JournalList.h"
#include "ledger/Loading.h"
#include "ledger/Types.h"
#include "reports/ReportListing.h"
#include "reports/ReportTables.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

// Filled once by data() and handed out as const, so every benchmark here measures the same
// records. The period bounds are both inclusive, as the filter in formatSeconds shows.
struct Data {
    TJournalList journal;
    QStringList chart, counterparties;
    std::vector<int> accountNumbers;
    TDateTime reportStart = 0, reportEnd = 0;
};

// An office's journal as the program loads it: December 2024 summed into opening records, the postings
// of 2025 laid out in their sorted order; the reporting period is the last quarter.
const Data& data() {
    // The static is initialised on the first call, so whichever benchmark calls first pays for
    // writing and loading the journal. Callers therefore fetch the data before their timed loop.
    static const Data* d = [] {
        auto* d = new Data;
        const bench::OfficeJournal shape;
        for (int i = 0; i < shape.accounts; ++i)
            d->accountNumbers.push_back(bench::accountNumber(i));
        d->chart = bench::chartLines(shape);
        d->counterparties = bench::counterpartyLines(shape);
        // The directory and the file in it are removed when the lambda returns, so the load has to
        // finish inside it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Journal.zelt"));
        bench::writeOfficeJournal(path, shape);
        NoDialogs dialogs;
        const TDateTime workStart = tarvel::dateToDateTime(QDate(2025, 1, 1));
        d->reportStart = tarvel::dateToDateTime(QDate(2025, 10, 1));
        // The date alone is the midnight that begins 31 December; adding kEndOfDay keeps postings
        // entered later that day within the period. The same value ends the load and the reports.
        d->reportEnd = tarvel::dateToDateTime(QDate(2025, 12, 31)) + tarvel::kEndOfDay;
        if (tarvel::LoadJournal(d->journal, path, workStart, d->reportEnd, tarvel::LoadMode::Live, dialogs) !=
            tarvel::LoadResult::Loaded)
            std::abort();
        return d;
    }();
    return *d;
}

// Takes the fastest of the runs, because other activity on the machine can only lengthen a run.
// With runs below 1 the function f is not called and 1e30 comes back.
double seconds(const std::function<void()>& f, int runs = 5) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Each field is folded into a total that DoNotOptimize consumes; without that the compiler could
// drop the reads and the yardstick would shrink to nothing. The unsigned total may wrap, which is
// harmless as its value is not used.
void onePass() {
    double dates = 0, sums = 0;
    unsigned accounts = 0;
    for (const TJournalRecord* r : data().journal) {
        dates += r->Data;
        accounts += r->Debet ^ r->Credit;
        sums += r->sum().toDouble();
    }
    benchmark::DoNotOptimize(dates);
    benchmark::DoNotOptimize(accounts);
    benchmark::DoNotOptimize(sums);
}

// What writing the listed rows costs by itself: the posting columns and three amounts a row.
double formatSeconds(const std::function<bool(const TJournalRecord&)>& listed) {
    const Data& d = data();
    // The rows are picked before the clock starts, so that the search through the journal is not
    // counted as formatting.
    std::vector<const TJournalRecord*> rows;
    for (const TJournalRecord* r : d.journal)
        if (r->IfDel == 0 && r->Data >= d.reportStart && r->Data <= d.reportEnd && listed(*r))
            rows.push_back(r);
    return seconds([&] {
        TextTable table;
        tarvel::report::startListing(table);
        Real48 balance;
        for (const TJournalRecord* r : rows) {
            // Cells 4 to 6 are assigned by index, so the row must already have at least seven
            // cells when the amounts are written.
            QStringList& row = table.appendRow();
            tarvel::report::fillPostingColumns(row, *r);
            balance = balance + r->sum();
            row[4] = tarvel::report::money(r->sum());
            row[5] = tarvel::report::money(r->sum());
            row[6] = tarvel::report::money(balance);
        }
        benchmark::DoNotOptimize(table.rows.size());
    });
}

// The report and one pass are timed in turn in every iteration, so that a busy machine slows both
// alike; the ratio is taken between the fastest of each.
void run(const char* name, benchmark::State& state, const std::function<tarvel::ReportResult()>& build, double format) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    double pass = 1e30, best = 1e30;
    qsizetype rows = 0;
    for (auto _ : state) {
        // A single run per iteration keeps pass and report alternating; the minimum is gathered
        // over the iterations instead.
        pass = std::min(pass, seconds(onePass, 1));
        const auto t0 = std::chrono::steady_clock::now();
        // The result lives until the end of the iteration, after the time is taken, so freeing its
        // rows is not counted.
        const tarvel::ReportResult r = build();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Hands over the report's time alone; the pass made in the same iteration stays out of it.
        state.SetIterationTime(t);
        best = std::min(best, t);
        rows = r.table.rows.size();
    }
    state.counters["pass_ms"] = pass * 1000;
    state.counters["rows"] = double(rows);
    // With a pass of 10 ms, a best report of 14 ms and 3 ms of formatting, x_pass is 1.4 and
    // x_pass_net is 1.1. A format of 0 makes the two equal.
    state.counters["x_pass"] = best / pass;
    state.counters["x_pass_net"] = (best - format) / pass;
    std::printf("%s / one pass over the loaded list: %.2f (%.2f without formatting its rows; at most 1.5)\n", name,
                best / pass, (best - format) / pass);
}

void BM_Pass(benchmark::State& state) {
    // Builds the shared journal ahead of the loop; otherwise the first onePass would include
    // writing and loading it.
    data();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        onePass();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_TurnoverBalanceSheet(benchmark::State& state) {
    const Data& d = data();
    // The closing 0 means no formatting time is subtracted, so both ratios printed for this report
    // are the same.
    run(
        "TurnoverBalanceSheet", state,
        [&] { return tarvel::BuildTurnoverBalanceSheet(d.journal, d.reportStart, d.reportEnd, d.chart); }, 0);
}

void BM_AccountStatement(benchmark::State& state) {
    const Data& d = data();
    const int n = d.accountNumbers[7];
    // The condition has to pick the postings that the statement lists for account n, on either
    // side, or the net ratio would subtract the cost of the wrong rows.
    const double format = formatSeconds([n](const TJournalRecord& r) { return r.Debet == n || r.Credit == n; });
    run(
        "AccountStatement", state,
        [&] { return tarvel::BuildAccountStatement(d.journal, d.reportStart, d.reportEnd, d.chart, n, {}); }, format);
}

void BM_TurnoverByAccount(benchmark::State& state) {
    const Data& d = data();
    const int n = d.accountNumbers[7];
    run(
        "TurnoverByAccount", state,
        [&] { return tarvel::BuildTurnoverByAccount(d.journal, d.reportStart, d.reportEnd, d.chart, n, {}); }, 0);
}

void BM_CounterpartyCard(benchmark::State& state) {
    const Data& d = data();
    // The code 17 stands here as a number and below as the text given to the report; change both
    // together.
    const double format =
        formatSeconds([](const TJournalRecord& r) { return r.AnalitDebet == 17 || r.AnalitCredit == 17; });
    run(
        "CounterpartyCard", state,
        [&] {
            return tarvel::BuildCounterpartyCard(d.journal, d.reportStart, d.reportEnd, d.counterparties,
                                                 QStringLiteral("17"), {});
        },
        format);
}

void BM_CorrespondenceReport(benchmark::State& state) {
    const Data& d = data();
    const int mode = int(state.range(0));
    // Mode 1 pairs account with account, 2 account with counterparty, 3 counterparty with account,
    // and 4 counterparty with counterparty. In mode 3, for example, src is 17 and dst is the
    // account at index 8.
    const bool sourceIsAccount = mode <= 2, destIsAccount = mode == 1 || mode == 3;
    const int src = sourceIsAccount ? d.accountNumbers[7] : 17;
    const int dst = destIsAccount ? d.accountNumbers[8] : 23;
    // Either side of the posting may match, so applying it to src and dst accepts the pair in both
    // directions.
    const auto has = [](bool account, const TJournalRecord& r, int v) {
        return account ? (r.Debet == v || r.Credit == v) : (r.AnalitDebet == v || r.AnalitCredit == v);
    };
    const double format = formatSeconds(
        [&](const TJournalRecord& r) { return has(sourceIsAccount, r, src) && has(destIsAccount, r, dst); });
    // The lambda refers to locals of this function, which is sound because run calls it only
    // before returning. The printed name is the same for all four modes.
    run(
        "CorrespondenceReport", state,
        [&] {
            return tarvel::BuildCorrespondenceReport(d.journal, d.reportStart, d.reportEnd, d.chart, d.counterparties,
                                                     mode, QString::number(src), QString::number(dst), {});
        },
        format);
}

// run and BM_Pass report their own times through SetIterationTime, which counts only with
// UseManualTime.
BENCHMARK(BM_Pass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnoverBalanceSheet)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountStatement)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnoverByAccount)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CounterpartyCard)->UseManualTime()->Unit(benchmark::kMillisecond);
// DenseRange includes both ends, so the report runs once for each of the modes 1, 2, 3 and 4.
BENCHMARK(BM_CorrespondenceReport)->DenseRange(1, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
