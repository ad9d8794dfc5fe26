#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

// What the see-through fade needs of renderers and materials, behind a small interface so the
// fade can move to the engine's shared materials when they exist. Until then the rig owns a plain
// colour model: a FadeRenderer on an object names the shared colour material it draws with.
namespace camera {

// A colour shared by every renderer that draws with it.
struct SharedColorMaterial {
    engine::Color color{1, 1, 1, 1};
};

// Stand-in for a mesh renderer: the shared material the object draws with (may be null).
class FadeRenderer : public engine::Component {
public:
    FadeRenderer() = default;
    explicit FadeRenderer(std::shared_ptr<SharedColorMaterial> material) : sharedMaterial(std::move(material)) {}
    std::shared_ptr<SharedColorMaterial> sharedMaterial;
};

class ISeeThroughMaterials {
public:
    // Keeps the material alive while the fade tracks it; compared by identity.
    using MaterialHandle = std::shared_ptr<void>;
    virtual ~ISeeThroughMaterials() = default;
    // The shared material of the object's renderer; null without renderer or material.
    virtual MaterialHandle SharedMaterial(const engine::GameObject& object) const = 0;
    virtual float GetAlpha(const MaterialHandle& material) const = 0;
    virtual void SetAlpha(const MaterialHandle& material, float alpha) const = 0;
};

// The rig's own colour model (FadeRenderer + SharedColorMaterial).
class OwnedSeeThroughMaterials : public ISeeThroughMaterials {
public:
    MaterialHandle SharedMaterial(const engine::GameObject& object) const override {
        const FadeRenderer* r = object.GetComponent<FadeRenderer>();
        return r ? MaterialHandle(r->sharedMaterial) : nullptr;
    }
    float GetAlpha(const MaterialHandle& material) const override {
        return material ? static_cast<SharedColorMaterial*>(material.get())->color.a : 1.0f;
    }
    void SetAlpha(const MaterialHandle& material, float alpha) const override {
        if (material) static_cast<SharedColorMaterial*>(material.get())->color.a = alpha;
    }
};

}  // namespace camera
