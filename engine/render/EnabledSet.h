#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

// The enabled components of one kind in a World, in enable order (Refs: a destroyed one reads as
// missing and is dropped). Components add themselves in OnEnable and leave in OnDisable.
template <class T>
class EnabledSet : public WorldModule {
public:
    static EnabledSet& Of() { return World::Current().Module<EnabledSet<T>>(); }
    static EnabledSet* Find() { return World::Exists() ? World::Current().FindModule<EnabledSet<T>>() : nullptr; }

    void Add(T& item) {
        if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.emplace_back(&item);
    }
    void Remove(T& item) {
        std::erase_if(items_, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
    }
    // The live, active and enabled members.
    std::vector<T*> Live() {
        std::erase_if(items_, [](const Ref<T>& r) { return !r; });
        std::vector<T*> out;
        out.reserve(items_.size());
        for (auto& r : items_)
            if (T* t = r.Get(); t && !t->IsDestroying() && t->IsActiveAndEnabled()) out.push_back(t);
        return out;
    }
    // Every listed member, also those being destroyed, for the frame passes that must see them go.
    const std::vector<Ref<T>>& Items() const { return items_; }

private:
    std::vector<Ref<T>> items_;
};

}  // namespace engine
