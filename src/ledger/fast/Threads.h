#pragma once

#include <cstddef>
#include <type_traits>

namespace tarvel {

namespace threads {

// A task of runTogether, by reference: no copy and no allocation.
struct TaskRef {
    void* object;
    void (*call)(void*, size_t);
    void operator()(size_t i) const { call(object, i); }
};

void runTogether(size_t n, TaskRef task);

} // namespace threads

// Runs task(i) for every i below n at once: i = 0 on the caller, each other one on a thread that the
// process keeps between loads, since waking a waiting thread takes a fraction of what making one does
// (up to a millisecond for a few on a virtual machine). A task for which no thread is to be had runs on
// the caller after its own, so tasks must not wait for one another to start. Only the caller's tasks may
// throw: the call then ends with that exception once the others have finished. On the plain path the
// caller runs them all, one after another.
template <class Task> void runTogether(size_t n, Task&& task) {
    using T = std::remove_reference_t<Task>;
    threads::runTogether(n, {const_cast<void*>(static_cast<const void*>(&task)),
                             [](void* object, size_t i) { (*static_cast<T*>(object))(i); }});
}

} // namespace tarvel
