#pragma once

#include "ledger/fast/HugePages.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvel {

// The records of the dates from index `first` on (up to the next run's first) are records `at`, `at + 1`, …
// of the arrays beside the dates, which need not lie together.
struct OrderRun {
    size_t first;
    std::uint32_t at;
};

// Where the journal's quicksort puts records with these dates: element i of the result is the index of
// the record that comes i-th. Records with equal dates come in exactly the order that quicksort leaves
// them in, since the journal and the reports show them in that order.
// The dates come back in that order. Without runs, record i has date i. With runs the dates lie as the
// arrays beside them do, each at its record's place, as a reading in parts leaves them: the `count` the
// runs reach are gathered on the sort's threads, and `dates` comes back holding just those.
HugeVector<std::uint32_t> JournalOrder(HugeVector<double>& dates, const std::vector<OrderRun>& runs = {},
                                       size_t count = 0);

} // namespace tarvel
