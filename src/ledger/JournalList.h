#pragma once

#include "JournalRecord.h"
#include "ledger/fast/HugePages.h"

#include <cstdint>
#include <vector>

// The loaded records. The list owns them; they are allocated in blocks so that a load of a million
// records does not cost a million heap allocations, and pointers stay valid until the list is emptied.
class TJournalList {
public:
    TJournalList() = default;
    TJournalList(const TJournalList&) = delete;
    TJournalList& operator=(const TJournalList&) = delete;
    TJournalList(TJournalList&&) noexcept = default;
    TJournalList& operator=(TJournalList&&) noexcept = default;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    TJournalRecord* at(int i) { return m_items[size_t(i)]; }
    const TJournalRecord* at(int i) const { return m_items[size_t(i)]; }

    // Appends a copy of the record and returns the list's own.
    TJournalRecord* append(const TJournalRecord& record);
    // Space for n more records without further allocation.
    void reserve(int n);
    // Takes the record out of the list; its storage goes with the list's next clear().
    void removeAt(int i) { m_items.erase(m_items.begin() + i); }
    void clear();

    // Appends n records lying one after another in memory, left uninitialised: the caller writes every
    // one of them through at() before anything reads the list, or clears it.
    void appendUninitialised(int n);

    // The pointers themselves, for sorting; the records stay where they are.
    std::vector<TJournalRecord*>& items() { return m_items; }
    const std::vector<TJournalRecord*>& items() const { return m_items; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    // A block's capacity is fixed when it is made, so that its records never move.
    using Block = tarvel::HugeVector<TJournalRecord>;

    static Block newBlock(size_t records);
    TJournalRecord* allocate();
    void addBlock(size_t atLeast);

    std::vector<TJournalRecord*> m_items;
    std::vector<Block> m_blocks;
};
