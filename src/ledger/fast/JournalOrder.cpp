#include "ledger/fast/JournalOrder.h"

#include "ledger/fast/HugePages.h"
#include "ledger/fast/PartedRead.h"
#include "ledger/fast/PlainPath.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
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
void sortByDate(HugeVector<Dated>& items, Dated* scratch) {
    const size_t n = items.size();
    if (n < 2)
        return;
    std::array<std::array<size_t, 256>, 8> counts{};
    for (const Dated& d : items) {
        const std::uint64_t key = dateKey(d.date);
        for (int b = 0; b < 8; ++b)
            ++counts[size_t(b)][(key >> (8 * b)) & 0xFF];
    }
    Dated* from = items.data();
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
    if (from != items.data())
        std::copy(from, from + n, items.data());
}

// Any order by date of dates[first, end), equal dates in no particular order, into out[first, end),
// each with its index in `dates`. A journal is nearly in date order, a document entered late here and
// there, so the records that break the ascent are taken aside, sorted on their own and merged back from
// the end.
void dateOrderOf(const double* dates, size_t first, size_t end, Dated* out) {
    const size_t n = end - first;
    Dated* const sorted = out + first;
    size_t kept = 0;
    HugeVector<Dated> aside;
    aside.reserve(n / 4); // a guess, so that it rarely grows: late entries are a few in a hundred
    for (size_t i = first; i < end; ++i) {
        const Dated d{dates[i], std::uint32_t(i)};
        if (kept == 0 || !(d.date < sorted[kept - 1].date)) {
            sorted[kept++] = d;
        } else if (kept == 1 || !(d.date < sorted[kept - 2].date)) {
            // One record dated ahead of its neighbours must not send all that follow it aside.
            aside.push_back(sorted[kept - 1]);
            sorted[kept - 1] = d;
        } else {
            aside.push_back(d);
        }
    }
    size_t a = kept, b = aside.size(), at = n;
    // The places the merge fills last hold the sort's intermediate steps.
    sortByDate(aside, sorted + a);
    while (b > 0) {
        if (a > 0 && aside[b - 1].date < sorted[a - 1].date)
            sorted[--at] = sorted[--a];
        else
            sorted[--at] = aside[--b];
    }
}

HugeVector<Dated> anyDateOrder(const HugeVector<double>& dates) {
    HugeVector<Dated> sorted;
    sorted.resize(dates.size()); // left uninitialised: every element is written
    dateOrderOf(dates.data(), 0, dates.size(), sorted.data());
    return sorted;
}

// The same on `parts` threads: each orders a stretch of the dates, then each merges into its own part of
// the result the dates of all stretches that lie between two of the stretches' smallest dates. Empty
// when a thread could not have its memory.
HugeVector<Dated> anyDateOrderInParts(const HugeVector<double>& dates, qint64 parts) {
    const size_t n = dates.size();
    HugeVector<Dated> runs;
    runs.resize(n);
    std::atomic<bool> failed{false};
    forEachStretch(n, parts, [&](size_t first, size_t end) {
        try {
            dateOrderOf(dates.data(), first, end, runs.data());
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    });
    if (failed)
        return {};
    const auto bound = [&](qint64 i) { return size_t(qint64(n) * i / parts); };
    // Section t holds the dates from splitter t (inclusive) to splitter t + 1; the first from the lowest.
    std::vector<double> splitters;
    for (qint64 p = 1; p < parts; ++p)
        splitters.push_back(runs[bound(p)].date);
    std::sort(splitters.begin(), splitters.end());
    const auto start = [&](qint64 run, size_t section) {
        const Dated* b = runs.data() + bound(run);
        const Dated* e = runs.data() + bound(run + 1);
        if (section == 0)
            return size_t(b - runs.data());
        if (section > splitters.size())
            return size_t(e - runs.data());
        const double v = splitters[section - 1];
        return size_t(std::lower_bound(b, e, v, [](const Dated& d, double x) { return d.date < x; }) - runs.data());
    };
    HugeVector<Dated> sorted;
    sorted.resize(n);
    forEachStretch(size_t(parts), parts, [&](size_t firstSection, size_t endSection) {
        for (size_t t = firstSection; t < endSection; ++t) {
            std::array<size_t, 8> at{}, to{};
            size_t out = 0;
            for (qint64 r = 0; r < parts; ++r) {
                at[size_t(r)] = start(r, t);
                to[size_t(r)] = start(r, t + 1);
                out += at[size_t(r)] - bound(r);
            }
            // Within a section most dates come from one stretch in long streaks: the stretch with the
            // smallest next date hands over all of its dates up to the next smallest of the others at once.
            for (;;) {
                qint64 best = -1;
                for (qint64 r = 0; r < parts; ++r)
                    if (at[size_t(r)] < to[size_t(r)] &&
                        (best < 0 || runs[at[size_t(r)]].date < runs[at[size_t(best)]].date))
                        best = r;
                if (best < 0)
                    break;
                bool bounded = false;
                double next = 0;
                for (qint64 r = 0; r < parts; ++r)
                    if (r != best && at[size_t(r)] < to[size_t(r)] && (!bounded || runs[at[size_t(r)]].date < next)) {
                        next = runs[at[size_t(r)]].date;
                        bounded = true;
                    }
                size_t& from = at[size_t(best)];
                const size_t until = to[size_t(best)];
                if (!bounded) {
                    out =
                        size_t(std::copy(runs.data() + from, runs.data() + until, sorted.data() + out) - sorted.data());
                    from = until;
                    continue;
                }
                do
                    sorted[out++] = runs[from++];
                while (from < until && !(next < runs[from].date));
            }
        }
    });
    return sorted;
}

} // namespace

// The quicksort is carried out step by step, except where its result is known beforehand: a range
// none of whose dates occurs twice in the whole list ends up holding exactly the records that any
// sort puts at those places, in date order. Only ranges with records of equal dates, whose order is
// the quicksort's own, are partitioned to the end. With a date that is not a number comparisons stop
// being an order, and everything is done step by step.
HugeVector<std::uint32_t> JournalOrder(HugeVector<double>& dates, bool inParts) {
    const ptrdiff_t n = ptrdiff_t(dates.size());
    HugeVector<std::uint32_t> order;
    order.reserve(size_t(n));
    order.resize(size_t(n));
    std::iota(order.begin(), order.end(), 0u);
    if (n < 2)
        return order;

    // The plain path takes no shortcut.
    const bool ordered =
        !kPlainPath && std::none_of(dates.begin(), dates.end(), [](double d) { return std::isnan(d); });
    HugeVector<Dated> sorted;
    // Bit i: the date at place i of the sorted order occurs more than once. A range being sorted holds
    // just the dates that any sort puts at its places, so whether one of them is shared is read off
    // these bits, without looking at the records themselves.
    std::vector<std::uint64_t> shared;
    bool anyShared = !ordered;
    if (ordered) {
        // On several threads when the caller can spare a second sorted copy's memory, and the dates are
        // so many that the threads gain more than making that copy costs (each stretch a quarter of a
        // million dates and more: a million, the size of a year's journal, gains a twentieth).
        const qint64 parts = inParts ? std::min<qint64>(loadParts(n, qint64(1) << 18), 8) : 1;
        if (parts > 1)
            sorted = anyDateOrderInParts(dates, parts);
        if (sorted.size() != size_t(n))
            sorted = anyDateOrder(dates);
        shared.assign((size_t(n) + 63) / 64, 0);
        for (size_t i = 1; i < size_t(n); ++i) {
            if (sorted[i].date == sorted[i - 1].date) {
                shared[i / 64] |= std::uint64_t(1) << (i % 64);
                shared[(i - 1) / 64] |= std::uint64_t(1) << ((i - 1) % 64);
                anyShared = true;
            }
        }
        if (!anyShared) {
            for (size_t i = 0; i < size_t(n); ++i) {
                order[i] = sorted[i].index;
                dates[i] = sorted[i].date;
            }
            return order;
        }
    }
    const auto anySharedIn = [&](size_t first, size_t last) {
        const size_t a = first / 64, b = last / 64;
        const std::uint64_t head = ~std::uint64_t(0) << (first % 64);
        const std::uint64_t tail = ~std::uint64_t(0) >> (63 - last % 64);
        if (a == b)
            return (shared[a] & head & tail) != 0;
        if ((shared[a] & head) != 0 || (shared[b] & tail) != 0)
            return true;
        for (size_t w = a + 1; w < b; ++w)
            if (shared[w] != 0)
                return true;
        return false;
    };

    double* date = dates.data();
    std::uint32_t* at = order.data();
    const auto settled = [&](ptrdiff_t L, ptrdiff_t R) {
        if (!ordered || anySharedIn(size_t(L), size_t(R)))
            return false;
        for (ptrdiff_t i = L; i <= R; ++i) {
            at[i] = sorted[size_t(i)].index;
            date[i] = sorted[size_t(i)].date;
        }
        return true;
    };
    const auto compare = [](double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); };

    // Ranges still to sort. A range is sorted on its own elements only, so the order in which the
    // waiting ranges are taken, and the thread that takes each, do not change the result; a thread goes
    // on with the smaller side of a split, which bounds its stack, and hands a large other side to the
    // threads waiting for work.
    struct Range {
        ptrdiff_t l, r;
    };
    const qint64 threads = loadParts(n);
    constexpr ptrdiff_t kHandedOver = ptrdiff_t(1) << 14;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Range> handed{{0, n - 1}};
    int busy = 0;
    // Nothing below allocates, so nothing throws on a helper thread: every range a thread keeps is at
    // most half the one it split, which bounds its stack by the bits of a size, and room for every range
    // that can be handed over is made up front.
    handed.reserve(size_t(n / kHandedOver) + 1);
    const auto sortFrom = [&](Range first) {
        std::array<Range, 64> waiting;
        size_t kept = 0;
        waiting[kept++] = first;
        while (kept > 0) {
            ptrdiff_t L = waiting[kept - 1].l;
            ptrdiff_t R = waiting[kept - 1].r;
            --kept;
            while (!settled(L, R)) {
                ptrdiff_t I = L;
                ptrdiff_t J = R;
                if (ordered && !(sorted[size_t(L)].date < sorted[size_t(R)].date)) {
                    // All dates of the range equal (the openings, of one date): neither scan moves, so
                    // the partition swaps the ends inwards, which reverses the range, and stops halfway.
                    std::reverse(date + L, date + R + 1);
                    std::reverse(at + L, at + R + 1);
                    I = L + (R - L + 2) / 2;
                    J = R - (R - L + 2) / 2;
                } else {
                    // The pivot record's date: swaps may move the record, its date stays what it was.
                    const double P = date[(L + R) / 2];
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
                }
                const bool left = L < J;
                const bool right = I < R;
                if (left && right) {
                    Range other{L, J};
                    if (J - L < R - I) {
                        other = {I, R};
                        R = J;
                    } else {
                        L = I;
                    }
                    if (threads > 1 && other.r - other.l >= kHandedOver) {
                        const std::lock_guard<std::mutex> held(lock);
                        handed.push_back(other);
                        changed.notify_one();
                    } else {
                        waiting[kept++] = other;
                    }
                } else if (left) {
                    R = J;
                } else if (right) {
                    L = I;
                } else {
                    break;
                }
            }
        }
    };
    // Each thread takes handed-over ranges until none is left and no thread can hand over more.
    const auto work = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] { return !handed.empty() || busy == 0; });
            if (handed.empty())
                break;
            const Range r = handed.back();
            handed.pop_back();
            ++busy;
            held.unlock();
            sortFrom(r);
            held.lock();
            --busy;
        }
        changed.notify_all();
    };
    {
        std::vector<std::jthread> helpers;
        for (qint64 i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break; // fewer threads: the same result
            }
        }
        work();
    }
    return order;
}

} // namespace tarvel
