#include "Loading.h"

#include "FileLock.h"
#include "FileUtil.h"
#include "HugePages.h"
#include "JournalOrder.h"
#include "UserDialogs.h"
#include "Work.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace tarvel {

using namespace fileutil;

namespace {

bool skippedByMode(const TJournalRecord& r, LoadMode mode) {
    switch (mode) {
    case LoadMode::Live: return r.IfDel != 0;
    case LoadMode::Deleted: return r.IfDel == 0;
    case LoadMode::All: break;
    }
    return false;
}

std::uint64_t groupKey(const TJournalRecord& r) {
    return std::uint64_t(r.Debet) | std::uint64_t(r.AnalitDebet) << 16 | std::uint64_t(r.Credit) << 32 |
           std::uint64_t(r.AnalitCredit) << 48;
}

// The sums of the postings before the working period, one record per group of the four account fields,
// kept in the order the groups first appeared. The groups are found through an open-addressing table
// whose slots carry the running sums, so that adding a posting touches one slot and not its group's
// whole record.
class OpeningRecords {
public:
    explicit OpeningRecords(TDateTime date) : m_date(date) { resize(1u << 10); }

    void add(const TJournalRecord& r) {
        const std::uint64_t key = groupKey(r);
        for (size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            Slot& s = m_slots[i];
            if (s.index == kEmpty) {
                s = {key, std::uint32_t(m_records.size()), r.sum()};
                m_records.push_back(r);
                m_records.back().Data = m_date;
                if (m_records.size() * 2 > m_slots.size())
                    resize(m_slots.size() * 2);
                return;
            }
            if (s.key == key) {
                s.sum = s.sum + r.sum();
                return;
            }
        }
    }

    // The records with their sums, in the order of creation.
    const std::vector<TJournalRecord>& finish() {
        for (const Slot& s : m_slots)
            if (s.index != kEmpty)
                m_records[s.index].setSum(s.sum);
        return m_records;
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        std::uint64_t key;
        std::uint32_t index;
        Real48 sum; // the first posting's bytes as they are until a second one is added
    };

    size_t slotOf(std::uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift) & m_mask; }

    void resize(size_t size) {
        std::vector<Slot> old(size, Slot{0, kEmpty, Real48()});
        old.swap(m_slots);
        m_mask = size - 1;
        m_shift = 64 - std::countr_zero(size);
        for (const Slot& s : old) {
            if (s.index == kEmpty)
                continue;
            size_t i = slotOf(s.key);
            while (m_slots[i].index != kEmpty)
                i = (i + 1) & m_mask;
            m_slots[i] = s;
        }
    }

    TDateTime m_date;
    std::vector<TJournalRecord> m_records;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    int m_shift = 0;
};

// The working period's records go into the list, their dates into `dates`, earlier ones into the
// opening records, later ones nowhere.
bool readJournal(int fd, TJournalList& list, std::vector<double>& dates, OpeningRecords& openings,
                 TDateTime workStart, TDateTime workEnd, LoadMode mode) {
    struct stat st {};
    // Only a hint: a huge or sparse file must not make the list ask for all of it up front.
    constexpr off_t kMostReserved = off_t(1) << 22;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const size_t expected = size_t(std::min<off_t>(st.st_size / kRecordSize, kMostReserved));
        reserveHugePages(list.items(), expected);
        reserveHugePages(dates, expected);
    }
    RecordReader reader(fd);
    while (const TJournalRecord* r = reader.next()) {
        // A NaN date compares false with both bounds: it belongs to no period, not to the working one.
        if (skippedByMode(*r, mode) || std::isnan(r->Data))
            continue;
        if (r->Data < workStart) {
            openings.add(*r);
        } else if (!(r->Data > workEnd)) {
            list.append(*r);
            dates.push_back(r->Data);
        }
    }
    return !reader.failed();
}

} // namespace

LoadResult LoadJournal(TJournalList& list, const QString& journalPath, TDateTime workStart, TDateTime workEnd,
                       LoadMode mode, UserDialogs& dialogs, QString* error) {
    if (!entryExists(journalPath))
        return LoadResult::NoFile;
    FreeJournalList(list);

    bool cancelled = false;
    std::unique_ptr<FileLock> lock =
        lockWithRetry(journalPath, dialogs, kJournalUnavailableText, error, &cancelled, FileLock::Journal::Read);
    if (!lock)
        return cancelled ? LoadResult::Cancelled : LoadResult::Failed;
    if (lock->status() == FileLock::Status::NoJournal)
        return LoadResult::NoFile;

    OpeningRecords openings(workStart - 1);
    std::vector<double> dates;
    {
        try {
            if (!readJournal(lock->journalFd(), list, dates, openings, workStart, workEnd, mode)) {
                setError(error, systemError(QStringLiteral("Не удается прочитать"), journalPath));
                FreeJournalList(list);
                return LoadResult::Failed;
            }
        } catch (...) {
            // An opening sum out of range: no half-loaded list is left behind.
            FreeJournalList(list);
            throw;
        }
    }
    lock.reset();

    const std::vector<TJournalRecord>& opening = openings.finish();
    list.reserve(int(opening.size()));
    for (const TJournalRecord& r : opening) {
        list.append(r);
        dates.push_back(r.Data);
    }
    // In the order SortJournal gives, and laid out in memory in that order, for the reports that walk it.
    list.arrangeRecords(JournalOrder(std::move(dates)));
    return LoadResult::Loaded;
}

void SortJournal(TJournalList& list) {
    std::vector<TJournalRecord*>& items = list.items();
    std::vector<double> dates;
    reserveHugePages(dates, items.size());
    for (const TJournalRecord* r : items)
        dates.push_back(r->Data);
    const std::vector<std::uint32_t> order = JournalOrder(std::move(dates));
    std::vector<TJournalRecord*> sorted;
    reserveHugePages(sorted, items.size());
    for (const std::uint32_t from : order)
        sorted.push_back(items[from]);
    items.swap(sorted);
}

} // namespace tarvel
