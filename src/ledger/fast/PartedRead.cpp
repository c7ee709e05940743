#include "ledger/fast/PartedRead.h"

#include "ledger/fast/PlainPath.h"

#include <algorithm>
#include <atomic>

namespace tarvel {

namespace {

// Below this many records a part is read sooner by the thread that has the rest than by one of its own.
constexpr qint64 kLeastPart = qint64(1) << 16;
constexpr qint64 kMostParts = 4;

std::atomic<int> g_parts{0};

} // namespace

qint64 loadParts(qint64 records) {
    if (kPlainPath || records < 2)
        return 1;
    if (const int set = g_parts.load(std::memory_order_relaxed); set > 0)
        return std::min<qint64>(set, records);
    const qint64 threads = std::max<qint64>(1, std::thread::hardware_concurrency());
    return std::max<qint64>(1, std::min({kMostParts, threads, records / kLeastPart}));
}

void setLoadParts(int parts) {
    g_parts.store(std::max(parts, 0), std::memory_order_relaxed);
}

} // namespace tarvel
