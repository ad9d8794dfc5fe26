#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Vector2.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The kill counters of zombie mode on the HUD: the HUD picture in its rectangle and the counts of
// zombies and worms killed beside it. Rectangles are fractions of the screen from its top-left
// corner. The panel it draws on goes with it.
class ZombieHUD : public engine::Behaviour,
                  public engine::SceneInstance<ZombieHUD, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    std::string HUD;  // the picture's sprite
    engine::Vector2 Position{0.4f, 0.02f}, Size{0.05f, 0.09f};
    engine::Vector2 Pos2{0.455f, 0.02f}, Size2{0.2f, 0.09f};
    int zombies = 0, worms = 0;

    engine::Ref<engine::GameObject> panel;  // what it draws on
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::Text> counters;

    void ZombieKilled() { ++zombies; }
    void WormKilled() { ++worms; }
    // "Zombies: 3   Worms: 1"
    std::string CountersText() const;

    void Awake() override { RegisterInstance(); }
    void LateUpdate() override;
    void OnDestroy() override;
};
