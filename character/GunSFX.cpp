#include "character/GunSFX.h"

#include "engine/core/Transform.h"

void GunSFX::Emit(const engine::Vector3& pos, const engine::Vector3& direction) {
    engine::Transform& t = transform();
    t.SetPosition(pos);
    t.SetForward(direction);
}
