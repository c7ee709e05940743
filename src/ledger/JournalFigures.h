#pragma once

#include "JournalRecord.h"
#include "Real48.h"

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
    std::uint8_t fill;

    Real48 sum() const { return Real48::fromBytes(SumBytes); }

    static TPostingFigures of(const TJournalRecord& r) {
        TPostingFigures f;
        f.Debet = r.Debet;
        f.AnalitDebet = r.AnalitDebet;
        f.Credit = r.Credit;
        f.AnalitCredit = r.AnalitCredit;
        std::memcpy(f.SumBytes, r.SumBytes, sizeof f.SumBytes);
        f.IfDel = r.IfDel;
        f.fill = 0;
        return f;
    }
};

static_assert(sizeof(TPostingFigures) == 16);

// The working period's postings and opening records as LoadJournalFigures gives them, in the order
// LoadJournal lays the whole records out: posting i has date(i) and figures(i).
class TJournalFigures {
public:
    int count() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.empty(); }
    double date(int i) const { return m_dates[size_t(i)]; }
    const TPostingFigures& figures(int i) const { return m_figures[m_order[size_t(i)]]; }

    // The dates in their final order; order[i] is the index in `figures` of the i-th posting.
    void assign(std::vector<double> sortedDates, std::vector<std::uint32_t> order, std::vector<TPostingFigures> figures) {
        m_dates = std::move(sortedDates);
        m_order = std::move(order);
        m_figures = std::move(figures);
    }
    void clear() { assign({}, {}, {}); }

private:
    std::vector<double> m_dates;
    // The figures stay in the order they were read; a journal is nearly in date order, so walking
    // them through the order still walks memory almost straight forward.
    std::vector<std::uint32_t> m_order;
    std::vector<TPostingFigures> m_figures;
};
