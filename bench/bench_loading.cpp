// Journal loading on a million-record journal: against a plain read of the file, its peak memory against
// the file's size, and the journal sort against std::sort of the same pointers.
#include "NoDialogs.h"
#include "OfficeJournal.h"
#include "ledger/JournalList.h"
#include "ledger/Loading.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Every operator new of the program is counted, so that a load's peak can be read off.
namespace {
// Bytes in blocks now live, and the highest that figure has reached. They are atomic because
// operator new may be called from several threads at once.
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

void* counted(size_t size, size_t align = 0) {
    // An align of 0 means malloc's ordinary alignment. Otherwise the size is rounded up to a
    // multiple of the alignment for aligned_alloc: 100 bytes at 64 become 128. A request for 0
    // bytes takes 1, since malloc(0) may return null, which would be mistaken for running out of
    // memory.
    void* p = align ? std::aligned_alloc(align, (size + align - 1) / align * align) : std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    // The block's usable size is counted, not the size asked for, because a plain delete knows
    // only the pointer. Measuring the same way on both sides lets the total return to where it was
    // once a block is freed.
    const long long now = g_liveBytes += (long long)malloc_usable_size(p);
    long long peak = g_peakBytes.load();
    // A failed exchange reloads peak, so the loop ends either when this thread has stored its
    // figure or when another has recorded one at least as high.
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void uncounted(void* p) {
    if (!p)
        return;
    // The size must be read before the free, as the block cannot be queried afterwards. The same
    // free serves blocks from malloc and from aligned_alloc.
    g_liveBytes -= (long long)malloc_usable_size(p);
    std::free(p);
}
} // namespace

// These replacements act on the whole program. Memory taken straight from malloc or mmap bypasses
// them and is not counted. The nothrow forms need no replacement, because the library's defaults
// call these.
void* operator new(size_t size) {
    return counted(size);
}
void* operator new[](size_t size) {
    return counted(size);
}
void* operator new(size_t size, std::align_val_t a) {
    return counted(size, size_t(a));
}
void* operator new[](size_t size, std::align_val_t a) {
    return counted(size, size_t(a));
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
// The sized forms ignore the size they are given, so that the amount subtracted is the one counted
// added.
void operator delete(void* p, size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, size_t) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    uncounted(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    uncounted(p);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOpenings = 75'000;

TDateTime workStart() {
    return tarvel::dateToDateTime(QDate(2025, 1, 1));
}
TDateTime workEnd() {
    // The end of the day is added because postings carry a time of day; midnight alone would leave
    // out those entered on 31 December.
    return tarvel::dateToDateTime(QDate(2025, 12, 31)) + tarvel::kEndOfDay;
}

// An office's journal of a million postings: December 2024 before the working year 2025, documents
// entered late now and then, one in fifty postings deleted.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;

    Fixture() {
        path = dir.filePath(QStringLiteral("Journal.zelt"));
        size = bench::writeOfficeJournal(path, shape);
    }

    // Although declared last, this is initialised before the constructor body runs, which already
    // needs it to write the file.
    const bench::OfficeJournal shape;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The yardstick: the same file read once, every record decoded into a vector.
size_t readAndDecode(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    std::vector<TJournalRecord> records;
    // Room for the whole file is reserved up front, so that the yardstick does not pay for growing
    // the vector and copying its records again.
    records.reserve(size_t(fixture().size / kRecordSize));
    tarvel::RecordReader reader(fd);
    while (const TJournalRecord* r = reader.next())
        records.push_back(*r);
    ::close(fd);
    benchmark::DoNotOptimize(records.data());
    return records.size();
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs f in a child process of its own and returns the time from the fork to the child's end: as a
// program would, f starts with no memory of the benchmark's freed buffers and pays for fresh pages, and
// so does the yardstick run the same way.
template <class F> double inProcess(F f) {
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        std::abort();
    if (pid == 0)
        ::_exit(f() ? 0 : 1);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return seconds(Clock::now() - t0);
}

void BM_LoadJournalAgainstPlainRead(benchmark::State& state) {
    Fixture& f = fixture();
    double bestLoad = 1e30, bestRead = 1e30;
    for (auto _ : state) {
        const double read = inProcess([&] { return readAndDecode(f.path) > 0; });
        const double load = inProcess([&] {
            NoDialogs dialogs;
            TJournalList list;
            return tarvel::LoadJournal(list, f.path, workStart(), workEnd(), tarvel::LoadMode::Live, dialogs) ==
                       tarvel::LoadResult::Loaded &&
                   list.count() > 0;
        });
        if (read < 0 || load < 0) {
            state.SkipWithError("load failed");
            break;
        }
        bestRead = std::min(bestRead, read);
        bestLoad = std::min(bestLoad, load);
    }
    state.counters["read_ms"] = bestRead * 1000;
    state.counters["load_ms"] = bestLoad * 1000;
    state.counters["ratio"] = bestLoad / bestRead;
    std::printf("LoadJournal / read and decode, each in a process of its own: %.2f (at most 2; %.1f ms against "
                "%.1f ms)\n",
                bestLoad / bestRead, bestLoad * 1000, bestRead * 1000);
}
BENCHMARK(BM_LoadJournalAgainstPlainRead)->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak memory of a load that keeps every record of the file, against the file's size.
void BM_LoadJournalPeakMemory(benchmark::State& state) {
    Fixture& f = fixture();
    NoDialogs dialogs;
    double ratio = 0;
    long long held = 0;
    for (auto _ : state) {
        TJournalList list;
        const long long before = g_liveBytes.load();
        // The peak is reset to the present level, so that neither the fixture nor earlier
        // benchmarks count. With 10 MB live before and a peak of 250 MB, a 200 MB file gives (250
        // - 10) / 200 = 1.2.
        g_peakBytes = before;
        tarvel::LoadJournal(list, f.path, 0.0, workEnd(), tarvel::LoadMode::All, dialogs);
        // Read while the list is still alive, this is what the loaded journal keeps; the peak also
        // includes whatever the load allocated and released on the way.
        held = g_liveBytes.load() - before;
        ratio = double(g_peakBytes.load() - before) / double(f.size);
        if (list.count() != f.shape.postings)
            state.SkipWithError("not every record was loaded");
    }
    state.counters["peak_over_file"] = ratio;
    state.counters["held_over_file"] = double(held) / double(f.size);
    std::printf("LoadJournal peak memory / file size: %.3f (at most 1.5)\n", ratio);
}
BENCHMARK(BM_LoadJournalPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// An office's postings in the order they were entered, after a block of opening records that all
// bear the same date.
void BM_SortJournalAgainstStdSort(benchmark::State& state) {
    const bench::OfficeJournal shape;
    TJournalList list;
    // An upper limit of 1,075,000 records; fewer are appended, as the postings dated before the
    // working year are dropped below.
    list.reserve(kOpenings + shape.postings);
    TJournalRecord opening = TJournalRecord::zero();
    // Midnight of 31 December 2024, earlier than every posting kept below, so the block already
    // stands where sorting by date puts it.
    opening.Data = workStart() - 1;
    for (int i = 0; i < kOpenings; ++i)
        list.append(opening);
    bench::generateOfficeJournal(shape, [&](const TJournalRecord& r) {
        // The test is on the document's date, not the day of entry: a posting entered on 3 January
        // for a document ten days older is dated 24 December and left out.
        if (r.Data >= workStart())
            list.append(r);
    });
    const std::vector<TJournalRecord*> journalOrder = list.items();
    double ours = 0, library = 0;
    for (auto _ : state) {
        // The unsorted order is put back before each run; otherwise every iteration after the
        // first would time the sorting of a sorted list.
        list.items() = journalOrder;
        const auto t0 = Clock::now();
        tarvel::SortJournal(list);
        const auto t1 = Clock::now();
        // The copy is made between the two timed stretches, so std::sort is charged for sorting
        // alone, just as restoring the order above is not charged to SortJournal.
        std::vector<TJournalRecord*> plain = journalOrder;
        const auto t2 = Clock::now();
        // Only dates are compared and std::sort is not stable, so records with equal dates may
        // come out in any order. The result serves as a measure of time, not as a reference order.
        std::sort(plain.begin(), plain.end(),
                  [](const TJournalRecord* a, const TJournalRecord* b) { return a->Data < b->Data; });
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(plain.data());
        ours += seconds(t1 - t0);
        library += seconds(t3 - t2);
    }
    state.counters["sortjournal_ms"] = ours * 1000 / double(state.iterations());
    state.counters["stdsort_ms"] = library * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / library;
    std::printf("SortJournal / std::sort: %.2f (at most 3)\n", ours / library);
}
BENCHMARK(BM_SortJournalAgainstStdSort)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
