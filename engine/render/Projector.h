#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

// Throws a material onto the surfaces in front of it (a blob shadow, a target marker), along the
// transform's forward; the window draws it, the model holds its settings.
class Projector : public Behaviour {
public:
    Projector() = default;
    Projector(const Projector&) = default;

    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    uint32_t IgnoreLayers() const { return ignoreLayers_; }
    void SetIgnoreLayers(uint32_t mask) { ignoreLayers_ = mask; }

private:
    std::shared_ptr<Material> material_;
    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 10.0f;
    float near_ = 0.1f, far_ = 100.0f;
    uint32_t ignoreLayers_ = 0;
};

}  // namespace engine
