#pragma once

#include "ledger/Types.h"
#include "ledger/Work.h"
#include "ledger/fast/HugePages.h"
#include "ledger/fast/JournalFigures.h"
#include "ledger/fast/JournalOrder.h"
#include "ledger/fast/Threads.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

namespace tarvel {

// How many parts a load reads a file of this many records in at once: as many as the machine has
// cores, at most `mostParts` (4: the disk's reading gains nothing from more; a reading that keeps only
// the figures copies from the page cache faster on up to eight), each of at least `leastPart` records;
// 1 on the plain path.
qint64 loadParts(qint64 records, qint64 leastPart = qint64(1) << 16, qint64 mostParts = 4);
// Makes loadParts give `parts` (fewer only for a file of fewer records), so that a test reads "in three
// parts" on any machine and with a small file; 0 gives back the machine's choice.
void setLoadParts(int parts);

// Runs work(first, end) over the stretches of [0, n) that `parts` cuts it into, at once (see
// runTogether; the caller's the first). work must not throw, and writes only to places of its own
// stretch.
template <class Work> void forEachStretch(size_t n, qint64 parts, const Work& work) {
    if (parts < 2 || n < size_t(parts)) {
        work(size_t(0), n);
        return;
    }
    const auto bound = [&](size_t i) { return size_t(qint64(n) * qint64(i) / parts); };
    runTogether(size_t(parts), [&](size_t i) { work(bound(i), bound(i + 1)); });
}

// What a load does with a record: leaves it out, sums it into the opening records, or takes it.
enum class Taken { No, Opening, Period };

namespace parted {

// A piece of the file, read on a thread while the others are read: its postings' figures go to the places
// of its own records, those before the working period aside, in file order.
struct FilePart {
    qint64 first = 0, end = 0;
    size_t taken = 0;
    HugeVector<TPostingFigures> earlier;
    HugeVector<std::uint32_t> earlierPlaces;
    int error = 0; // errno of a failed read
};

template <class Take, class Earlier>
void readPart(int fd, FilePart& part, double* dates, TPostingFigures* figures, std::uint32_t* places, const Take& take,
              Earlier&& earlier) {
    RecordReader reader(fd, part.first, part.end);
    dates += part.first;
    figures += part.first;
    if (places)
        places += part.first;
    size_t k = 0;
    while (const TJournalRecord* r = reader.next()) {
        switch (take(*r)) {
        case Taken::Opening:
            earlier(*r, std::uint32_t(reader.index()));
            break;
        case Taken::Period:
            dates[k] = r->Data;
            figures[k].take(*r);
            if (places)
                places[k] = std::uint32_t(reader.index());
            ++k;
            break;
        case Taken::No:
            break;
        }
    }
    part.taken = k;
    if (reader.failed())
        part.error = errno;
}

} // namespace parted

// Where a reading in parts left what it took: in the stretches its pieces read it into, which `runs` maps
// the records onto in file order (JournalOrder gathers the dates from there), and `spare` holds the
// stretches [first, end) of the buffers that no piece filled. Moving the records together instead would
// be a pass over all that memory on one thread, while the others wait.
struct PartedLayout {
    std::vector<OrderRun> runs;
    size_t count = 0; // of the records the runs reach
    std::vector<std::pair<size_t, size_t>> spare;
};

// Reads the first `records` records of the file on `parts` threads at once: the dates, figures and, when
// `places` is given, places in the file of those `take` takes, in file order (into buffers of `records`
// elements, laid out as `layout` says), and those before the working period to `opening` (with their
// places), in file order too. The file must not change meanwhile (the caller holds its read lock); false
// with errno on a failed read. An exception of `opening` ends the reading with it.
//
// The file is cut into more pieces than there are threads, each taken by the next thread free. A piece
// keeps its earlier records aside, and whichever thread finds the next piece in file order read sums
// them while the others read on: the earlier records mostly lie together at the file's start, and one
// thread alone would otherwise read its part at their pace.
template <class Take, class Opening>
bool readFiguresInParts(int fd, qint64 records, qint64 parts, const Take& take, Opening&& opening,
                        HugeVector<double>& dates, HugeVector<TPostingFigures>& figures,
                        HugeVector<std::uint32_t>* places, PartedLayout& layout) {
    using parted::FilePart;
    std::uint32_t* const placed = places ? places->data() : nullptr;
    const qint64 pieces = std::min<qint64>(records, parts * 4);
    std::vector<FilePart> piece(static_cast<size_t>(pieces));
    for (qint64 i = 0; i < pieces; ++i)
        piece[size_t(i)] = {records * i / pieces, records * (i + 1) / pieces, 0, {}, {}, 0};

    std::atomic<size_t> nextPiece{0};
    std::mutex lock;
    std::vector<char> ready(piece.size(), 0);
    size_t summed = 0;    // pieces whose earlier records are in the opening records
    bool summing = false; // a thread sums the ready pieces
    size_t failed = piece.size();
    std::exception_ptr failure; // of `opening`, in piece `failed`
    const auto sumReady = [&](std::unique_lock<std::mutex>& held) {
        if (summing)
            return; // that thread goes on to this piece too
        summing = true;
        while (summed < piece.size() && ready[summed] && !failure) {
            FilePart& p = piece[summed];
            held.unlock();
            std::exception_ptr thrown;
            if (p.error == 0) {
                try {
                    for (size_t i = 0; i < p.earlier.size(); ++i)
                        opening(p.earlier[i], p.earlierPlaces[i]);
                } catch (...) {
                    thrown = std::current_exception();
                }
            }
            // Let go once summed (`= {}` would only empty them).
            p.earlier = HugeVector<TPostingFigures>();
            p.earlierPlaces = HugeVector<std::uint32_t>();
            held.lock();
            if (thrown) {
                failure = thrown;
                failed = summed;
            }
            ++summed;
        }
        summing = false;
    };
    runTogether(size_t(parts), [&](size_t) {
        for (;;) {
            const size_t c = nextPiece++;
            if (c >= piece.size())
                return;
            FilePart& p = piece[c];
            // Nothing comes before the first piece, so its earlier records are summed as it is read: the
            // summing begins at once, not after a piece that is mostly earlier records.
            const bool summedAsRead = c == 0;
            if (summedAsRead) {
                const std::lock_guard<std::mutex> held(lock);
                summing = true;
            }
            std::exception_ptr thrown; // of `opening`, summing as read
            try {
                parted::readPart(fd, p, dates.data(), figures.data(), placed, take,
                                 [&](const TJournalRecord& r, std::uint32_t place) {
                                     if (summedAsRead) {
                                         if (thrown)
                                             return;
                                         try {
                                             opening(r, place);
                                         } catch (...) {
                                             thrown = std::current_exception();
                                         }
                                         return;
                                     }
                                     // Room for the whole piece, made at its first earlier record: room
                                     // that nothing touches costs nothing, and the lists never move while
                                     // they fill. Most pieces hold none and make none.
                                     if (p.earlier.capacity() == 0) {
                                         p.earlier.reserve(size_t(p.end - p.first));
                                         p.earlierPlaces.reserve(size_t(p.end - p.first));
                                     }
                                     p.earlier.emplace_back().take(r);
                                     p.earlierPlaces.push_back(place);
                                 });
            } catch (const std::bad_alloc&) {
                p.error = ENOMEM;
            }
            std::unique_lock<std::mutex> held(lock);
            ready[c] = 1;
            if (summedAsRead) {
                if (thrown) {
                    failure = thrown;
                    failed = 0;
                }
                summed = 1;
                summing = false;
            }
            sumReady(held);
        }
    });
    // What went wrong first in file order ends the reading.
    layout = {};
    size_t end = 0;
    for (size_t c = 0; c < piece.size(); ++c) {
        FilePart& p = piece[c];
        if (p.error != 0) {
            errno = p.error;
            return false;
        }
        if (c == failed)
            std::rethrow_exception(failure);
        if (p.taken > 0)
            layout.runs.push_back({end, std::uint32_t(p.first)});
        if (p.first + qint64(p.taken) < p.end)
            layout.spare.emplace_back(size_t(p.first) + p.taken, size_t(p.end));
        end += p.taken;
    }
    layout.count = end;
    return true;
}

} // namespace tarvel
