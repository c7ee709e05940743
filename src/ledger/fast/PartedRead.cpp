/*
 * Settles how many parts a load reads in, a count from setLoadParts going before the machine's.
 */
#include "ledger/fast/PartedRead.h"

#include "ledger/fast/PlainPath.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace tarvel {

namespace {

std::atomic<int> g_parts{0};

} // namespace

qint64 loadParts(qint64 records, qint64 leastPart, qint64 mostParts) {
    if (kPlainPath || records < 2)
        return 1;
    if (const int set = g_parts.load(std::memory_order_relaxed); set > 0)
        return std::min<qint64>(set, records);
    const qint64 threads = std::max<qint64>(1, std::thread::hardware_concurrency());
    // 200000 records with the defaults on eight threads give min(4, 8, 3) = 3; below 65536 the
    // quotient is 0, raised to 1.
    return std::max<qint64>(1, std::min({mostParts, threads, records / leastPart}));
}

void setLoadParts(int parts) {
    g_parts.store(std::max(parts, 0), std::memory_order_relaxed);
}

} // namespace tarvel
