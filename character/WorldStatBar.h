#pragma once
#include <vector>

#include "character/CharacterStatDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

// A stat bar floating in the world over a character: shown only while the stat is neither empty
// nor full, turned to the camera.
class WorldStatBar : public CharacterStatDisplay {
public:
    static constexpr const char* ofHundredString = "/100";

    engine::Ref<engine::Transform> CamTrf;
    // Scaled along x to the fill fraction.
    engine::Ref<engine::Transform> SpriteFrontTrf;
    engine::Ref<engine::Text> TextMesh;
    float percentage = 0;
    // Shown and hidden together.
    std::vector<engine::Ref<engine::GameObject>> Children;
    bool isSetActive = true;

    void Start() override;
    void UpdateDisplayValue() override;
    void OnChanged(float /*amount*/) override {}
    // Sets every child active only when `on` differs from the last state set.
    void SetStatBarActive(bool on);
};
