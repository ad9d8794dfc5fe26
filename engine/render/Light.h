#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

// A light: directional lights shine along the transform's forward; point and spot lights from
// its position out to `Range`, spots within `SpotAngle` (full cone, degrees) around forward.
// Negative or non-number intensities and ranges are refused with a logged error.
class Light : public Behaviour {
public:
    LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float Intensity() const { return intensity_; }
    bool SetIntensity(float intensity);
    float Range() const { return range_; }
    bool SetRange(float range);
    float SpotAngle() const { return spotAngle_; }
    void SetSpotAngle(float degrees);
    LightShadows Shadows() const { return shadows_; }
    void SetShadows(LightShadows s) { shadows_ = s; }
    float ShadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float s);
    uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }

    // Every enabled light of the current World, in enable order.
    static std::vector<Light*> AllLights();

    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Point;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    LightShadows shadows_ = LightShadows::None;
    float shadowStrength_ = 1.0f;
    uint32_t cullingMask_ = LayerMask::Everything();
};

}  // namespace engine
