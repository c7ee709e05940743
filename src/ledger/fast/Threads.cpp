#include "ledger/fast/Threads.h"

#include "ledger/fast/PlainPath.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tarvel::threads {

namespace {

// What the callers of one runTogether wait for.
struct Call {
    std::mutex lock;
    std::condition_variable finished;
    size_t running = 0;
};

// Never destroyed: the process's end stops its threads where they wait, while joining them one by one
// would wake each in turn (a tenth of a millisecond apiece on a virtual machine).
class Pool {
public:
    void run(size_t n, TaskRef task) {
        Call call;
        size_t next = 1;
        {
            const std::lock_guard<std::mutex> held(m_lock);
            for (const std::unique_ptr<Worker>& w : m_workers)
                if (next < n && !w->busy)
                    hand(*w, call, task, next++);
            while (next < n && m_workers.size() < kMostThreads) {
                auto w = std::make_unique<Worker>();
                try {
                    w->thread = std::thread(&Pool::serve, this, w.get());
                } catch (const std::system_error&) {
                    break; // the caller runs the rest
                }
                m_workers.push_back(std::move(w));
                hand(*m_workers.back(), call, task, next++);
            }
        }
        std::exception_ptr failure;
        try {
            task(0);
            for (; next < n; ++next)
                task(next);
        } catch (...) {
            failure = std::current_exception();
        }
        // The tasks on other threads use what the caller's frames hold, so it waits for them even then.
        {
            std::unique_lock<std::mutex> held(call.lock);
            call.finished.wait(held, [&] { return call.running == 0; });
        }
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    static constexpr size_t kMostThreads = 32;

    struct Worker {
        std::thread thread;
        std::condition_variable wake;
        bool busy = false; // has a task, or has not yet taken up the next
        TaskRef task{};
        size_t index = 0;
        Call* call = nullptr;
    };

    // Under m_lock.
    void hand(Worker& w, Call& call, TaskRef task, size_t index) {
        {
            const std::lock_guard<std::mutex> held(call.lock);
            ++call.running;
        }
        w.busy = true;
        w.task = task;
        w.index = index;
        w.call = &call;
        w.wake.notify_one();
    }

    void serve(Worker* w) {
        std::unique_lock<std::mutex> held(m_lock);
        for (;;) {
            w->wake.wait(held, [&] { return w->busy; });
            const TaskRef task = w->task;
            const size_t index = w->index;
            Call* const call = w->call;
            held.unlock();
            task(index);
            {
                const std::lock_guard<std::mutex> done(call->lock);
                if (--call->running == 0)
                    call->finished.notify_one();
            }
            held.lock();
            w->busy = false;
        }
    }

    std::mutex m_lock;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

} // namespace

void runTogether(size_t n, TaskRef task) {
    if (kPlainPath || n < 2) {
        for (size_t i = 0; i < n; ++i)
            task(i);
        return;
    }
    static Pool& pool = *new Pool;
    pool.run(n, task);
}

} // namespace tarvel::threads
