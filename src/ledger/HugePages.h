#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace tarvel {

constexpr size_t kHugePage = size_t(1) << 21;

// Asks the kernel to back the untouched memory of a large buffer with 2 MiB pages: a load of a big
// journal otherwise spends more time taking page faults than reading the file. Only a hint; nothing
// changes when the kernel declines.
inline void adviseHugePages(const void* data, size_t bytes) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Room for n elements, advised before anything touches it.
template <class T>
void reserveHugePages(std::vector<T>& v, size_t n) {
    v.reserve(n);
    adviseHugePages(v.data(), n * sizeof(T));
}

// An allocator for the large buffers of a load: from 2 MiB up, whole huge pages on a huge-page boundary,
// advised before anything touches them, so that no part of the buffer takes page faults 4 KiB at a time.
template <class T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            return std::allocator<T>().allocate(n);
        const size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        void* p = ::operator new(whole, std::align_val_t(kHugePage));
        adviseHugePages(p, whole);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) < kHugePage)
            std::allocator<T>().deallocate(p, n);
        else
            ::operator delete(p, std::align_val_t(kHugePage));
    }

    template <class U>
    bool operator==(const HugePageAllocator<U>&) const noexcept {
        return true;
    }
};

template <class T>
using HugeVector = std::vector<T, HugePageAllocator<T>>;

} // namespace tarvel
