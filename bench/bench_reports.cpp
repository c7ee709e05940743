// The five reports over a million records, each against one plain pass over the journal that reads
// every record's Data, Debet, Credit and Sum. Counters: x_pass = report time / pass time;
// x_pass_net = (report time - time to format its listed rows) / pass time.
#include "ledger/JournalList.h"
#include "ledger/Types.h"
#include "reports/ReportListing.h"
#include "reports/ReportTables.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kAccounts = 500;
constexpr int kCounterparties = 300;

struct Data {
    TJournalList journal;
    QStringList chart, counterparties;
    std::vector<int> accountNumbers;
    TDateTime reportStart = 0, reportEnd = 0;
};

// A year of postings in date order; the reporting period is its last quarter.
const Data& data() {
    static const Data* d = [] {
        auto* d = new Data;
        std::mt19937 rng(42);
        for (int i = 0; i < kAccounts; ++i) {
            const int number = 10 + i * 13; // up to 6497
            d->accountNumbers.push_back(number);
            d->chart << QStringLiteral("%1 = Счет %1").arg(number);
        }
        for (int i = 1; i <= kCounterparties; ++i)
            d->counterparties << QStringLiteral("%1 = Контрагент %1").arg(i);
        const TDateTime yearStart = tarvel::dateToDateTime(QDate(2025, 1, 1));
        d->reportStart = tarvel::dateToDateTime(QDate(2025, 10, 1));
        d->reportEnd = tarvel::dateToDateTime(QDate(2025, 12, 31)) + tarvel::kEndOfDay;
        std::uniform_int_distribution<int> account(0, kAccounts - 1);
        std::uniform_int_distribution<int> code(0, 2 * kCounterparties); // half of the sides carry none
        std::uniform_int_distribution<int> cents(1, 10'000'000);
        d->journal.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            TJournalRecord r = TJournalRecord::zero();
            r.Data = yearStart + 365.0 * i / kRecords;
            r.Debet = std::uint16_t(d->accountNumbers[size_t(account(rng))]);
            r.Credit = std::uint16_t(d->accountNumbers[size_t(account(rng))]);
            const int a = code(rng), b = code(rng);
            r.AnalitDebet = std::uint16_t(a > kCounterparties ? 0 : a);
            r.AnalitCredit = std::uint16_t(b > kCounterparties ? 0 : b);
            r.setSum(Real48::fromDouble(cents(rng) / 100.0));
            r.IfDel = i % 50 == 0 ? 1 : 0;
            r.NumDoc.setText(QString::number(i % 1000));
            r.Comment.setText(QStringLiteral("Проводка"));
            r.ID.setText(QStringLiteral("{%1}").arg(i));
            r.User.setText(QStringLiteral("Иванов"));
            d->journal.append(r);
        }
        return d;
    }();
    return *d;
}

double seconds(const std::function<void()>& f, int runs = 5) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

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

double passSeconds() {
    static const double s = seconds(onePass, 10);
    return s;
}

// What writing the listed rows costs by itself: the posting columns and three amounts a row.
double formatSeconds(const std::function<bool(const TJournalRecord&)>& listed) {
    const Data& d = data();
    std::vector<const TJournalRecord*> rows;
    for (const TJournalRecord* r : d.journal)
        if (r->IfDel == 0 && r->Data >= d.reportStart && r->Data <= d.reportEnd && listed(*r))
            rows.push_back(r);
    return seconds([&] {
        TextTable table;
        tarvel::report::startListing(table);
        Real48 balance;
        for (const TJournalRecord* r : rows) {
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

void run(benchmark::State& state, const std::function<tarvel::ReportResult()>& build, double format) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const double pass = passSeconds();
    double total = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const tarvel::ReportResult r = build();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t);
        total += t;
        rows = r.table.rows.size();
    }
    const double perRun = total / double(state.iterations());
    state.counters["pass_ms"] = pass * 1000;
    state.counters["rows"] = double(rows);
    state.counters["x_pass"] = perRun / pass;
    state.counters["x_pass_net"] = (perRun - format) / pass;
}

void BM_Pass(benchmark::State& state) {
    data();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        onePass();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_TurnoverBalanceSheet(benchmark::State& state) {
    const Data& d = data();
    run(state, [&] { return tarvel::BuildTurnoverBalanceSheet(d.journal, d.reportStart, d.reportEnd, d.chart); }, 0);
}

void BM_AccountStatement(benchmark::State& state) {
    const Data& d = data();
    const int n = d.accountNumbers[7];
    const double format = formatSeconds([n](const TJournalRecord& r) { return r.Debet == n || r.Credit == n; });
    run(state, [&] { return tarvel::BuildAccountStatement(d.journal, d.reportStart, d.reportEnd, d.chart, n, {}); },
        format);
}

void BM_TurnoverByAccount(benchmark::State& state) {
    const Data& d = data();
    const int n = d.accountNumbers[7];
    run(state, [&] { return tarvel::BuildTurnoverByAccount(d.journal, d.reportStart, d.reportEnd, d.chart, n, {}); },
        0);
}

void BM_CounterpartyCard(benchmark::State& state) {
    const Data& d = data();
    const double format =
        formatSeconds([](const TJournalRecord& r) { return r.AnalitDebet == 17 || r.AnalitCredit == 17; });
    run(state,
        [&] {
            return tarvel::BuildCounterpartyCard(d.journal, d.reportStart, d.reportEnd, d.counterparties,
                                                 QStringLiteral("17"), {});
        },
        format);
}

void BM_CorrespondenceReport(benchmark::State& state) {
    const Data& d = data();
    const int mode = int(state.range(0));
    const bool sourceIsAccount = mode <= 2, destIsAccount = mode == 1 || mode == 3;
    const int src = sourceIsAccount ? d.accountNumbers[7] : 17;
    const int dst = destIsAccount ? d.accountNumbers[8] : 23;
    const auto has = [](bool account, const TJournalRecord& r, int v) {
        return account ? (r.Debet == v || r.Credit == v) : (r.AnalitDebet == v || r.AnalitCredit == v);
    };
    const double format = formatSeconds(
        [&](const TJournalRecord& r) { return has(sourceIsAccount, r, src) && has(destIsAccount, r, dst); });
    run(state,
        [&] {
            return tarvel::BuildCorrespondenceReport(d.journal, d.reportStart, d.reportEnd, d.chart, d.counterparties,
                                                     mode, QString::number(src), QString::number(dst), {});
        },
        format);
}

BENCHMARK(BM_Pass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnoverBalanceSheet)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountStatement)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnoverByAccount)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CounterpartyCard)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrespondenceReport)->DenseRange(1, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
