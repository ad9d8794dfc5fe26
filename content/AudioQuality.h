#pragma once
#include "engine/core/Scene.h"

struct CityLayout;

namespace content {

// The sound of the game scene: PointSoundManager with a clip per sound type, ambient zones near
// the start, the radio stations and the music source (kept alive).
void BuildSound(const CityLayout& city);
// QualityManager and the waiting panel it applies the stored settings behind.
void BuildQuality(const CityLayout& city);

// The names the scene objects go by.
inline constexpr const char* kPointSoundTemplate = "PointSound";
inline constexpr const char* kPointSound3DTemplate = "PointSound3D";
inline constexpr const char* kAmbientPointTemplate = "AmbientPoint";

}  // namespace content
