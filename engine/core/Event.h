#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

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
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // A listener may add or remove listeners; work on a snapshot.
        auto snapshot = listeners_;
        for (auto& e : snapshot)
            if (e.callback) e.callback(args...);
    }

private:
    struct Entry {
        int id;
        Callback callback;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

} // namespace engine
