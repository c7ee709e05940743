#pragma once

namespace tarvel {

// True in a build configured with -DTARVEL_PLAIN=ON: every fast path steps aside for the plain one (one
// thread, the standard allocator, no prefetch, every addition through Real48's +, the quicksort step by
// step), so that a wrong total or order can be told apart from a fault of the fast paths.
#ifdef TARVEL_PLAIN
inline constexpr bool kPlainPath = true;
#else
inline constexpr bool kPlainPath = false;
#endif

// Asks the cache for the line holding p; nothing on the plain path.
inline void prefetch(const void* p) {
    if constexpr (!kPlainPath)
        __builtin_prefetch(p);
    else
        (void)p;
}

} // namespace tarvel
