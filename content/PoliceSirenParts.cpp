/*
 * Builds the light bar on a police car's roof, with a blue and a red lamp and a map mark for each,
 * then hands them to the PoliceSiren component with a looping sound. Lamps and marks end up
 * inactive, so the bar starts with only its base showing.
 */
#include "city/PoliceSiren.h"
#include "content/VehicleParts.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Layers.h"

namespace content::vehicle_parts {
using engine::GameObject;
using engine::Vector3;

void PoliceLights(GameObject& root, const Vector3& roof) {
    GameObject* bar = Child(root, "LightBar", roof);
    Visual(*bar, "Base", {0, 0.04f, 0}, {0.9f, 0.08f, 0.25f}, {0.15f, 0.15f, 0.17f, 1});
    GameObject* blue = Child(*bar, "BlueLight");
    // The lamp is 0.14 high around y 0.14, so its bottom at 0.07 sinks 0.01 into the base, whose
    // top is at 0.08.
    Visual(*blue, "Lamp", {-0.25f, 0.14f, 0}, {0.38f, 0.14f, 0.22f}, {0.2f, 0.45f, 1.0f, 1});
    GameObject* red = Child(*bar, "RedLight");
    Visual(*red, "Lamp", {0.25f, 0.14f, 0}, {0.38f, 0.14f, 0.22f}, {1.0f, 0.15f, 0.1f, 1});
    // The marks the map shows over the car: high above it, on the layer only a map's camera sees.
    const int map = engine::LayerMask::NameToLayer("MiniMap");
    GameObject* blueMark = Child(*bar, "BlueMark", {0, 30, 0});
    GameObject* redMark = Child(*bar, "RedMark", {0, 30, 0});
    for (GameObject* mark : {blueMark, redMark}) mark->SetLayer(map);
    // The dot is what gets drawn, so it needs the map layer itself, not only its parent mark.
    Visual(*blueMark, "Dot", Vector3::Zero(), {3, 0.1f, 3}, {0.2f, 0.45f, 1.0f, 1})->gameObject().SetLayer(map);
    Visual(*redMark, "Dot", Vector3::Zero(), {3, 0.1f, 3}, {1.0f, 0.15f, 0.1f, 1})->gameObject().SetLayer(map);

    auto* siren = root.AddComponent<PoliceSiren>();
    siren->BlueLight = blue;
    siren->RedLight = red;
    siren->BlueMark = blueMark;
    siren->RedMark = redMark;
    siren->SirenAudioSource = bar->AddComponent<engine::AudioSource>();
    siren->SirenAudioSource->SetLoop(true);
    siren->SirenSound = engine::AudioClip::Load("Audio/Siren");
    for (GameObject* o : {blue, red, blueMark, redMark}) o->SetActive(false);
}

}  // namespace content::vehicle_parts
