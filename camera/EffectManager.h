#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/render/Camera.h"
#include "camera/CameraEffect.h"

// The camera shake manager of the game scene: owns the list of effects, creates them on demand on
// its own object (one component per kind, reused) and advances the playing ones once per frame.
// The camera rig calls PostUpdate after it has placed the camera, so shakes move the camera from
// the pose the rig (or its blend) has just written. A later manager takes over as the instance;
// there is no lazy creation.
class EffectManager : public engine::Behaviour,
                      public engine::SceneInstance<EffectManager, engine::Registration::LastWins,
                                                   engine::WhenMissing::ReturnNull> {
public:
    EffectManager() = default;
    EffectManager(const EffectManager&) = delete;  // a scene manager, never part of a template
    EffectManager& operator=(const EffectManager&) = delete;

    // The effect of that kind on this object (made, registered and initialised the first time);
    // null for a value outside the table.
    CameraEffect* Create(CameraEffects::Type type);
    template <class T>
    T* Create() {
        if (T* existing = GetComponent<T>()) return existing;
        T* effect = gameObject().AddComponent<T>();
        Register(effect);
        effect->Init();
        return effect;
    }
    void Register(CameraEffect* effect);
    void Delete(CameraEffect* effect);
    void StopAll();
    // Advances the playing effects, in registration order (effects registered during the pass run
    // in the same pass).
    void PostUpdate();
    long long PostUpdateCount() const { return postUpdates_; }
    size_t EffectCount() const { return effects.size(); }

    // The camera the effects move; the rig sets it. Unset, the main camera.
    engine::Ref<engine::Camera> UnityCamera;
    engine::Camera* TargetCamera() const;

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    std::vector<engine::Ref<CameraEffect>> effects;
    long long postUpdates_ = 0;
};
