#include "JournalList.h"

#include "HugePages.h"

#include <algorithm>
#include <new>

namespace {
constexpr size_t kFirstBlock = 256;
// Whole huge pages, so that the kernel can back a large block with them alone.
constexpr size_t kLargestBlockBytes = 8 * tarvel::kHugePage;
constexpr size_t kLargestBlock = kLargestBlockBytes / sizeof(TJournalRecord);
} // namespace

void TJournalList::BlockFree::operator()(TJournalRecord* block) const {
    ::operator delete[](block, std::align_val_t(tarvel::kHugePage));
}

size_t TJournalList::blockBytes(size_t records) {
    const size_t bytes = records * sizeof(TJournalRecord);
    return bytes < tarvel::kHugePage ? bytes : (bytes + tarvel::kHugePage - 1) / tarvel::kHugePage * tarvel::kHugePage;
}

TJournalList::Block TJournalList::newBlock(size_t records) {
    const size_t bytes = blockBytes(records);
    // Left uninitialised: every record is copied in whole right away.
    void* storage = ::operator new[](bytes, std::align_val_t(tarvel::kHugePage));
    tarvel::adviseHugePages(storage, bytes);
    return {std::unique_ptr<TJournalRecord[], BlockFree>(static_cast<TJournalRecord*>(storage)),
            bytes / sizeof(TJournalRecord), 0};
}

void TJournalList::addBlock(size_t atLeast) {
    const size_t size = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().size * 2, kLargestBlock);
    m_blocks.push_back(newBlock(std::max(size, atLeast)));
}

TJournalRecord* TJournalList::allocate() {
    if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().size)
        addBlock(0);
    Block& b = m_blocks.back();
    return &b.records[b.used++];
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
    const size_t free = m_blocks.empty() ? 0 : m_blocks.back().size - m_blocks.back().used;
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
    for (size_t left = size_t(n); left > 0;) {
        if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().size)
            m_blocks.push_back(newBlock(std::min(left, kLargestBlock)));
        Block& b = m_blocks.back();
        const size_t m = std::min(left, b.size - b.used);
        for (size_t j = 0; j < m; ++j)
            m_items.push_back(&b.records[b.used + j]);
        b.used += m;
        left -= m;
    }
}
