#include "Purge.h"

#include "JournalRewrite.h"

#include "ledger/JournalRecord.h"
#include "ledger/fast/HugePages.h"
#include "ledger/fast/JournalOrder.h"
#include "ledger/fast/PartedRead.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace tarvel {

namespace {

// The live records written in their sorted order straight from the old journal. The sorted order walks
// the file mostly forward, a document entered late fetched from somewhat further on: so the file is read
// through a window that starts at the first place still wanted; a record outside its first three
// quarters is read alone. Those quarters reach as far ahead of the first place still wanted as all but
// one in a thousand records need (a journal whose documents come up to 20 days late reaches 20 days'
// postings ahead); the window holds at least 65,536 records and at most an eighth of the file.
// `order` holds the live records' numbers among the live ones in the sorted order, and is turned into
// their places in the file here, through `deletedAt`, the deleted records' places (let go of after);
// `dates` are their dates in that order. A record read that is not the live one of that date means the
// file changed, and the purge fails.
bool writeInOrder(JournalRewrite& rewrite, HugeVector<std::uint32_t>& order, std::vector<std::uint32_t>& deletedAt,
                  const HugeVector<double>& dates, QString* changed) {
    const HugeVector<std::uint32_t>& places = order;
    constexpr size_t kLeastWindow = size_t(1) << 16; // 10 MB
    constexpr qint64 kStep = 2048;                   // 300 KB
    const size_t n = places.size();
    // The first place still wanted from each 16th position of the order on, one past the end none; from
    // any other position it is found from the next of these. A sixteenth of the memory of one per record.
    constexpr size_t kStride = 16;
    std::vector<std::uint32_t> lowestFrom(n / kStride + 2, std::numeric_limits<std::uint32_t>::max());
    for (size_t j = (n + kStride - 1) / kStride; j-- > 0;) {
        std::uint32_t least = lowestFrom[j + 1];
        for (size_t k = j * kStride; k < std::min(n, (j + 1) * kStride); ++k)
            least = std::min(least, places[k]);
        lowestFrom[j] = least;
    }
    const auto lowest = [&](size_t k) {
        std::uint32_t least = lowestFrom[k / kStride + 1];
        for (size_t i = k; i < std::min(n, (k / kStride + 1) * kStride); ++i)
            least = std::min(least, places[i]);
        return least;
    };

    // The reach, counted in live records until the order holds places, scaled to all records.
    const qint64 records = rewrite.oldRecords();
    std::vector<std::uint32_t> reach;
    reach.reserve(n / kStride + 1);
    for (size_t k = 0; k < n; k += kStride)
        reach.push_back(places[k] - lowestFrom[k / kStride]);
    size_t windowRecords = kLeastWindow;
    if (!reach.empty()) {
        const auto most = reach.begin() + qsizetype(reach.size() - 1 - reach.size() / 1000);
        std::nth_element(reach.begin(), most, reach.end());
        const auto scaled = size_t(double(*most) * double(records) / double(n));
        windowRecords =
            std::clamp<size_t>(scaled / 3 * 4 + 4, kLeastWindow, std::max<size_t>(kLeastWindow, size_t(records) / 8));
    }
    reach = std::vector<std::uint32_t>();
    // The window is a ring: the record at place p stands at p mod its size, so that moving on reads only
    // the records not yet in it, and each record of the file is read into it once at most. Before the
    // reading, its memory holds every live record's place (made larger where they need more room):
    // memory the kernel hands out afresh costs more than the purge does in it.
    const qint64 size = qint64(std::min<size_t>(windowRecords, size_t(records)));
    HugeVector<std::byte> storage;
    storage.resize(std::max(size_t(size) * sizeof(TJournalRecord), n * sizeof(std::uint32_t)));
    {
        std::uint32_t* const placeOf = reinterpret_cast<std::uint32_t*>(storage.data());
        std::uint32_t place = 0;
        size_t d = 0;
        for (size_t live = 0; live < n; ++live) {
            while (d < deletedAt.size() && deletedAt[d] == place) {
                ++d;
                ++place;
            }
            placeOf[live] = place++;
        }
        deletedAt = std::vector<std::uint32_t>();
        // The places keep the order of the numbers, so the first one still wanted stays the first.
        for (std::uint32_t& o : order)
            o = placeOf[o];
        for (std::uint32_t& least : lowestFrom)
            if (least != std::numeric_limits<std::uint32_t>::max())
                least = placeOf[least];
    }
    TJournalRecord* const ring = reinterpret_cast<TJournalRecord*>(storage.data());
    const auto readInto = [&](qint64 first, qint64 last) {
        while (first < last) {
            const qint64 at = first % size;
            const qint64 count = std::min(last - first, size - at);
            if (!rewrite.readOldAt(first, size_t(count), ring + at))
                return false;
            first += count;
        }
        return true;
    };
    qint64 from = 0, end = 0; // the ring holds the records from .. end - 1
    qint64 base = 0;          // the place whose record stands first in the ring: from less from mod size
    // The records go straight into the new journal's buffer, a buffer's worth at a time.
    TJournalRecord* out = nullptr;
    size_t filled = JournalRewrite::kRoomRecords;
    for (size_t k = 0; k < n; ++k) {
        if (filled == JournalRewrite::kRoomRecords) {
            if (out)
                rewrite.add(filled);
            out = rewrite.room(JournalRewrite::kRoomRecords);
            if (!out)
                return false;
            filled = 0;
        }
        const qint64 place = places[k];
        TJournalRecord& r = out[filled];
        if (place < from || place >= end) {
            // What lies before the first place still wanted makes room; a record that the ring would
            // still not reach in its first three quarters is read alone, so that every reading into the
            // ring takes a quarter of it at least.
            const qint64 start = lowest(k);
            if (start > from) {
                from = start;
                end = std::max(end, from);
                base = from - from % size;
            }
            if (place >= from && place < from + size - size / 4) {
                // In short steps, so that the new journal's writing, which goes on meanwhile, never waits
                // long for the next buffer.
                const qint64 last = std::min({from + size, records, std::max(place + 1, end + kStep)});
                if (!readInto(end, last))
                    return false;
                end = last;
                rewrite.readNoMoreBefore(end);
            } else if (!rewrite.readOldAt(place, 1, &r)) {
                return false;
            }
        }
        if (place >= from && place < end) {
            qint64 at = place - base;
            if (at >= size)
                at -= size;
            r = ring[size_t(at)];
        }
        if (r.deleted() || std::memcmp(&r.Data, &dates[k], sizeof(double)) != 0) {
            *changed = QStringLiteral("файл изменился во время чтения");
            return false;
        }
        ++filled;
    }
    if (out)
        rewrite.add(filled);
    return true;
}

} // namespace

PurgeOutcome PurgeJournal(const QString& journalPath, UserDialogs& dialogs) {
    PurgeOutcome outcome;
    JournalRewrite rewrite(journalPath);
    switch (rewrite.begin(dialogs)) {
    case JournalRewrite::Begun:
        break;
    case JournalRewrite::NoJournal:
        outcome.status = PurgeOutcome::NoJournal;
        return outcome;
    case JournalRewrite::Cancelled:
        outcome.status = PurgeOutcome::Cancelled;
        return outcome;
    case JournalRewrite::Failed:
        outcome.error = rewrite.error();
        return outcome;
    }

    // Only the live records' dates are kept, 8 bytes of each 152, with the places of the deleted records,
    // and sorted as SortJournal sorts the list of them in file order; the live records' places are made
    // from the deleted ones' in the memory of the reading window, and the records themselves are read
    // again in that order. The journal's lock, held from begin() to the end, keeps every writer out
    // in between.
    const qint64 records = rewrite.oldRecords();
    if (records > qint64(std::numeric_limits<std::uint32_t>::max())) {
        outcome.error = QStringLiteral("Не удается очистить %1: слишком много записей").arg(journalPath);
        return outcome;
    }
    QString changed;
    try {
        // The file in parts read at once: each part puts its live records' dates from the place of its
        // first record on, and they are moved together after.
        const qint64 parts = loadParts(records);
        struct alignas(64) Part {
            size_t live = 0;
            std::vector<std::uint32_t> deleted;
            bool noMemory = false;
        };
        std::vector<Part> partsRead(size_t(std::max<qint64>(1, parts)));
        HugeVector<double> dates;
        dates.resize(size_t(records)); // left uninitialised: the live records' places are written
        const bool read =
            rewrite.readOldInParts(parts, [&](qint64 part, qint64 first, qint64 index, const TJournalRecord& r) {
                Part& p = partsRead[size_t(part)];
                if (!r.deleted()) {
                    dates[size_t(first) + p.live++] = r.Data;
                    return;
                }
                try {
                    p.deleted.push_back(std::uint32_t(index));
                } catch (const std::bad_alloc&) {
                    p.noMemory = true;
                }
            });
        if (!read) {
            outcome.error = rewrite.error();
            return outcome;
        }
        std::vector<std::uint32_t> deletedAt;
        size_t live = 0;
        for (qint64 part = 0; part < qint64(partsRead.size()); ++part) {
            const Part& p = partsRead[size_t(part)];
            if (p.noMemory)
                throw std::bad_alloc();
            const size_t first = size_t(records * part / qint64(partsRead.size()));
            if (first != live)
                std::memmove(dates.data() + live, dates.data() + first, p.live * sizeof(double));
            live += p.live;
            deletedAt.insert(deletedAt.end(), p.deleted.begin(), p.deleted.end());
        }
        dates.resize(live);
        partsRead = std::vector<Part>();
        outcome.removed = qint64(deletedAt.size());
        HugeVector<std::uint32_t> order = JournalOrder(dates);
        if (!writeInOrder(rewrite, order, deletedAt, dates, &changed)) {
            outcome.error = changed.isEmpty() ? rewrite.error()
                                              : QStringLiteral("Не удается прочитать %1: %2").arg(journalPath, changed);
            return outcome;
        }
        outcome.kept = qint64(order.size());
    } catch (const std::bad_alloc&) {
        outcome.error = QStringLiteral("Не удается очистить %1: недостаточно памяти").arg(journalPath);
        return outcome;
    }
    if (!rewrite.commit()) {
        outcome.error = rewrite.error();
        if (!rewrite.committed())
            return outcome;
    }
    outcome.status = PurgeOutcome::Purged;
    return outcome;
}

} // namespace tarvel
