// Journal loading on a million-record journal: against a plain read of the file, its peak memory against
// the file's size, and the journal sort against std::sort of the same pointers.
#include "ledger/JournalList.h"
#include "ledger/Loading.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"
#include "NoDialogs.h"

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
#include <random>
#include <unistd.h>
#include <vector>

// Every operator new of the program is counted, so that a load's peak can be read off.
namespace {
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

void* counted(size_t size, size_t align = 0) {
    void* p = align ? std::aligned_alloc(align, (size + align - 1) / align * align) : std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const long long now = g_liveBytes += (long long)malloc_usable_size(p);
    long long peak = g_peakBytes.load();
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void uncounted(void* p) {
    if (!p)
        return;
    g_liveBytes -= (long long)malloc_usable_size(p);
    std::free(p);
}
} // namespace

void* operator new(size_t size) { return counted(size); }
void* operator new[](size_t size) { return counted(size); }
void* operator new(size_t size, std::align_val_t a) { return counted(size, size_t(a)); }
void* operator new[](size_t size, std::align_val_t a) { return counted(size, size_t(a)); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { uncounted(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1'000'000;
constexpr int kGroups = 150'000;

TDateTime workStart() { return tarvel::dateToDateTime(QDate(2025, 1, 1)); }
TDateTime workEnd() { return tarvel::dateToDateTime(QDate(2025, 12, 31)) + tarvel::kEndOfDay; }

// Four years of postings in the order they were made: the first three before the working period (two
// thirds of the file), now and then an edit of an older posting, one in fifty deleted.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;

    Fixture() {
        path = dir.filePath(QStringLiteral("Journal.zelt"));
        std::mt19937 random(20250101);
        struct Key {
            quint16 d, ad, c, ac;
        };
        std::vector<Key> keys(kGroups);
        for (Key& k : keys)
            k = {quint16(1 + random() % 999), quint16(random() % 400), quint16(1 + random() % 999),
                 quint16(random() % 400)};
        const double first = tarvel::dateToDateTime(QDate(2022, 1, 1));
        const double before = workStart() - first;
        TJournalRecord r = TJournalRecord::zero();
        r.Comment.setText(QStringLiteral("Оплата поставщику по счету"));
        r.User.setText(QStringLiteral("Иванов"));
        std::vector<TJournalRecord> chunk;
        chunk.reserve(65536);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        for (int i = 0; i < kRecords; ++i) {
            // Two thirds spread over the years before, the last third over the working year.
            const double t = i < kRecords / 3 * 2 ? first + before * i / (kRecords / 3 * 2)
                                                  : workStart() + 365.0 * (i - kRecords / 3 * 2) / (kRecords / 3 + 1);
            r.Data = (random() % 100 == 0) ? t - double(random() % 60) : t;
            const Key& k = keys[random() % keys.size()];
            r.Debet = k.d;
            r.AnalitDebet = k.ad;
            r.Credit = k.c;
            r.AnalitCredit = k.ac;
            r.setSum(Real48::fromDouble(double(random() % 1000000) / 100.0 - 2000.0));
            r.NumDoc.setBytes(QByteArray::number(i));
            r.ID.setBytes(QByteArray("{00000000-0000-0000-0000-") + QByteArray::number(i).rightJustified(12, '0') +
                          '}');
            r.IfDel = random() % 50 == 0 ? 1 : 0;
            chunk.push_back(r);
            if (chunk.size() == chunk.capacity() || i == kRecords - 1) {
                f.write(reinterpret_cast<const char*>(chunk.data()), qint64(chunk.size() * sizeof(TJournalRecord)));
                chunk.clear();
            }
        }
        f.close();
        size = QFile(path).size();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The yardstick: the same file read once, every record decoded into a vector.
size_t readAndDecode(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    std::vector<TJournalRecord> records;
    records.reserve(size_t(fixture().size / kRecordSize));
    tarvel::RecordReader reader(fd);
    while (const TJournalRecord* r = reader.next())
        records.push_back(*r);
    ::close(fd);
    benchmark::DoNotOptimize(records.data());
    return records.size();
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_LoadJournalAgainstPlainRead(benchmark::State& state) {
    Fixture& f = fixture();
    NoDialogs dialogs;
    double loadTime = 0, readTime = 0;
    int loaded = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(readAndDecode(f.path));
        const auto t1 = Clock::now();
        TJournalList list;
        if (tarvel::LoadJournal(list, f.path, workStart(), workEnd(), tarvel::LoadMode::Live, dialogs) !=
            tarvel::LoadResult::Loaded)
            state.SkipWithError("load failed");
        const auto t2 = Clock::now();
        loaded = list.count();
        readTime += seconds(t1 - t0);
        loadTime += seconds(t2 - t1);
    }
    state.counters["read_ms"] = readTime * 1000 / double(state.iterations());
    state.counters["load_ms"] = loadTime * 1000 / double(state.iterations());
    state.counters["ratio"] = loadTime / readTime;
    state.counters["list"] = loaded;
    std::printf("LoadJournal / read and decode: %.2f (at most 2)\n", loadTime / readTime);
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
        g_peakBytes = before;
        tarvel::LoadJournal(list, f.path, 0.0, workEnd(), tarvel::LoadMode::All, dialogs);
        held = g_liveBytes.load() - before;
        ratio = double(g_peakBytes.load() - before) / double(f.size);
        if (list.count() != kRecords)
            state.SkipWithError("not every record was loaded");
    }
    state.counters["peak_over_file"] = ratio;
    state.counters["held_over_file"] = double(held) / double(f.size);
    std::printf("LoadJournal peak memory / file size: %.3f (at most 1.5)\n", ratio);
}
BENCHMARK(BM_LoadJournalPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The list as a load leaves it: opening records first, then the postings, mostly ascending.
void BM_SortJournalAgainstStdSort(benchmark::State& state) {
    std::mt19937 random(7);
    TJournalList list;
    list.reserve(kRecords);
    const int openings = kGroups;
    TJournalRecord r = TJournalRecord::zero();
    for (int i = 0; i < kRecords; ++i) {
        if (i < openings) {
            r.Data = workStart() - 1;
        } else {
            const double t = workStart() + 365.0 * (i - openings) / (kRecords - openings);
            r.Data = random() % 100 == 0 ? t - double(random() % 30) : t;
        }
        list.append(r);
    }
    const std::vector<TJournalRecord*> journalOrder = list.items();
    double ours = 0, library = 0;
    for (auto _ : state) {
        list.items() = journalOrder;
        const auto t0 = Clock::now();
        tarvel::SortJournal(list);
        const auto t1 = Clock::now();
        std::vector<TJournalRecord*> plain = journalOrder;
        const auto t2 = Clock::now();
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
