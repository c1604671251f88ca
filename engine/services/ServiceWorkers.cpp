#include "engine/services/ServiceWorkers.h"

#include "engine/core/MainThread.h"

#include <chrono>

namespace engine {

void ServiceSession::Post(std::function<void()> task) const {
    MainThread::Post([gone = gone_, task = std::move(task)] {
        if (!gone->load(std::memory_order_relaxed) && task) task();
    });
}

// The main-thread queue is made before the first session, so it is torn down after the last
// one and a worker that finishes during shutdown still has somewhere to post.
ServiceWorkers::ServiceWorkers() { (void)MainThread::pendingCount(); }

ServiceWorkers::~ServiceWorkers() {
    gone_->store(true, std::memory_order_relaxed);
    for (auto& f : running_)
        if (f.valid()) f.wait();
}

void ServiceWorkers::Run(std::function<void(const ServiceSession&)> work) {
    std::erase_if(running_, [](std::future<void>& f) {
        return !f.valid() || f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    running_.push_back(std::async(std::launch::async, [work = std::move(work), s = session()] { work(s); }));
}

} // namespace engine
