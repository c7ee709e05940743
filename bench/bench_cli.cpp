// Whole `tarvel-cli` processes on the office journal against the physical limits of what they do: every
// report kind against one plain read of the file that sums its amounts, purge and period closing against
// writing the file once with fsync. Each command and its yardstick are timed in turn in every iteration,
// so that a busy machine slows both alike; the ratio is taken between the fastest of each. The peak
// memory is the process's largest resident set against the file's size.
//
// At a million postings and at ten million (TARVEL_BENCH_POSTINGS="1000000,10000000" by default; the
// larger file takes 1.5 GB of /tmp).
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
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The journal of `postings`, its lists, and an untouched copy for the commands that rewrite it.
struct Fixture {
    QTemporaryDir dir;
    QString dataDir;
    QString journal;
    QString pristine;
    qint64 size = 0;

    explicit Fixture(int postings) {
        dataDir = dir.path() + QStringLiteral("/Data/");
        QDir().mkpath(dataDir);
        journal = dataDir + tarvel::kJournalFileName;
        pristine = dir.path() + QStringLiteral("/pristine.zelt");
        bench::OfficeJournal shape;
        shape.postings = postings;
        size = bench::writeOfficeJournal(pristine, shape);
        tarvel::SavePlanCount(bench::chartLines(shape), dataDir + tarvel::kPlanCountFileName);
        tarvel::SaveAnalitPlan(bench::counterpartyLines(shape), dataDir + tarvel::kAnalitPlanFileName);
        restore();
    }

    // The journal as it was written, and no closed files; not timed.
    void restore() const {
        copyFile(pristine, journal);
        QDir(dataDir + QStringLiteral("Closed")).removeRecursively();
    }

    static void copyFile(const QString& from, const QString& to) {
        const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (in < 0 || out < 0)
            std::abort();
        struct stat st {};
        ::fstat(in, &st);
        off_t offset = 0;
        while (offset < st.st_size)
            if (::sendfile(out, in, &offset, size_t(st.st_size - offset)) <= 0)
                std::abort();
        ::close(in);
        ::close(out);
    }
};

Fixture& fixture(int postings) {
    static std::map<int, std::unique_ptr<Fixture>> made;
    std::unique_ptr<Fixture>& f = made[postings];
    if (!f)
        f = std::make_unique<Fixture>(postings);
    return *f;
}

// The reading yardstick: the file read once in large pieces, every record's amount added up.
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

// The writing yardstick: the file's bytes written once to a new file beside it in 1 MiB pieces, then
// fsync; the new file is removed after the clock stops.
double writeOnceWithFsync(const Fixture& f) {
    const QByteArray target = QFile::encodeName(f.dataDir + QStringLiteral("yardstick.zelt"));
    std::vector<char> piece(size_t(1) << 20);
    const int in = ::open(QFile::encodeName(f.pristine).constData(), O_RDONLY | O_CLOEXEC);
    const auto t0 = Clock::now();
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0)
        std::abort();
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), piece.size());
        if (n <= 0)
            break;
        if (::write(out, piece.data(), size_t(n)) != n)
            std::abort();
    }
    if (::fsync(out) != 0)
        std::abort();
    ::close(out);
    const double taken = seconds(Clock::now() - t0);
    ::close(in);
    ::unlink(target.constData());
    return taken;
}

struct Run {
    double seconds = 0;
    long peakKiB = 0;
};

// The command with its output to /dev/null; its time and largest resident set.
Run runCli(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TARVEL_CLI));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TARVEL_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {-1, 0};
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return {-1, 0};
    const double taken = seconds(Clock::now() - t0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, 0};
    return {taken, usage.ru_maxrss};
}

enum class Limit { Read, Write };

struct Command {
    const char* name;
    std::vector<std::string> words; // after the command and before --data
    bool rewrites;                  // the journal is restored before every run
    Limit limit;
    bool reportPeriods; // --work and --report of the working year 2025; for closing --work alone
};

// The reports over the working year 2025 (December 2024 goes into the opening records); the sheet of its
// last quarter, the others of the whole year. Account 10 carries most postings (about 80,000 rows of a
// million in the statement), counterparty 1 a few thousand.
const std::vector<Command>& commands() {
    static const std::vector<Command> all{
        {"sheet", {"report", "sheet"}, false, Limit::Read, true},
        {"statement", {"report", "statement", "10"}, false, Limit::Read, true},
        {"turnover", {"report", "turnover", "10"}, false, Limit::Read, true},
        {"card", {"report", "card", "1"}, false, Limit::Read, true},
        {"corr", {"report", "corr", "1", "10", "23"}, false, Limit::Read, true},
        {"purge", {"purge"}, true, Limit::Write, false},
        {"close", {"close"}, true, Limit::Write, true},
    };
    return all;
}

std::vector<std::string> argumentsOf(const Command& c, const Fixture& f) {
    std::vector<std::string> args = c.words;
    args.push_back("--data");
    args.push_back(QFile::encodeName(f.dataDir).toStdString());
    if (c.reportPeriods) {
        for (const char* a : {"--work", "01.01.25", "31.12.25"})
            args.push_back(a);
        if (c.words.front() == "report") {
            args.push_back("--report");
            args.push_back(c.words.at(1) == "sheet" ? "01.10.25" : "01.01.25");
            args.push_back("31.12.25");
        }
    }
    return args;
}

struct Figures {
    double ratio = 0, peakOverFile = 0, processMs = 0;
};
std::map<std::string, Figures> g_figures; // by "<command>/<postings>"

void BM_Cli(benchmark::State& state, const Command* command) {
    const int postings = int(state.range(0));
    Fixture& f = fixture(postings);
    double bestLimit = 1e30, bestProcess = 1e30;
    long peak = 0;
    const std::vector<std::string> args = argumentsOf(*command, f);
    for (auto _ : state) {
        state.PauseTiming();
        if (command->rewrites)
            f.restore();
        state.ResumeTiming();
        const double limit = command->limit == Limit::Read
                                 ? [&] {
                                       const auto t0 = Clock::now();
                                       benchmark::DoNotOptimize(readAndSum(f.journal));
                                       return seconds(Clock::now() - t0);
                                   }()
                                 : writeOnceWithFsync(f);
        const Run run = runCli(args);
        if (run.seconds < 0) {
            state.SkipWithError("tarvel-cli failed");
            break;
        }
        bestLimit = std::min(bestLimit, limit);
        bestProcess = std::min(bestProcess, run.seconds);
        peak = std::max(peak, run.peakKiB);
    }
    if (command->rewrites)
        f.restore();
    const Figures fig{bestProcess / bestLimit, double(peak) * 1024 / double(f.size), bestProcess * 1000};
    g_figures[std::string(command->name) + "/" + std::to_string(postings)] = fig;
    state.counters["limit_ms"] = bestLimit * 1000;
    state.counters["process_ms"] = fig.processMs;
    state.counters["ratio"] = fig.ratio;
    state.counters["peak_over_file"] = fig.peakOverFile;
    std::printf("tarvel-cli %s, %d postings / %s: %.2f (%.1f ms against %.1f ms), peak %.2f of the file's %lld MB\n",
                command->name, postings,
                command->limit == Limit::Read ? "one read and sum" : "writing the file once with fsync", fig.ratio,
                fig.processMs, bestLimit * 1000, fig.peakOverFile, f.size >> 20);
}

std::vector<int> postingCounts() {
    const char* set = std::getenv("TARVEL_BENCH_POSTINGS");
    const std::string text = set && *set ? set : "1000000,10000000";
    std::vector<int> counts;
    size_t from = 0;
    while (from < text.size()) {
        const size_t comma = std::min(text.find(',', from), text.size());
        counts.push_back(std::stoi(text.substr(from, comma - from)));
        from = comma + 1;
    }
    return counts;
}

// The ratios of the table the goals are written in.
void printTable(const std::vector<int>& counts) {
    const auto at = [](const std::string& name, int n) -> const Figures* {
        const auto it = g_figures.find(name + "/" + std::to_string(n));
        return it == g_figures.end() ? nullptr : &it->second;
    };
    std::printf("\n%-42s", "measure");
    for (int n : counts)
        std::printf("%14d", n);
    std::printf("   goal\n");
    const auto line = [&](const char* label, const char* goal, auto value) {
        std::printf("%-42s", label);
        for (int n : counts) {
            const double v = value(n);
            if (v > 0)
                std::printf("%14.2f", v);
            else
                std::printf("%14s", "-");
        }
        std::printf("   %s\n", goal);
    };
    const auto ratio = [&](const char* name) {
        return [=](int n) {
            const Figures* f = at(name, n);
            return f ? f->ratio : 0.0;
        };
    };
    line("sheet / one read and sum", "<= 2", ratio("sheet"));
    line("statement of 10 / one read and sum", "<= 6", ratio("statement"));
    line("turnover by account / one read and sum", "<= 3", ratio("turnover"));
    line("counterparty card / one read and sum", "<= 3", ratio("card"));
    line("correspondence / one read and sum", "<= 3", ratio("corr"));
    line("purge / writing once with fsync", "<= 2", ratio("purge"));
    line("closing / writing once with fsync", "<= 2", ratio("close"));
    for (const Command& c : commands()) {
        const std::string label = std::string("peak memory of ") + c.name + " / the file";
        line(label.c_str(), c.limit == Limit::Write ? "<= 0.3 (purge)" : "<= 1.0", [&](int n) {
            const Figures* f = at(c.name, n);
            return f ? f->peakOverFile : 0.0;
        });
    }
    if (counts.size() >= 2) {
        const int small = counts.front(), large = counts.back();
        for (const char* name : {"sheet", "statement"}) {
            const Figures* a = at(name, small);
            const Figures* b = at(name, large);
            if (a && b)
                std::printf("%s of %d / of %d: %.2f (at most %.1f for a tenfold file)\n", name, large, small,
                            b->processMs / a->processMs, 10.5 * double(large) / (10.0 * small));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<int> counts = postingCounts();
    for (int n : counts)
        for (const Command& c : commands())
            benchmark::RegisterBenchmark((std::string("BM_Cli/") + c.name).c_str(), BM_Cli, &c)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(n > 2'000'000 ? 3 : 7);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable(counts);
    return 0;
}
