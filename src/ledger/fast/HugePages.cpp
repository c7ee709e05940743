/*
 * Blocks that deallocate offers through keep wait in thread-local lists, which need no lock, until
 * allocate takes them back or the outermost guard frees them.
 */
#include "ledger/fast/HugePages.h"

#include <algorithm>

namespace tarvel {

HugePageReuse::~HugePageReuse() {
    if (--t_depth > 0)
        return;
    for (const Block& b : t_kept)
        ::operator delete(b.data, std::align_val_t(kHugePage));
    t_kept.clear();
    // Lent blocks are still in use, so only their entries go; their buffers free them once keep
    // declines.
    t_lent.clear();
}

void* HugePageReuse::take(size_t bytes) {
    // The smallest that will do; one larger than asked is remembered, so that it is kept whole again.
    auto best = t_kept.end();
    for (auto it = t_kept.begin(); it != t_kept.end(); ++it)
        if (it->bytes >= bytes && (best == t_kept.end() || it->bytes < best->bytes))
            best = it;
    if (best == t_kept.end())
        return nullptr;
    const Block block = *best;
    if (block.bytes != bytes) {
        try {
            // Noted before the erase, so that a failed push_back leaves the block in t_kept.
            t_lent.push_back(block);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    t_kept.erase(best);
    return block.data;
}

bool HugePageReuse::keep(void* block, size_t bytes) {
    if (t_depth == 0)
        return false;
    const auto lent = std::find_if(t_lent.begin(), t_lent.end(), [block](const Block& b) { return b.data == block; });
    if (lent != t_lent.end()) {
        // The caller passes the size it asked for: a 6 MiB block lent for 4 MiB is listed as 6
        // again.
        bytes = lent->bytes;
        t_lent.erase(lent);
    }
    try {
        t_kept.push_back({block, bytes});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace tarvel
