#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace engine {

// What a service's worker holds of the session that started it: whether that session has gone,
// and a way to post its completion to the main thread that does nothing once it has.
class ServiceSession {
public:
    bool cancelled() const { return gone_->load(std::memory_order_relaxed); }
    // Any thread. The task runs on the main thread only if the session is still there then.
    void Post(std::function<void()> task) const;

private:
    friend class ServiceWorkers;
    explicit ServiceSession(std::shared_ptr<std::atomic<bool>> gone) : gone_(std::move(gone)) {}
    std::shared_ptr<std::atomic<bool>> gone_;
};

// The worker threads of one service for one engine's run. Kept in the service's engine-state
// slot: when the engine goes, the session is marked gone (workers that watch it stop early) and
// every thread is joined, so nothing outlives its engine and nothing it posts reaches the next.
class ServiceWorkers {
public:
    ServiceWorkers();
    ~ServiceWorkers();
    ServiceWorkers(const ServiceWorkers&) = delete;
    ServiceWorkers& operator=(const ServiceWorkers&) = delete;

    // Runs `work` on a thread of its own. Main thread.
    void Run(std::function<void(const ServiceSession&)> work);
    ServiceSession session() const { return ServiceSession(gone_); }

private:
    std::shared_ptr<std::atomic<bool>> gone_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::future<void>> running_;
};

} // namespace engine
