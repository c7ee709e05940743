#pragma once

#include "ledger/JournalRecord.h"
#include "ledger/Real48.h"
#include "ledger/fast/HugePages.h"
#include "ledger/fast/PlainPath.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// What the account totals read of a posting, 16 bytes of its 152: a report that needs no texts can
// load these alone, in a tenth of the memory, without copying every record whole.
struct TPostingFigures {
    std::uint16_t Debet;
    std::uint16_t AnalitDebet;
    std::uint16_t Credit;
    std::uint16_t AnalitCredit;
    std::uint8_t SumBytes[6];
    std::uint8_t IfDel;
    std::uint8_t Flags; // kCarryForward

    static constexpr std::uint8_t kCarryForward = 1; // TJournalRecord::isCarryForward()

    Real48 sum() const { return Real48::fromBytes(SumBytes); }
    bool isCarryForward() const { return (Flags & kCarryForward) != 0; }
    void setSum(Real48 value) { std::memcpy(SumBytes, value.bytes().data(), 6); }

    static TPostingFigures of(const TJournalRecord& r) {
        TPostingFigures f;
        f.take(r);
        return f;
    }

    // The account fields and the amount lie together in both, in the same order: two 8-byte moves, so
    // that a load storing a million of these never reads back a struct it has just written in parts.
    void take(const TJournalRecord& r) {
        static_assert(offsetof(TJournalRecord, SumBytes) - offsetof(TJournalRecord, Debet) == 8);
        const char* from = reinterpret_cast<const char*>(&r) + offsetof(TJournalRecord, Debet);
        std::uint64_t accounts, amount;
        std::memcpy(&accounts, from, 8);
        std::memcpy(&amount, from + 8, 8); // the amount and the first two bytes of the comment
        amount = (amount & 0xFFFFFFFFFFFFull) | std::uint64_t(r.IfDel) << 48 |
                 std::uint64_t(r.isCarryForward() ? kCarryForward : 0) << 56;
        std::memcpy(this, &accounts, 8);
        std::memcpy(reinterpret_cast<char*>(this) + 8, &amount, 8);
    }
};

static_assert(sizeof(TPostingFigures) == 16);
static_assert(offsetof(TPostingFigures, SumBytes) == 8 && offsetof(TPostingFigures, IfDel) == 14 &&
              offsetof(TPostingFigures, Flags) == 15);

// The working period's postings and opening records as LoadJournalFigures gives them, in the order
// LoadJournal lays the whole records out: posting i has date(i) and figures(i), and, when the load was
// asked for them, place(i): the index in the file of its record (of an opening record: of the first
// posting of its group, whose texts it carries). The figures and places stay where the reading put them
// and are reached through the order: gathering them into it would cost more fresh memory than a report's
// walk gains (a journal is nearly in date order, so the walk still reads them nearly in sequence).
class TJournalFigures {
public:
    int count() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.empty(); }
    double date(int i) const { return m_dates[size_t(i)]; }
    const TPostingFigures& figures(int i) const { return m_figures[m_order[size_t(i)]]; }
    bool hasPlaces() const { return !m_places.empty() || m_order.empty(); }
    std::uint32_t place(int i) const { return m_places[m_order[size_t(i)]]; }

    // visit(date, figures, i) for every posting in order. The figures are asked into the cache 128
    // postings ahead: the late documents' lie far from their neighbours', and a walk that does little
    // with each posting (a thread summing one side) reaches a nearer one before it has come.
    template <class Visit> void forEach(Visit&& visit) const { forEach(0, m_order.size(), visit); }
    // The same for the postings [first, end).
    template <class Visit> void forEach(size_t first, size_t end, Visit&& visit) const {
        constexpr size_t kAhead = 128;
        const double* dates = m_dates.data();
        const std::uint32_t* order = m_order.data();
        const TPostingFigures* figures = m_figures.data();
        for (size_t i = first; i < end; ++i) {
            if (i + kAhead < end)
                tarvel::prefetch(figures + order[i + kAhead]);
            visit(dates[i], figures[order[i]], int(i));
        }
    }

    // dates in the postings' order; figures and places (empty when not asked for) in the reading's, and
    // order[i] the reading's index of posting i.
    void assign(tarvel::HugeVector<double> dates, tarvel::HugeVector<TPostingFigures> figures,
                tarvel::HugeVector<std::uint32_t> order, tarvel::HugeVector<std::uint32_t> places = {}) {
        m_dates = std::move(dates);
        m_figures = std::move(figures);
        m_order = std::move(order);
        m_places = std::move(places);
    }
    void clear() { assign({}, {}, {}); }

private:
    tarvel::HugeVector<double> m_dates;
    tarvel::HugeVector<TPostingFigures> m_figures;
    tarvel::HugeVector<std::uint32_t> m_order;
    tarvel::HugeVector<std::uint32_t> m_places;
};
