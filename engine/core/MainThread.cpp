#include "engine/core/MainThread.h"

#include "engine/core/EngineState.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
    std::vector<std::function<void()>> running;
};
Queue& Q() {
    static Queue q;
    return q;
}

// The queue itself lives as long as the program (workers may post into it at any time); what is
// in it belongs to the engine that was running, so a new engine starts with it empty.
struct EmptyOnNewEngine {
    EmptyOnNewEngine() { MainThread::Clear(); }
};
EngineState<EmptyOnNewEngine> g_emptyOnNewEngine;
} // namespace

void MainThread::Post(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(Q().mutex);
    Q().tasks.push_back(std::move(task));
}

int MainThread::Drain() {
    auto& q = Q();
    {
        std::lock_guard lock(q.mutex);
        if (q.tasks.empty()) return 0;
        q.running.swap(q.tasks);
    }
    int n = static_cast<int>(q.running.size());
    for (auto& t : q.running) t();
    q.running.clear();
    return n;
}

void MainThread::Clear() {
    std::lock_guard lock(Q().mutex);
    Q().tasks.clear();
}

int MainThread::pendingCount() {
    std::lock_guard lock(Q().mutex);
    return static_cast<int>(Q().tasks.size());
}

} // namespace engine
