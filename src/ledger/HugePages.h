#pragma once

#include <cstddef>
#include <cstdint>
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

} // namespace tarvel
