#include "JournalList.h"

#include "HugePages.h"

#include <algorithm>
#include <new>
#include <numeric>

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

bool TJournalList::inStorageOrder() const {
    size_t i = 0;
    for (const Block& b : m_blocks)
        for (size_t j = 0; j < b.used; ++j, ++i)
            if (i >= m_items.size() || m_items[i] != &b.records[j])
                return false;
    return i == m_items.size();
}

void TJournalList::arrangeRecords(std::vector<std::uint32_t> order) {
    if (!inStorageOrder()) {
        std::vector<TJournalRecord*> items;
        tarvel::reserveHugePages(items, m_items.size());
        for (const std::uint32_t from : order)
            items.push_back(m_items[from]);
        m_items.swap(items);
        return;
    }
    if (!gatherRecords(order))
        permuteRecords(std::move(order));
}

// Copies the records into new blocks in the new order, which reads the old ones nearly forward, as a
// journal is nearly in date order. An old block is given up, or taken for the new records, as soon as
// none of its records is still to come. Declines, doing nothing, when the order is so far from the
// storage's that too many old blocks would be held at once.
bool TJournalList::gatherRecords(const std::vector<std::uint32_t>& order) {
    const size_t n = m_items.size();
    std::vector<size_t> firstOf; // each block's first record
    size_t storageBytes = 0;
    for (size_t b = 0, k = 0; b < m_blocks.size(); k += m_blocks[b].used, ++b) {
        firstOf.push_back(k);
        storageBytes += m_blocks[b].size * sizeof(TJournalRecord);
    }
    // The last place in the new order that takes a record of each block.
    std::vector<size_t> lastPlace(m_blocks.size(), 0);
    size_t b = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t k = order[i];
        if (k < firstOf[b] || k >= firstOf[b] + m_blocks[b].used)
            b = size_t(std::upper_bound(firstOf.begin(), firstOf.end(), k) - firstOf.begin()) - 1;
        lastPlace[b] = i;
    }
    std::vector<size_t> release(m_blocks.size());
    std::iota(release.begin(), release.end(), size_t(0));
    std::sort(release.begin(), release.end(), [&](size_t x, size_t y) { return lastPlace[x] < lastPlace[y]; });

    // The same walk twice: first counting the bytes held, then for real.
    const size_t allowed = storageBytes + std::max(storageBytes / 4, 2 * kLargestBlockBytes);
    std::vector<Block> fresh, spare;
    for (const bool real : {false, true}) {
        size_t held = storageBytes, peak = held, spareBlocks = 0, next = 0;
        for (size_t i = 0; i < n;) {
            const size_t want = std::min(kLargestBlock, n - i);
            Block to;
            if (spareBlocks > 0) {
                --spareBlocks;
                if (real) {
                    to = std::move(spare.back());
                    spare.pop_back();
                }
            } else {
                held += blockBytes(want);
                if (real)
                    to = newBlock(want);
            }
            const size_t m = std::min(real ? to.size : want, n - i);
            if (real) {
                for (size_t j = 0; j < m; ++j)
                    to.records[j] = *m_items[order[i + j]];
                to.used = m;
                fresh.push_back(std::move(to));
            }
            i += m;
            peak = std::max(peak, held);
            for (; next < release.size() && (lastPlace[release[next]] < i || i == n); ++next) {
                Block& old = m_blocks[release[next]];
                if (old.size == kLargestBlock && i < n) {
                    ++spareBlocks;
                    if (real)
                        spare.push_back(std::move(old));
                } else {
                    held -= old.size * sizeof(TJournalRecord);
                    if (real)
                        old = Block();
                }
            }
        }
        if (peak > allowed)
            return false;
    }
    m_blocks = std::move(fresh);
    size_t i = 0;
    for (Block& block : m_blocks)
        for (size_t j = 0; j < block.used; ++j)
            m_items[i++] = &block.records[j];
    return true;
}

// The records moved in place, each cycle of the permutation once round: slow, as it reads all over
// memory, but it needs no room of its own. Every place done is marked by pointing at itself.
void TJournalList::permuteRecords(std::vector<std::uint32_t> order) {
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        const TJournalRecord first = *m_items[start];
        size_t i = start;
        while (order[i] != start) {
            const size_t from = order[i];
            *m_items[i] = *m_items[from];
            order[i] = std::uint32_t(i);
            i = from;
        }
        *m_items[i] = first;
        order[i] = std::uint32_t(i);
    }
}
