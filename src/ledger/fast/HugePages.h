#pragma once

#include "ledger/fast/PlainPath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvel {

constexpr size_t kHugePage = size_t(1) << 21;

// Asks the kernel to back the untouched memory of a large buffer with 2 MiB pages: a load of a big
// journal otherwise spends more time taking page faults than reading the file. Only a hint; nothing
// changes when the kernel declines.
inline void adviseHugePages(const void* data, size_t bytes) {
    if constexpr (kPlainPath)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Room for n elements, advised before anything touches it.
template <class T> void reserveHugePages(std::vector<T>& v, size_t n) {
    v.reserve(n);
    adviseHugePages(v.data(), n * sizeof(T));
}

// While one is alive on a thread, the large buffers freed there are kept and handed to the next buffer
// they can hold, until the outermost one ends: a load frees its sort's workspace just before it needs
// a buffer as large, and memory that the kernel hands out afresh costs more than what the load does in it.
class HugePageReuse {
public:
    HugePageReuse() { ++t_depth; }
    ~HugePageReuse();
    HugePageReuse(const HugePageReuse&) = delete;
    HugePageReuse& operator=(const HugePageReuse&) = delete;

    // A kept block of at least these bytes, or nullptr.
    static void* take(size_t bytes);
    // Keeps the block for reuse; false when no HugePageReuse is alive, and the caller frees it.
    static bool keep(void* block, size_t bytes);

private:
    struct Block {
        void* data;
        size_t bytes;
    };
    static inline thread_local int t_depth = 0;
    static inline thread_local std::vector<Block> t_kept;
    static inline thread_local std::vector<Block> t_lent; // handed out for fewer bytes than they have
};

// An allocator for the large buffers of a load: from 2 MiB up, whole huge pages on a huge-page boundary,
// advised before anything touches them, so that no part of the buffer takes page faults 4 KiB at a time.
template <class T> struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            return std::allocator<T>().allocate(n);
        const size_t whole = wholePages(bytes);
        if (void* kept = HugePageReuse::take(whole))
            return static_cast<T*>(kept);
        void* p = ::operator new(whole, std::align_val_t(kHugePage));
        adviseHugePages(p, whole);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            std::allocator<T>().deallocate(p, n);
        else if (!HugePageReuse::keep(p, wholePages(bytes)))
            ::operator delete(p, std::align_val_t(kHugePage));
    }

    // Elements made without a value are left uninitialised, as a plain array's: a load sizes its buffers
    // up front and writes every element it keeps.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const HugePageAllocator<U>&) const noexcept { return true; }

private:
    static size_t wholePages(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }
};

template <class T> using HugePageVector = std::vector<T, HugePageAllocator<T>>;

// The vector of a load's large buffers; the standard one on the plain path.
template <class T> using HugeVector = std::conditional_t<kPlainPath, std::vector<T>, HugePageVector<T>>;

} // namespace tarvel
