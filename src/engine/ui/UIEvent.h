#pragma once
// A list of listeners invoked together (button clicks, value changes).

#include <functional>
#include <utility>
#include <vector>

namespace glint {

template <class... A>
class UIEvent {
public:
    using Fn = std::function<void(A...)>;
    // Returns an id for RemoveListener.
    int AddListener(Fn fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto& l : listeners_)
            if (l.id == id)
                l.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_)
            l.fn = nullptr;
    }
    int listenerCount() const {
        int n = 0;
        for (auto& l : listeners_)
            n += l.fn ? 1 : 0;
        return n;
    }
    // Listeners added during the call run from the next call on; removed ones are skipped.
    void Invoke(A... args) {
        ++depth_;
        size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            if (listeners_[i].fn) {
                auto fn = listeners_[i].fn;
                fn(args...);
            }
        }
        if (--depth_ == 0)
            std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace glint
