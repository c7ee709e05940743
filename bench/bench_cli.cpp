// The whole `tarvel-cli report sheet` process on a million postings against one plain read of the same
// file that sums its amounts. Both are timed in turn in every iteration, so that a busy machine slows
// both alike; the ratio is taken between the fastest of each.
#include "OfficeJournal.h"

#include "ledger/ReferenceLists.h"
#include "ledger/Types.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Fixture {
    QTemporaryDir dir;
    QString dataDir;
    QString journal;
    qint64 size = 0;

    Fixture() {
        dataDir = dir.path() + QStringLiteral("/Data/");
        QDir().mkpath(dataDir);
        journal = dataDir + tarvel::kJournalFileName;
        const bench::OfficeJournal shape;
        size = bench::writeOfficeJournal(journal, shape);
        tarvel::SavePlanCount(bench::chartLines(shape), dataDir + tarvel::kPlanCountFileName);
        tarvel::SaveAnalitPlan(bench::counterpartyLines(shape), dataDir + tarvel::kAnalitPlanFileName);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The yardstick: the file read once in large pieces, every record's amount added up.
double readAndSum(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    // Page-aligned, as the kernel copies fastest.
    constexpr size_t kRecords = 8192;
    auto* buffer = static_cast<TJournalRecord*>(std::aligned_alloc(4096, kRecords * sizeof(TJournalRecord)));
    double sum = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, kRecords * sizeof(TJournalRecord));
        if (n <= 0)
            break;
        const size_t records = size_t(n) / sizeof(TJournalRecord);
        for (size_t i = 0; i < records; ++i)
            sum += buffer[i].sum().toDouble();
    }
    std::free(buffer);
    ::close(fd);
    return sum;
}

// The report over the working year 2025 (December 2024 goes into the opening records), its last quarter
// as the reporting period; the table goes to /dev/null.
bool runReportSheet(const QString& dataDir) {
    const QByteArray dir = QFile::encodeName(dataDir);
    const char* argv[] = {TARVEL_CLI, "report",   "sheet",    "--data",   dir.constData(), "--work",
                          "01.01.25", "31.12.25", "--report", "01.10.25", "31.12.25",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TARVEL_CLI, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_ReportSheetProcessAgainstPlainPass(benchmark::State& state) {
    Fixture& f = fixture();
    double bestPass = 1e30, bestProcess = 1e30;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(readAndSum(f.journal));
        const auto t1 = Clock::now();
        if (!runReportSheet(f.dataDir))
            state.SkipWithError("tarvel-cli report sheet failed");
        const auto t2 = Clock::now();
        bestPass = std::min(bestPass, seconds(t1 - t0));
        bestProcess = std::min(bestProcess, seconds(t2 - t1));
    }
    state.counters["pass_ms"] = bestPass * 1000;
    state.counters["process_ms"] = bestProcess * 1000;
    state.counters["ratio"] = bestProcess / bestPass;
    std::printf("tarvel-cli report sheet / plain read-and-sum pass: %.2f (at most 5; %.1f ms against %.1f ms, "
                "%lld MB)\n",
                bestProcess / bestPass, bestProcess * 1000, bestPass * 1000, f.size >> 20);
}
BENCHMARK(BM_ReportSheetProcessAgainstPlainPass)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

BENCHMARK_MAIN();
