/*
 * Keeps records in blocks of fixed capacity, with a separate list of pointers that gives their
 * order. Single and bulk appends both fill only the last block and add another once it is full.
 */
#include "JournalList.h"

#include "ledger/fast/HugePages.h"

#include <algorithm>
#include <new>

namespace {
constexpr size_t kFirstBlock = 256;
// Whole huge pages, so that the kernel can back a large block with them alone.
constexpr size_t kLargestBlockBytes = 8 * tarvel::kHugePage;
constexpr size_t kLargestBlock = kLargestBlockBytes / sizeof(TJournalRecord);
} // namespace

TJournalList::Block TJournalList::newBlock(size_t records) {
    Block block;
    block.reserve(records);
    return block;
}

void TJournalList::addBlock(size_t atLeast) {
    // Sizes double from 256 to 512, 1024 and on up to kLargestBlock, but a larger atLeast
    // overrides that limit.
    const size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().capacity() * 2, kLargestBlock);
    m_blocks.push_back(newBlock(std::max(size, atLeast)));
}

TJournalRecord* TJournalList::allocate() {
    if (m_blocks.empty() || m_blocks.back().size() == m_blocks.back().capacity())
        addBlock(0);
    // Left uninitialised: every record is copied in whole right away.
    return &m_blocks.back().emplace_back();
}

TJournalRecord* TJournalList::append(const TJournalRecord& record) {
    TJournalRecord* r = allocate();
    *r = record;
    m_items.push_back(r);
    return r;
}

void TJournalList::reserve(int n) {
    if (n <= 0)
        return;
    m_items.reserve(m_items.size() + size_t(n));
    // Only the last block counts, as allocate() looks at no other: with 6 places free, reserve(10)
    // adds a block and those 6 stay unused.
    const size_t free = m_blocks.empty() ? 0 : m_blocks.back().capacity() - m_blocks.back().size();
    if (free < size_t(n))
        addBlock(size_t(n));
}

void TJournalList::clear() {
    m_items.clear();
    m_blocks.clear();
}

void TJournalList::appendUninitialised(int n) {
    if (n <= 0)
        return;
    tarvel::reserveHugePages(m_items, m_items.size() + size_t(n));
    // With 6 places free and n = 10, the first pass takes 6 and the second makes a block of 4.
    for (size_t left = size_t(n); left > 0;) {
        if (m_blocks.empty() || m_blocks.back().size() == m_blocks.back().capacity())
            m_blocks.push_back(newBlock(std::min(left, kLargestBlock)));
        Block& b = m_blocks.back();
        const size_t used = b.size();
        // Growing past the capacity would move the block and leave the pointers in m_items
        // dangling.
        const size_t m = std::min(left, b.capacity() - used);
        b.resize(used + m); // uninitialised, as the caller promises to write them
        for (size_t j = 0; j < m; ++j)
            m_items.push_back(&b[used + j]);
        left -= m;
    }
}
