#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/render/Material.h"

// Fades the shared material of objects between the camera and the character to
// TransparencyMax while they are reported (at least every 0.1 s), then back to their original alpha.
// The material is the shared one of the object's mesh renderer (or, for an object whose visual is
// a child, of the first mesh renderer below it), so every object drawn with it fades together.
// The original alpha is kept per material: two occluders sharing one material both return it to
// the alpha it had before either faded it.
class TransparencyManager
    : public engine::Behaviour,
      public engine::SceneInstance<TransparencyManager, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    static constexpr float fadeoutTimerMax = 0.1f;

    TransparencyManager() = default;
    TransparencyManager(const TransparencyManager&) = delete;
    TransparencyManager& operator=(const TransparencyManager&) = delete;

    // Instance() without a registered manager: the first under the camera root, else a new child
    // "TransparencyManager" there; registered. Never null.
    static TransparencyManager* LocateInstance();
    // The shared material the fade changes for the object; null without a mesh renderer or material.
    static std::shared_ptr<engine::Material> SharedMaterialOf(const engine::GameObject& obj);

    // The object occludes this frame: start or keep fading it in.
    void UpdateObject(engine::GameObject& obj);
    // The alpha of the object's shared material; 1 without one. SetAlpha changes that material.
    static float GetAlpha(const engine::GameObject& obj);
    static void SetAlpha(const engine::GameObject& obj, float alpha);

    bool IsTracked(const engine::GameObject& obj) const;
    size_t TrackedCount() const { return objects.size(); }
    // The objects being faded or fading back, in the order they were first reported.
    std::vector<engine::GameObject*> TrackedObjects() const;

    float TransparencyMax = 0.5f;
    float TransparencyFadeOut = 0.2f;
    float TransparencyFadeIn = 0.1f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    using Handle = std::shared_ptr<engine::Material>;
    struct TransObject {
        engine::Ref<engine::GameObject> obj;
        Handle material;  // null: the object has none, nothing to fade
        bool fadeIn = true;
        float fadeoutTimer = 0;
        float ownAlpha = 1;  // used when there is no material
    };
    struct Original {
        Handle material;
        float originalAlpha = 1;
        int users = 0;
    };
    float OriginalOf(const TransObject& o) const;
    void Untrack(size_t index);

    float fadeVelocity = 0;  // one velocity shared by every faded object
    std::vector<TransObject> objects;  // in the order they were first reported
    std::vector<Original> originals;
};
