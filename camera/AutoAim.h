#pragma once
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

// What the third-person camera asks of the targeting manager for its auto-aim turn. The targeting
// manager implements it and registers itself; until one is registered there is no auto-aim.
namespace camera {

class IAutoAimSource {
public:
    virtual ~IAutoAimSource() = default;
    virtual bool UseAutoAim() const = 0;
    // The current aim target, or null.
    virtual engine::Transform* AutoAimTarget() const = 0;
    // Added to the aim target's position.
    virtual engine::Vector3 TargetLocalOffset() const = 0;
};

class AutoAim {
public:
    // The source must be a scene component (held weakly; a destroyed source reads as none).
    static void SetSource(IAutoAimSource* source) { Slot() = engine::Ref<IAutoAimSource>(source); }
    static IAutoAimSource* Source() { return Slot().Get(); }

private:
    static engine::Ref<IAutoAimSource>& Slot() {
        static engine::Ref<IAutoAimSource> source;
        return source;
    }
};

}  // namespace camera
