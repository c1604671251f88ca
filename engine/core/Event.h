#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <deque>

namespace engine {

// A list of callbacks: button clicks, slider changes, scene-bound actions.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    int AddListener(Callback cb) {
        int id = nextId_++;
        listeners_.push_back({id, std::move(cb)});
        return id;
    }
    void RemoveListener(int id) {
        for (auto& e : listeners_)
            if (e.id == id) e.removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : listeners_) e.removed = true;
        Compact();
    }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& e : listeners_) n += e.removed ? 0 : 1;
        return n;
    }

    // Listeners added during the call are not called this time; removed ones are skipped and
    // only erased once no call is running, so a listener may remove itself. No allocation.
    void Invoke(Args... args) {
        ++invoking_;
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count && i < listeners_.size(); ++i)
            if (!listeners_[i].removed && listeners_[i].callback) listeners_[i].callback(args...);
        --invoking_;
        Compact();
    }

private:
    struct Entry {
        int id;
        Callback callback;
        bool removed = false;
    };
    void Compact() {
        if (invoking_ == 0) std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
    }
    std::deque<Entry> listeners_;   // stable addresses: a listener may add listeners while it runs
    int nextId_ = 1;
    int invoking_ = 0;
};

} // namespace engine
