#pragma once

#include "ledger/JournalList.h"
#include "ledger/JournalRecord.h"
#include "ledger/fast/PlainPath.h"

#include <cstddef>

namespace tarvel {

// The loaded records in the list's order. Each record is asked into the cache 16 postings ahead: with a
// report's work in between the processor alone keeps too few reads in flight to keep memory busy, and
// IfDel lies in a cache line of its own.
template <class Visit> void forEachRecord(const TJournalList& list, Visit&& visit) {
    constexpr std::ptrdiff_t kAhead = 16;
    const auto end = list.end();
    for (auto it = list.begin(); it != end; ++it) {
        if (end - it > kAhead)
            for (std::size_t line = 0; line < sizeof(TJournalRecord); line += 64)
                prefetch(reinterpret_cast<const char*>(it[kAhead]) + line);
        visit(**it);
    }
}

} // namespace tarvel
