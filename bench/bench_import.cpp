// The whole `tarvel-cli import` process of 100,000 rows against writing their records once, under one
// lock with one sync, as the import itself writes them. Both are timed in turn in every iteration, so that a
// busy machine slows both alike; the ratio is taken between the fastest of each.
#include "NoDialogs.h"

#include "ledger/ReferenceLists.h"
#include "ledger/Types.h"
#include "ledger/Work.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Prepares one data directory with a chart, a counterparty list and a CSV file, then reaches a
// journal of the same length in two ways: AppendRecords called in this process, and a spawned
// command-line import. The fixture is built once and shared by the iterations; the journal is the
// part removed before each of the two measurements. The import's time includes starting the child
// process and waiting for its exit, which the direct write does not have.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The command with its output to /dev/null; true when it exits with 0.
bool runQuietly(const char* const* argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so anything but 0 means no
    // child was started and there is nothing to wait for. Standard error is not redirected, so the
    // child's messages there stay visible.
    const int spawned = posix_spawn(&pid, TARVEL_CLI, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    // The exit code is meaningful only after a normal exit, so a child ended by a signal counts as
    // a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// 100,000 postings of a year as a teacher might prepare them: every row of the chart's accounts, some with
// counterparties, amounts typed with kopecks and group blanks.
struct ImportFixture {
    static constexpr int kRows = 100000;
    QTemporaryDir dir;
    QString dataDir;
    QString journal;
    QString file;
    std::vector<TJournalRecord> records;

    ImportFixture() {
        dataDir = dir.path() + QStringLiteral("/Data/");
        QDir().mkpath(dataDir);
        journal = dataDir + tarvel::kJournalFileName;
        // The chart has to name the same five accounts that the rows below draw on.
        tarvel::SavePlanCount({QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетный счет"),
                               QStringLiteral("60 = Поставщики"), QStringLiteral("62 = Покупатели"),
                               QStringLiteral("90 = Продажи")},
                              dataDir + tarvel::kPlanCountFileName);
        tarvel::SaveAnalitPlan({QStringLiteral("1 = Ромашка"), QStringLiteral("2 = Береза")},
                               dataDir + tarvel::kAnalitPlanFileName);
        file = dir.path() + QStringLiteral("/postings.csv");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray text = "date,doc,debet,analit-debet,credit,analit-credit,sum,comment\n";
        const char* accounts[] = {"50", "51", "60", "62", "90"};
        for (int i = 0; i < kRows; ++i) {
            // 2026 has 365 days, so the remainder stays within the year; row 365 is 1 January
            // again, and the dates are therefore not ascending through the file.
            const QDate day = QDate(2026, 1, 1).addDays(i % 365);
            // Row 3 is dated 04.01.26 with debit 62, counterparty 1, credit 50 and the amount "4
            // 103,13". The amount is quoted because its decimal comma is also the column
            // separator. Starting from 100 and 10 keeps three digits after the blank and two
            // kopeck digits without padding. Debit and credit are two places apart in a list of
            // five, so they never coincide.
            text += day.toString(QStringLiteral("dd.MM.yy")).toLatin1() + ',' + QByteArray::number(i) + ',' +
                    accounts[i % 5] + ',' + (i % 5 == 3 ? "1" : "") + ',' + accounts[(i + 2) % 5] + ",," + '"' +
                    QByteArray::number(1 + i % 9) + ' ' + QByteArray::number(100 + i % 900) + ',' +
                    QByteArray::number(10 + i % 90) + "\",оплата по счету " + QByteArray::number(i) + '\n';
        }
        // QFile buffers its writes, so the flush brings out an error that would otherwise pass
        // unnoticed when the file is closed.
        if (out.write(text) != text.size() || !out.flush())
            std::abort();
        // The yardstick needs the same number of records as the CSV has rows, not the same
        // contents.
        records.assign(kRows, TJournalRecord::zero());
        for (int i = 0; i < kRows; ++i) {
            records[size_t(i)].Debet = 50;
            records[size_t(i)].Credit = 51;
        }
    }
};

bool runImport(const ImportFixture& f) {
    // Both byte arrays are named locals because argv keeps pointers into them, which must stay
    // valid until the child has been spawned.
    const QByteArray dir = QFile::encodeName(f.dataDir);
    const QByteArray file = QFile::encodeName(f.file);
    const char* argv[] = {TARVEL_CLI, "import",  "--data",         dir.constData(),
                          "--user",   "Учитель", file.constData(), nullptr};
    return runQuietly(argv);
}

void BM_Import100kRowsAgainstWritingTheRecords(benchmark::State& state) {
    static ImportFixture f;
    double bestWrite = 1e30, bestImport = 1e30;
    for (auto _ : state) {
        // Both measurements start without a journal file, and both removals fall outside the timed
        // spans.
        QFile::remove(f.journal);
        NoDialogs dialogs;
        const auto t0 = Clock::now();
        if (!tarvel::AppendRecords(f.journal, f.records.data(), qsizetype(f.records.size()), dialogs))
            state.SkipWithError("the records could not be written");
        const auto t1 = Clock::now();
        QFile::remove(f.journal);
        const auto t2 = Clock::now();
        if (!runImport(f))
            state.SkipWithError("tarvel-cli import failed");
        const auto t3 = Clock::now();
        // A zero exit code does not show that every row arrived; the size must be exactly 100,000
        // records.
        if (QFileInfo(f.journal).size() != qint64(ImportFixture::kRows) * qint64(sizeof(TJournalRecord)))
            state.SkipWithError("tarvel-cli import wrote another number of records");
        bestWrite = std::min(bestWrite, seconds(t1 - t0));
        bestImport = std::min(bestImport, seconds(t3 - t2));
    }
    // These figures come from the function's own clock readings; the time the library prints
    // covers both measurements and the removals together.
    state.counters["write_ms"] = bestWrite * 1000;
    state.counters["import_ms"] = bestImport * 1000;
    state.counters["ratio"] = bestImport / bestWrite;
    std::printf("tarvel-cli import of 100,000 rows / writing their records once: %.2f (%.1f ms against %.1f ms)\n",
                bestImport / bestWrite, bestImport * 1000, bestWrite * 1000);
}
BENCHMARK(BM_Import100kRowsAgainstWritingTheRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
