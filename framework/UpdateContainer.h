#pragma once
#include <optional>
#include <vector>

#include "engine/core/Object.h"

class SimpleUnit;

// A data asset listing the SimpleUnit components that UpdateManager moves each frame. Scene data
// shares one asset between the units and the manager (std::shared_ptr); it starts enabled, as an
// asset does once loaded.
class UpdateContainer {
public:
    UpdateContainer() { OnEnable(); }

    // Enabling replaces the list by a new empty one; disabling drops it (Add and Remove then do
    // nothing until it is enabled again).
    void OnEnable() { m_Details.emplace(); }
    void OnDisable() { m_Details.reset(); }

    void Add(SimpleUnit* unit);
    void Remove(SimpleUnit* unit);

    // Null while the asset is disabled.
    const std::vector<engine::Ref<SimpleUnit>>* Details() const { return m_Details ? &*m_Details : nullptr; }

private:
    std::optional<std::vector<engine::Ref<SimpleUnit>>> m_Details;
};
