#include "framework/UpdateManager.h"

#include "engine/core/Time.h"
#include "framework/SimpleUnit.h"
#include "framework/UpdateContainer.h"

void UpdateManager::Update() {
    if (!m_container) return;
    const auto* units = m_container->Details();
    if (!units) return;
    const size_t count = units->size();
    const float dt = engine::Time::DeltaTime();
    // The count is read once; the bounds check covers units removed by a DoUpdate.
    for (size_t i = 0; i < count && i < units->size(); ++i) {
        SimpleUnit* unit = (*units)[i].Get();
        if (unit && unit->UpdateMe) unit->DoUpdate(dt, 1.0f);
    }
}
