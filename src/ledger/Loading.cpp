#include "Loading.h"

#include "FileLock.h"
#include "FileUtil.h"
#include "UserDialogs.h"
#include "Work.h"
#include "ledger/fast/HugePages.h"
#include "ledger/fast/JournalFigures.h"
#include "ledger/fast/JournalOrder.h"
#include "ledger/fast/PartedRead.h"
#include "ledger/fast/PlainPath.h"
#include "ledger/fast/Real48Sum.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace tarvel {

using namespace fileutil;

namespace {

bool skippedByMode(const TJournalRecord& r, LoadMode mode) {
    switch (mode) {
    case LoadMode::Live:
        return r.IfDel != 0;
    case LoadMode::Deleted:
        return r.IfDel == 0;
    case LoadMode::All:
        break;
    }
    return false;
}

template <class R> std::uint64_t groupKey(const R& r) {
    return std::uint64_t(r.Debet) | std::uint64_t(r.AnalitDebet) << 16 | std::uint64_t(r.Credit) << 32 |
           std::uint64_t(r.AnalitCredit) << 48;
}

// The sums of the postings before the working period, one record per group of the four account fields,
// kept in the order the groups first appeared. The groups are found through an open-addressing table of
// their numbers; each group's key and running sum lie in arrays of their own, so that adding a posting
// touches neither its group's whole record nor much memory: memory touched for the first time costs a
// load more than what it does in it. Record is the whole record, or only its figures.
template <class Record> class OpeningRecords {
public:
    // expected: how many groups there may be, only a hint for the room made up front.
    explicit OpeningRecords(TDateTime date, size_t expected = 0) : m_date(date) {
        // Room that nothing touches costs nothing: the arrays never move while they fill.
        m_records.reserve(expected);
        m_places.reserve(expected);
        m_keys.reserve(expected);
        m_sums.reserve(expected);
        m_added.reserve(expected);
        // The table starts as large as an eighth of that would need: each doubling puts every group
        // found so far in again, at a cache miss apiece, and a journal's groups before its working period
        // come to a few percent of its records (the office journal's December, nearly a group a posting,
        // is an eighth). Half a megabyte at most, which a small journal does not pay.
        resize(std::clamp<size_t>(std::bit_ceil(expected / 8 * 4 / 3 + 1), size_t(1) << 10, size_t(1) << 17));
    }

    // A whole record, or (for figures) figures already taken from one; place: its index in the file.
    template <class R> void add(const R& r, std::uint32_t place = 0) {
        const std::uint64_t key = groupKey(r);
        for (size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            const std::uint32_t group = m_slots[i];
            if (group == kEmpty) {
                m_slots[i] = std::uint32_t(m_records.size());
                m_records.push_back(opening(r));
                m_places.push_back(place);
                m_keys.push_back(key);
                m_sums.emplace_back(r.sum());
                m_added.push_back(false);
                if (m_records.size() * 4 > m_slots.size() * 3)
                    resize(m_slots.size() * 2);
                return;
            }
            if (m_keys[group] == key) {
                m_sums[group].add(r.sum());
                m_added[group] = true;
                return;
            }
        }
    }

    // The records with their sums, in the order of creation. A group's record keeps its first posting's
    // bytes as they are until a second one is added.
    const HugeVector<Record>& finish() {
        for (size_t g = 0; g < m_records.size(); ++g)
            if (m_added[g])
                m_records[g].setSum(m_sums[g].value());
        return m_records;
    }
    // The place in the file of each record's first posting, in the same order.
    const HugeVector<std::uint32_t>& places() const { return m_places; }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    // The group's record: its first posting's, dated the day before the working period.
    template <class R> Record opening(const R& r) const {
        if constexpr (std::is_same_v<Record, TJournalRecord>) {
            TJournalRecord o = r;
            o.Data = m_date;
            return o;
        } else if constexpr (std::is_same_v<R, TPostingFigures>) {
            return r;
        } else {
            return TPostingFigures::of(r);
        }
    }

    size_t slotOf(std::uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift) & m_mask; }

    void resize(size_t size) {
        m_slots.assign(size, kEmpty);
        m_mask = size - 1;
        m_shift = 64 - std::countr_zero(size);
        for (size_t g = 0; g < m_keys.size(); ++g) {
            size_t i = slotOf(m_keys[g]);
            while (m_slots[i] != kEmpty)
                i = (i + 1) & m_mask;
            m_slots[i] = std::uint32_t(g);
        }
    }

    TDateTime m_date;
    HugeVector<Record> m_records;
    HugeVector<std::uint32_t> m_places;
    HugeVector<std::uint64_t> m_keys;
    HugeVector<Real48Sum> m_sums;
    HugeVector<std::uint8_t> m_added;
    HugeVector<std::uint32_t> m_slots; // a group's index, or kEmpty
    size_t m_mask = 0;
    int m_shift = 0;
};

// The whole records the file holds now.
qint64 wholeRecords(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) / kRecordSize : 0;
}

// How many records to make room for: only a hint, so that a huge or sparse file cannot make a load ask
// for all of it up front.
constexpr qint64 kMostReserved = qint64(1) << 22;
size_t expectedRecords(qint64 records) {
    return size_t(std::clamp<qint64>(records, 0, kMostReserved));
}

Taken taken(const TJournalRecord& r, TDateTime workStart, TDateTime workEnd, LoadMode mode) {
    // A NaN date compares false with both bounds: it belongs to no period, not to the working one.
    if (skippedByMode(r, mode) || std::isnan(r.Data))
        return Taken::No;
    if (r.Data < workStart)
        return Taken::Opening;
    return r.Data > workEnd ? Taken::No : Taken::Period;
}

// The records a reader gives, each to `earlier` (before the working period) or `period` as it is taken.
template <class Earlier, class Period>
void forEachTaken(RecordReader& reader, TDateTime workStart, TDateTime workEnd, LoadMode mode, Earlier&& earlier,
                  Period&& period) {
    while (const TJournalRecord* r = reader.next()) {
        switch (taken(*r, workStart, workEnd, mode)) {
        case Taken::Opening:
            earlier(*r);
            break;
        case Taken::Period:
            period(*r);
            break;
        case Taken::No:
            break;
        }
    }
}

// The first of the two readings: the dates of the working period's records, in file order, and the
// earlier records summed into the opening records.
bool scanJournal(int fd, HugeVector<double>& dates, OpeningRecords<TJournalRecord>& openings, TDateTime workStart,
                 TDateTime workEnd, LoadMode mode) {
    dates.reserve(expectedRecords(wholeRecords(fd)));
    RecordReader reader(fd);
    forEachTaken(
        reader, workStart, workEnd, mode, [&](const TJournalRecord& r) { openings.add(r); },
        [&](const TJournalRecord& r) { dates.push_back(r.Data); });
    return !reader.failed();
}

// The second reading copies each of the working period's records straight to its place in the list.
// The read lock keeps writers out in between; should the file differ all the same, the load fails.
bool placeRecords(int fd, TJournalList& list, const HugeVector<std::uint32_t>& place, const HugeVector<double>& dates,
                  TDateTime workStart, TDateTime workEnd, LoadMode mode, bool* changed) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    RecordReader reader(fd);
    size_t k = 0;
    while (const TJournalRecord* r = reader.next()) {
        if (taken(*r, workStart, workEnd, mode) != Taken::Period)
            continue;
        if (k == dates.size() || r->Data != dates[k]) {
            *changed = true;
            return false;
        }
        *list.at(int(place[k++])) = *r;
    }
    if (reader.failed())
        return false;
    *changed = k != dates.size();
    return !*changed;
}

// The working period's records read in one piece, only their figures (and, when asked, their places)
// kept.
template <class Take, class Opening>
bool readFiguresPlainly(int fd, qint64 records, const Take& take, Opening&& opening, HugeVector<double>& dates,
                        HugeVector<TPostingFigures>& figures, HugeVector<std::uint32_t>* places) {
    const size_t expected = expectedRecords(records);
    dates.reserve(expected);
    figures.reserve(expected);
    if (places)
        places->reserve(expected);
    RecordReader reader(fd);
    while (const TJournalRecord* r = reader.next()) {
        switch (take(*r)) {
        case Taken::Opening:
            opening(*r, std::uint32_t(reader.index()));
            break;
        case Taken::Period:
            dates.push_back(r->Data);
            figures.emplace_back().take(*r);
            if (places)
                places->push_back(std::uint32_t(reader.index()));
            break;
        case Taken::No:
            break;
        }
    }
    return !reader.failed();
}

// The working period's records read once, only their figures kept: in one piece, or a large file in
// parts at once.
bool readFigures(int fd, TJournalFigures& out, TDateTime workStart, TDateTime workEnd, LoadMode mode, bool withPlaces) {
    HugeVector<double> dates;
    HugeVector<TPostingFigures> figures;
    HugeVector<std::uint32_t> places;
    HugeVector<std::uint32_t>* const placed = withPlaces ? &places : nullptr;
    PartedLayout layout;
    {
        const TDateTime openingDate = workStart - 1;
        OpeningRecords<TPostingFigures> openings(openingDate, expectedRecords(wholeRecords(fd)));
        const auto opening = [&](const auto& r, std::uint32_t place) { openings.add(r, place); };
        const auto take = [&](const TJournalRecord& r) { return taken(r, workStart, workEnd, mode); };
        const qint64 records = wholeRecords(fd);
        // The file cannot change under the read lock, so its parts can be read at once, each into its own
        // stretch of buffers sized from the file. Should those not be had, it is read in one piece.
        const qint64 parts = loadParts(records, qint64(1) << 16, 8);
        bool sized = false;
        if (parts > 1) {
            try {
                dates.resize(size_t(records)); // left uninitialised: each part writes what it takes
                figures.resize(size_t(records));
                if (withPlaces)
                    places.resize(size_t(records));
                sized = true;
            } catch (const std::bad_alloc&) {
                dates = {};
                figures = {};
                places = {};
            }
        }
        const bool read = sized ? readFiguresInParts(fd, records, parts, take, opening, dates, figures, placed, layout)
                                : readFiguresPlainly(fd, records, take, opening, dates, figures, placed);
        if (!read)
            return false;
        // The opening records come after the postings. Read in parts, they fill the places no piece took
        // (there are at least as many as records before the working period), and only what does not fit
        // there goes at the end.
        const HugeVector<TPostingFigures>& opened = openings.finish();
        const auto put = [&](size_t i, size_t place) {
            if (place < figures.size()) {
                dates[place] = openingDate;
                figures[place] = opened[i];
                if (withPlaces)
                    places[place] = openings.places()[i];
            } else {
                dates.push_back(openingDate);
                figures.push_back(opened[i]);
                if (withPlaces)
                    places.push_back(openings.places()[i]);
            }
        };
        size_t done = 0;
        if (sized) {
            for (const auto& [first, end] : layout.spare) {
                const size_t count = std::min(end - first, opened.size() - done);
                if (count == 0)
                    break;
                layout.runs.push_back({layout.count, std::uint32_t(first)});
                for (size_t k = 0; k < count; ++k)
                    put(done + k, first + k);
                layout.count += count;
                done += count;
            }
            if (done < opened.size())
                layout.runs.push_back({layout.count, std::uint32_t(figures.size())});
            layout.count += opened.size() - done;
        }
        for (; done < opened.size(); ++done)
            put(done, figures.size());
    }
    HugeVector<std::uint32_t> order = JournalOrder(dates, layout.runs, layout.count);
    out.assign(std::move(dates), std::move(figures), std::move(order), std::move(places));
    return true;
}

// Runs `read` on the journal under its read lock, asking while the journal is busy. `discard` empties
// what was loaded, before and whenever the reading fails, so that no half-loaded result is left.
template <class Read, class Discard>
LoadResult readLocked(const QString& journalPath, UserDialogs& dialogs, QString* error, Read read, Discard discard) {
    if (!entryExists(journalPath))
        return LoadResult::NoFile;
    discard();

    bool cancelled = false;
    std::unique_ptr<FileLock> lock =
        lockWithRetry(journalPath, dialogs, kJournalUnavailableText, error, &cancelled, FileLock::Journal::Read);
    if (!lock)
        return cancelled ? LoadResult::Cancelled : LoadResult::Failed;
    if (lock->status() == FileLock::Status::NoJournal)
        return LoadResult::NoFile;

    try {
        bool changed = false;
        if (!read(lock->journalFd(), &changed)) {
            setError(error,
                     changed
                         ? QStringLiteral("Не удается прочитать %1: файл изменился во время чтения").arg(journalPath)
                         : systemError(QStringLiteral("Не удается прочитать"), journalPath));
            discard();
            return LoadResult::Failed;
        }
    } catch (...) {
        // An opening sum out of range.
        discard();
        throw;
    }
    return LoadResult::Loaded;
}

} // namespace

LoadResult LoadJournal(TJournalList& list, const QString& journalPath, TDateTime workStart, TDateTime workEnd,
                       LoadMode mode, UserDialogs& dialogs, QString* error) {
    // The file is read twice: once for the sorted order, once to put every record in its place, so
    // that walking the list walks memory forward.
    const auto read = [&](int fd, bool* changed) {
        OpeningRecords<TJournalRecord> openings(workStart - 1);
        HugeVector<double> dates;
        if (!scanJournal(fd, dates, openings, workStart, workEnd, mode))
            return false;
        const HugeVector<TJournalRecord>& opening = openings.finish();
        HugeVector<double> allDates;
        allDates.reserve(dates.size() + opening.size());
        allDates.insert(allDates.end(), dates.begin(), dates.end());
        for (const TJournalRecord& r : opening)
            allDates.push_back(r.Data);
        const HugeVector<std::uint32_t> order = JournalOrder(allDates);
        HugeVector<std::uint32_t> place;
        place.reserve(order.size());
        place.resize(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            place[order[i]] = std::uint32_t(i);
        list.appendUninitialised(int(order.size()));
        for (size_t j = 0; j < opening.size(); ++j)
            *list.at(int(place[dates.size() + j])) = opening[j];
        return placeRecords(fd, list, place, dates, workStart, workEnd, mode, changed);
    };
    return readLocked(journalPath, dialogs, error, read, [&] { FreeJournalList(list); });
}

std::vector<TJournalRecord> JournalRecordsAt::read(const std::vector<int>& postings) const {
    // Records up to kGap apart are read in one piece, up to kPiece records at a time.
    constexpr std::uint32_t kGap = 16;
    constexpr size_t kPiece = 4096;
    std::vector<TJournalRecord> out(postings.size());
    std::vector<TJournalRecord> piece;
    const auto changed = [&] {
        return Error(QStringLiteral("Не удается прочитать %1: файл изменился во время чтения").arg(m_path));
    };
    for (size_t k = 0; k < postings.size();) {
        const std::uint32_t first = m_figures.place(postings[k]);
        std::uint32_t last = first;
        size_t end = k + 1;
        while (end < postings.size()) {
            const std::uint32_t next = m_figures.place(postings[end]);
            if (next < last || next - last > kGap || next - first >= kPiece)
                break;
            last = next;
            ++end;
        }
        piece.resize(size_t(last - first) + 1);
        if (!fileutil::readAll(m_fd, piece.data(), piece.size() * sizeof(TJournalRecord),
                               off_t(first) * off_t(sizeof(TJournalRecord))))
            throw Error(systemError(QStringLiteral("Не удается прочитать"), m_path));
        for (; k < end; ++k) {
            const int i = postings[k];
            TJournalRecord& r = out[k];
            r = piece[m_figures.place(i) - first];
            const TPostingFigures& f = m_figures.figures(i);
            if (std::memcmp(&r.Debet, &f.Debet, 8) != 0 || r.IfDel != f.IfDel)
                throw changed();
            r.Data = m_figures.date(i);
            std::memcpy(r.SumBytes, f.SumBytes, sizeof r.SumBytes);
        }
    }
    return out;
}

LoadResult LoadJournalFigures(TJournalFigures& figures, const QString& journalPath, TDateTime workStart,
                              TDateTime workEnd, LoadMode mode, UserDialogs& dialogs, QString* error,
                              const std::function<void(const JournalRecordsAt&)>& whileLocked) {
    const auto read = [&](int fd, bool*) {
        {
            // The buffers the reading frees and asks for again are kept only while it runs, not while
            // the caller reads records back and builds its report.
            const HugePageReuse reuse;
            if (!readFigures(fd, figures, workStart, workEnd, mode, bool(whileLocked)))
                return false;
        }
        if (whileLocked)
            whileLocked(JournalRecordsAt(fd, journalPath, figures));
        return true;
    };
    return readLocked(journalPath, dialogs, error, read, [&] { figures.clear(); });
}

void SortJournal(TJournalList& list) {
    std::vector<TJournalRecord*>& items = list.items();
    HugeVector<double> dates;
    dates.reserve(items.size());
    for (const TJournalRecord* r : items)
        dates.push_back(r->Data);
    const HugeVector<std::uint32_t> order = JournalOrder(dates);
    std::vector<TJournalRecord*> sorted;
    reserveHugePages(sorted, items.size());
    for (const std::uint32_t from : order)
        sorted.push_back(items[from]);
    items.swap(sorted);
}

} // namespace tarvel
