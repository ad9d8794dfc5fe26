#pragma once
#include "engine/core/Behaviour.h"

// The camera shake manager of the game scene (one per scene, registered when created; no lazy
// creation). For now only what the camera rig calls: the rig runs PostUpdate once per frame after
// it has placed the camera, so shakes move the camera from the pose the rig has just written. The
// shake effects themselves come with the weapons and combat feedback.
class EffectManager : public engine::Behaviour {
public:
    EffectManager() = default;
    EffectManager(const EffectManager&) = delete;  // a scene manager, never part of a template
    EffectManager& operator=(const EffectManager&) = delete;

    // The scene's manager, or null.
    static EffectManager* Instance();

    // Advances the playing effects (none yet). Counts the calls so the rig's order can be checked.
    void PostUpdate();
    long long PostUpdateCount() const { return postUpdates_; }

    void Awake() override;
    void OnDestroy() override;

private:
    long long postUpdates_ = 0;
};
