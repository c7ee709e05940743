#include "ledger/fast/JournalOrder.h"

#include "ledger/fast/HugePages.h"
#include "ledger/fast/PartedRead.h"
#include "ledger/fast/PlainPath.h"
#include "ledger/fast/Threads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <numeric>
#include <utility>

namespace tarvel {

namespace {

struct Dated {
    double date;
    std::uint32_t index;
};

// An order-keeping map of dates onto unsigned integers; negative dates, before 1900, come reversed.
std::uint64_t dateKey(double date) {
    const auto bits = std::bit_cast<std::uint64_t>(date);
    return bits >> 63 ? ~bits : bits | std::uint64_t(1) << 63;
}

// By date, equal dates in no particular order: a radix sort, least significant byte first. The bytes
// in which all dates agree are skipped, about half of them for the dates of a few years. `scratch` has
// room for as many.
void sortByDate(Dated* items, size_t n, Dated* scratch) {
    if (n < 2)
        return;
    std::array<std::array<size_t, 256>, 8> counts{};
    for (size_t i = 0; i < n; ++i) {
        const std::uint64_t key = dateKey(items[i].date);
        for (int b = 0; b < 8; ++b)
            ++counts[size_t(b)][(key >> (8 * b)) & 0xFF];
    }
    Dated* from = items;
    Dated* to = scratch;
    for (int b = 0; b < 8; ++b) {
        std::array<size_t, 256>& place = counts[size_t(b)];
        if (place[(dateKey(from[0].date) >> (8 * b)) & 0xFF] == n)
            continue;
        size_t sum = 0;
        for (size_t& c : place)
            sum += std::exchange(c, sum);
        for (size_t i = 0; i < n; ++i)
            to[place[(dateKey(from[i].date) >> (8 * b)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != items)
        std::copy(from, from + n, items);
}

// Any order by date of the n records whose dates and indices `date` and `at` give, equal dates in no
// particular order, into `out`. The records that break the ascent are taken aside, sorted on their own
// and merged back from the end: a stretch of the journal as it was entered is nearly in date order, a
// document entered late here and there (what the quicksort's swaps leave in a range is often less so).
// `aside` has room for n.
void anyDateOrder(const double* date, const std::uint32_t* at, size_t n, Dated* out, Dated* aside) {
    size_t kept = 0, asides = 0;
    for (size_t i = 0; i < n; ++i) {
        const Dated d{date[i], at[i]};
        if (kept == 0 || !(d.date < out[kept - 1].date)) {
            out[kept++] = d;
        } else if (kept == 1 || !(d.date < out[kept - 2].date)) {
            // One record dated ahead of its neighbours must not send all that follow it aside.
            aside[asides++] = out[kept - 1];
            out[kept - 1] = d;
        } else {
            aside[asides++] = d;
        }
    }
    size_t a = kept, b = asides, place = n;
    // The places the merge fills last hold the sort's intermediate steps.
    sortByDate(aside, asides, out + a);
    while (b > 0) {
        if (a > 0 && aside[b - 1].date < out[a - 1].date)
            out[--place] = out[--a];
        else
            out[--place] = aside[--b];
    }
}

// The room of the records set aside, taken for integers by the sort below.
using Packed = std::uint64_t __attribute__((may_alias));

// Any order by date of the n <= 2^15 records whose dates and indices `date` and `at` give, equal dates in
// no particular order, into `out`, when every date lies in [low, high] and the span between them in
// `dateKey` units fits 49 bits; false otherwise. Each record goes as one integer, its key above the bounds'
// and then its place, so that the radix sort moves 8 bytes a record in passes of 11 bits, only over the
// key's bits. `scratch` has room for 2n integers.
bool packedDateOrder(const double* date, const std::uint32_t* at, size_t n, double low, double high, Dated* out,
                     Packed* scratch) {
    constexpr int kPlaceBits = 15, kDigit = 11;
    if (n > size_t(1) << kPlaceBits || !(low <= high))
        return false;
    const std::uint64_t base = dateKey(low);
    const int keyBits = std::bit_width(dateKey(high) - base);
    if (keyBits + kPlaceBits > 64)
        return false;
    const int passes = (keyBits + kDigit - 1) / kDigit;
    std::array<std::array<std::uint32_t, 1 << kDigit>, 5> counts{};
    Packed* from = scratch;
    Packed* to = scratch + n;
    for (size_t i = 0; i < n; ++i) {
        const std::uint64_t item = (dateKey(date[i]) - base) << kPlaceBits | i;
        from[i] = item;
        for (int p = 0; p < passes; ++p)
            ++counts[size_t(p)][(item >> (kPlaceBits + kDigit * p)) & ((1u << kDigit) - 1)];
    }
    for (int p = 0; p < passes; ++p) {
        std::uint32_t sum = 0;
        for (std::uint32_t& c : counts[size_t(p)])
            sum += std::exchange(c, sum);
        const int shift = kPlaceBits + kDigit * p;
        for (size_t i = 0; i < n; ++i)
            to[counts[size_t(p)][(from[i] >> shift) & ((1u << kDigit) - 1)]++] = from[i];
        std::swap(from, to);
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t place = from[i] & ((std::uint64_t(1) << kPlaceBits) - 1);
        out[i] = {date[place], at[place]};
    }
    return true;
}

// The program's quicksort of the dates and the records' indices, in place. A range is sorted on its own
// elements only, so the order in which the waiting ranges are taken, and the thread that takes each, do
// not change the result.
class Quicksort {
public:
    // With runs, the dates are gathered into `date` from where `placed` holds them, see JournalOrder.
    Quicksort(double* date, std::uint32_t* at, const std::vector<OrderRun>& runs, const double* placed, bool plain,
              qint64 threads)
        : m_date(date), m_at(at), m_runs(runs), m_placed(placed), m_ordered(!plain), m_threads(threads) {}

    // at[i] numbered from the runs (and the dates gathered) first, then both sorted. The threads first
    // number the records and look the dates over a stretch each, so that no thread waits while one does
    // it all.
    void run(ptrdiff_t n) {
        // Room for every range that can be handed over, made up front: nothing a helper thread does
        // below allocates but its own buffers, whose failure only costs the shortcut.
        m_handed.reserve(size_t(n / kHandedOver) + 1);
        m_n = n;
        m_looks.resize(size_t(m_threads));
        m_busy = 1; // the first task, until the first range is handed out
        // Every thread's sorted copy and records set aside, in one block of whole huge pages: small pages
        // cost a fault each, made and again at the end. Without it there is only no shortcut.
        if (m_ordered) {
            try {
                m_copies.resize(size_t(m_threads) * 2 * kLocal);
            } catch (const std::bad_alloc&) {
                m_copies = {};
            }
        }
        runTogether(size_t(m_threads), [&](size_t task) {
            lookOver();
            if (task == 0)
                handOutFirst(n);
            work(task);
        });
    }

private:
    struct Range {
        ptrdiff_t l, r;
        double lo, hi; // no date of the range lies outside: the left side of a split holds none after
                       // the pivot's, the right side none before
    };
    // A range of at most this many records is sorted with a copy of its own in date order beside it,
    // small enough to stay in the cache, from which the places whose result is known are filled in.
    static constexpr ptrdiff_t kLocal = ptrdiff_t(1) << 15;
    // Larger ranges left by a split go to the threads waiting for work.
    static constexpr ptrdiff_t kHandedOver = ptrdiff_t(1) << 14;

    // What a thread keeps for the ranges it finishes with a sorted copy.
    struct Local {
        Dated* copy = nullptr; // room for 2 * kLocal: the sorted copy, then the records set aside
        std::vector<std::uint64_t> shared;
    };

    static int compare(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

    // Once every stretch is looked over: the whole range, with the bounds of its dates.
    void handOutFirst(ptrdiff_t n) {
        std::unique_lock<std::mutex> held(m_lock);
        m_changed.wait(held, [&] { return m_looked == m_looks.size(); });
        // With a date that is not a number comparisons stop being an order: no shortcut then.
        Look all;
        for (const Look& l : m_looks) {
            all.notNumber = all.notNumber || l.notNumber;
            all.lowest = std::min(all.lowest, l.lowest);
            all.highest = std::max(all.highest, l.highest);
        }
        m_ordered = m_ordered && !all.notNumber;
        m_handed.push_back({0, n - 1, all.lowest, all.highest});
        --m_busy;
        m_changed.notify_all();
    }

    // What a stretch of the dates holds.
    struct Look {
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -std::numeric_limits<double>::infinity();
        bool notNumber = false;
    };

    // Numbers the records of the stretches not yet taken and looks their dates over.
    void lookOver() {
        for (;;) {
            const size_t s = m_nextLook++;
            if (s >= m_looks.size())
                return;
            const ptrdiff_t first = m_n * ptrdiff_t(s) / ptrdiff_t(m_looks.size());
            const ptrdiff_t end = m_n * ptrdiff_t(s + 1) / ptrdiff_t(m_looks.size());
            number(first, end);
            Look look;
            for (ptrdiff_t i = first; i < end; ++i) {
                const double d = m_date[i];
                look.notNumber |= d != d;
                look.lowest = d < look.lowest ? d : look.lowest;
                look.highest = d > look.highest ? d : look.highest;
            }
            const std::lock_guard<std::mutex> held(m_lock);
            m_looks[s] = look;
            if (++m_looked == m_looks.size())
                m_changed.notify_all();
        }
    }

    void number(ptrdiff_t first, ptrdiff_t end) {
        if (m_runs.empty()) {
            std::iota(m_at + first, m_at + end, std::uint32_t(first));
            return;
        }
        // The run holding `first`, then each run's part of the stretch.
        auto run = std::upper_bound(m_runs.begin(), m_runs.end(), size_t(first),
                                    [](size_t i, const OrderRun& r) { return i < r.first; });
        ptrdiff_t i = first;
        while (i < end) {
            const OrderRun& r = *(run - 1);
            const ptrdiff_t runEnd = run == m_runs.end() ? end : std::min(end, ptrdiff_t(run->first));
            const std::uint32_t at = std::uint32_t(r.at + size_t(i) - r.first);
            std::iota(m_at + i, m_at + runEnd, at);
            std::copy(m_placed + at, m_placed + at + (runEnd - i), m_date + i);
            i = runEnd;
            ++run;
        }
    }

    // Each thread takes handed-over ranges until none is left and no thread can hand over more.
    void work(size_t task) {
        Local local;
        if (!m_copies.empty())
            local.copy = m_copies.data() + task * 2 * kLocal;
        std::unique_lock<std::mutex> held(m_lock);
        for (;;) {
            m_changed.wait(held, [&] { return !m_handed.empty() || m_busy == 0; });
            if (m_handed.empty())
                break;
            const Range r = m_handed.back();
            m_handed.pop_back();
            ++m_busy;
            held.unlock();
            sortFrom(r, local);
            held.lock();
            --m_busy;
        }
        m_changed.notify_all();
    }

    // Sorts the range and what it splits into. A thread keeping both sides goes on with the smaller, which
    // bounds its stack; one side large enough is handed over (the smaller of two such).
    void sortFrom(Range first, Local& local) {
        std::array<Range, 64> waiting;
        size_t kept = 0;
        waiting[kept++] = first;
        while (kept > 0) {
            Range range = waiting[--kept];
            for (;;) {
                if (m_ordered && !(range.lo < range.hi) && range.r - range.l < 2 * kLocal && local.copy) {
                    finishOneDate(range.l, range.r, local.copy);
                    break;
                }
                if (m_ordered && range.r - range.l < kLocal && sortLocally(range, local))
                    break;
                ptrdiff_t I = range.l, J = range.r;
                // Between two equal bounds the range holds one date.
                const double P = partition(range.l, range.r, m_ordered && !(range.lo < range.hi), I, J);
                const bool left = range.l < J;
                const bool right = I < range.r;
                const Range leftSide{range.l, J, range.lo, P}, rightSide{I, range.r, P, range.hi};
                if (left && right) {
                    Range other = leftSide;
                    range = rightSide;
                    if (J - leftSide.l < rightSide.r - I)
                        std::swap(other, range);
                    if (m_threads > 1 && other.r - other.l >= kHandedOver) {
                        // When both sides are worth handing over, the smaller goes: the larger, on
                        // which the sort waits longest, stays on this thread, which is already running.
                        if (range.r - range.l >= kHandedOver)
                            std::swap(other, range);
                        const std::lock_guard<std::mutex> held(m_lock);
                        m_handed.push_back(other);
                        m_changed.notify_one();
                    } else {
                        waiting[kept++] = other;
                    }
                } else if (left) {
                    range = leftSide;
                } else if (right) {
                    range = rightSide;
                } else {
                    break;
                }
            }
        }
    }

    // One step of the quicksort on [L, R]: I and J where its scans stopped, and the pivot's date. When
    // the range's dates are known to be all equal (oneDate), it is reversed at once, as the partition
    // would: neither scan moves, the ends are swapped inwards, and it stops halfway.
    double partition(ptrdiff_t L, ptrdiff_t R, bool oneDate, ptrdiff_t& I, ptrdiff_t& J) {
        double* const date = m_date;
        std::uint32_t* const at = m_at;
        // The pivot record's date: swaps may move the record, its date stays what it was.
        const double P = date[(L + R) / 2];
        I = L;
        J = R;
        if (oneDate) {
            std::reverse(date + L, date + R + 1);
            std::reverse(at + L, at + R + 1);
            I = L + (R - L + 2) / 2;
            J = R - (R - L + 2) / 2;
            return P;
        }
        do {
            while (compare(date[I], P) < 0)
                ++I;
            while (compare(date[J], P) > 0)
                --J;
            if (I <= J) {
                std::swap(date[I], date[J]);
                std::swap(at[I], at[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        return P;
    }

    // What the quicksort leaves of [l, r] when all its dates are equal, at once: each step reverses a range,
    // as the partition does, and goes on with its first and its last n / 2 records, the middle one of an
    // odd range staying. `room` holds at least r - l + 1 records.
    void finishOneDate(ptrdiff_t l, ptrdiff_t r, Dated* room) {
        const ptrdiff_t n = r - l + 1;
        for (ptrdiff_t i = 0; i < n; ++i)
            room[i] = {m_date[l + i], m_at[l + i]};
        place(l, n, 0, 1, room);
    }

    // The n records that lie at room[from], room[from + step], … before their range [to, to + n) is
    // sorted, to their places.
    void place(ptrdiff_t to, ptrdiff_t n, ptrdiff_t from, ptrdiff_t step, const Dated* room) {
        // The reversal.
        from += step * (n - 1);
        step = -step;
        const auto put = [&](ptrdiff_t k) {
            const Dated& d = room[from + step * k];
            m_date[to + k] = d.date;
            m_at[to + k] = d.index;
        };
        if (n <= 3) { // the partition of at most three records leaves no range of two
            for (ptrdiff_t k = 0; k < n; ++k)
                put(k);
            return;
        }
        const ptrdiff_t half = n / 2, second = (n + 1) / 2;
        place(to, half, from, step, room);
        if (n % 2 != 0)
            put(half);
        place(to + second, half, from + step * second, step, room);
    }

    // The range with a copy of its records in date order. When no date occurs twice in it, any sort gives
    // the quicksort's result, the copy itself; otherwise the quicksort goes on within the range, and
    // every part of it that holds no shared date is filled in from the copy. False when the copy's
    // memory could not be had: the range is then partitioned as any other.
    bool sortLocally(Range range, Local& local) {
        const ptrdiff_t L = range.l, n = range.r - range.l + 1;
        if (n > kLocal || !local.copy)
            return false;
        try {
            local.shared.assign((size_t(n) + 63) / 64, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        Dated* const copy = local.copy;
        const Dated* const sorted = copy;
        if (!packedDateOrder(m_date + L, m_at + L, size_t(n), range.lo, range.hi, copy,
                             reinterpret_cast<Packed*>(copy + kLocal)))
            anyDateOrder(m_date + L, m_at + L, size_t(n), copy, copy + kLocal);
        // Bit i: the date at place L + i of the sorted order occurs more than once in the range.
        std::uint64_t* const shared = local.shared.data();
        bool anyShared = false;
        for (ptrdiff_t i = 1; i < n; ++i) {
            if (sorted[i].date == sorted[i - 1].date) {
                shared[size_t(i) / 64] |= std::uint64_t(1) << (i % 64);
                shared[size_t(i - 1) / 64] |= std::uint64_t(1) << ((i - 1) % 64);
                anyShared = true;
            }
        }
        const auto fill = [&](ptrdiff_t l, ptrdiff_t r) {
            for (ptrdiff_t i = l; i <= r; ++i) {
                m_at[i] = sorted[i - L].index;
                m_date[i] = sorted[i - L].date;
            }
        };
        if (!anyShared) {
            fill(L, range.r);
            return true;
        }
        // A part being sorted holds just the dates that any sort puts at its places, so whether one of
        // them is shared is read off the bits, without looking at the records themselves.
        const auto settled = [&](ptrdiff_t l, ptrdiff_t r) {
            const size_t first = size_t(l - L), last = size_t(r - L);
            const size_t a = first / 64, b = last / 64;
            const std::uint64_t head = ~std::uint64_t(0) << (first % 64);
            const std::uint64_t tail = ~std::uint64_t(0) >> (63 - last % 64);
            bool any = false;
            if (a == b) {
                any = (shared[a] & head & tail) != 0;
            } else {
                any = (shared[a] & head) != 0 || (shared[b] & tail) != 0;
                for (size_t w = a + 1; w < b && !any; ++w)
                    any = shared[w] != 0;
            }
            if (!any)
                fill(l, r);
            return !any;
        };
        std::array<Range, 64> waiting;
        size_t kept = 0;
        waiting[kept++] = range;
        while (kept > 0) {
            ptrdiff_t l = waiting[kept - 1].l, r = waiting[kept - 1].r;
            --kept;
            while (!settled(l, r)) {
                if (!(sorted[l - L].date < sorted[r - L].date)) {
                    finishOneDate(l, r, copy + kLocal); // that room is free once the copy is sorted
                    break;
                }
                ptrdiff_t I = l, J = r;
                partition(l, r, false, I, J);
                const bool left = l < J;
                const bool right = I < r;
                if (left && right) {
                    if (J - l < r - I) {
                        waiting[kept++] = {I, r};
                        r = J;
                    } else {
                        waiting[kept++] = {l, J};
                        l = I;
                    }
                } else if (left) {
                    r = J;
                } else if (right) {
                    l = I;
                } else {
                    break;
                }
            }
        }
        return true;
    }

    double* const m_date;
    std::uint32_t* const m_at;
    const std::vector<OrderRun>& m_runs;
    const double* const m_placed;
    bool m_ordered; // set before the first range is handed out
    const qint64 m_threads;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Range> m_handed;
    int m_busy = 0;
    HugeVector<Dated> m_copies; // see run
    ptrdiff_t m_n = 0;
    std::vector<Look> m_looks; // one per stretch
    std::atomic<size_t> m_nextLook{0};
    size_t m_looked = 0;
};

} // namespace

// The quicksort is carried out step by step, except where its result is known beforehand: a range none
// of whose dates occurs twice in it ends up holding exactly the records that any sort puts at those
// places, in date order, and a range of one date is put where its partitions, each a reversal, leave it. Only ranges
// with records of equal dates, whose order is the quicksort's own, are partitioned to the end. With a date that is not
// a number comparisons stop being an order, and everything is done step by step.
HugeVector<std::uint32_t> JournalOrder(HugeVector<double>& dates, const std::vector<OrderRun>& runs, size_t count) {
    const ptrdiff_t n = ptrdiff_t(runs.empty() ? dates.size() : count);
    HugeVector<std::uint32_t> order;
    order.resize(size_t(n)); // left uninitialised: numbered below
    HugeVector<double> gathered;
    if (!runs.empty())
        gathered.resize(size_t(n)); // left uninitialised: gathered below
    double* const date = runs.empty() ? dates.data() : gathered.data();
    if (n < 2) {
        if (n == 1) {
            order[0] = runs.empty() ? 0u : runs.front().at;
            date[0] = dates[order[0]];
        }
    } else {
        // The plain path takes no shortcut.
        Quicksort(date, order.data(), runs, runs.empty() ? nullptr : dates.data(), kPlainPath,
                  loadParts(n, qint64(1) << 16, 8))
            .run(n);
    }
    if (!runs.empty())
        dates = std::move(gathered);
    return order;
}

} // namespace tarvel
