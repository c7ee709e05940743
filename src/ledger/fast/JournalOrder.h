#pragma once

#include "ledger/fast/HugePages.h"

#include <cstdint>
#include <vector>

namespace tarvel {

// Where the journal's quicksort puts records with these dates: element i of the result is the index of
// the record that comes i-th. Records with equal dates come in exactly the order that quicksort leaves
// them in, since the journal and the reports show them in that order.
// The dates come back in that order.
HugeVector<std::uint32_t> JournalOrder(HugeVector<double>& dates);

} // namespace tarvel
