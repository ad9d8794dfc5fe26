#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A multicast event. Handlers added while the event is raised are first called at the next raise;
// a handler removed while it is raised is not called after its removal. A handler bound to an
// owner object is skipped (and dropped) once the owner is destroyed.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler fn) { return AddSlot(std::move(fn), TokenPtr()); }
    int Add(const Object& owner, Handler fn) { return AddSlot(std::move(fn), owner.Token()); }
    void Remove(int id) {
        for (auto& s : slots_)
            if (s.id == id) s.removed = true;
        Compact();
    }
    void RemoveOwner(const Object& owner) {
        for (auto& s : slots_)
            if (s.owner && s.owner == owner.Token()) s.removed = true;
        Compact();
    }
    void Clear() {
        for (auto& s : slots_) s.removed = true;
        Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& s : slots_) n += !s.removed && (!s.owner || s.owner->object);
        return n;
    }

    void Raise(Args... args) {
        ++depth_;
        size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            // Copy the handler: a handler may add slots and reallocate the vector.
            if (slots_[i].removed) continue;
            if (slots_[i].owner && !slots_[i].owner->object) {
                slots_[i].removed = true;
                continue;
            }
            Handler fn = slots_[i].fn;
            fn(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Raise(args...); }

private:
    struct Slot {
        int id;
        Handler fn;
        TokenPtr owner;
        bool removed = false;
    };
    int AddSlot(Handler fn, TokenPtr owner) {
        int id = nextId_++;
        slots_.push_back(Slot{id, std::move(fn), std::move(owner)});
        return id;
    }
    void Compact() {
        if (depth_ == 0) std::erase_if(slots_, [](const Slot& s) { return s.removed; });
    }

    std::vector<Slot> slots_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
