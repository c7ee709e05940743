#include "JournalList.h"

#include <algorithm>

namespace {
constexpr size_t kFirstBlock = 256;
constexpr size_t kLargestBlock = size_t(1) << 16;
} // namespace

TJournalRecord* TJournalList::allocate() {
    if (m_blocks.empty() || m_blockUsed == m_blockSize) {
        const size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blockSize * 2, kLargestBlock);
        // Left uninitialised: every record is copied in whole right away.
        m_blocks.emplace_back(new TJournalRecord[size]);
        m_blockSize = size;
        m_blockUsed = 0;
    }
    return &m_blocks.back()[m_blockUsed++];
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
    const size_t free = m_blocks.empty() ? 0 : m_blockSize - m_blockUsed;
    if (free < size_t(n)) {
        m_blocks.emplace_back(new TJournalRecord[size_t(n)]);
        m_blockSize = size_t(n);
        m_blockUsed = 0;
    }
}

void TJournalList::clear() {
    m_items.clear();
    m_blocks.clear();
    m_blockUsed = 0;
    m_blockSize = 0;
}
