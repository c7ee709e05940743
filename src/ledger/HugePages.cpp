/*
 * A block that keep() accepts waits in t_kept until take() asks for exactly its size or the last
 * destructor frees it.
 */
#include "HugePages.h"

#include <algorithm>

namespace tarvel {

HugePageReuse::~HugePageReuse() {
    if (--t_depth > 0)
        return;
    for (const Block& b : t_kept)
        ::operator delete(b.data, std::align_val_t(kHugePage));
    t_kept.clear();
}

void* HugePageReuse::take(size_t bytes) {
    const auto it = std::find_if(t_kept.begin(), t_kept.end(), [bytes](const Block& b) { return b.bytes == bytes; });
    if (it == t_kept.end())
        return nullptr;
    void* data = it->data;
    t_kept.erase(it);
    return data;
}

// False, at depth zero or when the list cannot grow, leaves the block with the caller.
bool HugePageReuse::keep(void* block, size_t bytes) {
    if (t_depth == 0)
        return false;
    try {
        t_kept.push_back({block, bytes});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace tarvel
