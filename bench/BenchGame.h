#pragma once
// The game as it starts: the start-up scene (the ad facade and its managers, which outlive it)
// releasing the game scene. Loading the game scene alone leaves those managers out, and the
// lookups that find them every step then scan the whole world, which the game never does.
#include <cstdio>
#include <cstdlib>

#include "content/Scenes.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace bench {

template <class RunFrame>
void StartGame(engine::World& world, RunFrame&& frame) {
    content::SkipMenu();  // a start from the menu waits for a press that never comes here
    world.Scenes().LoadScene(content::kStartupScene);
    for (int i = 0; i < 600 && world.Scenes().GetActiveScene().Name() != content::kGameScene; ++i) frame();
    if (world.Scenes().GetActiveScene().Name() != content::kGameScene) {
        std::fprintf(stderr, "the start-up scene did not release the game scene within 600 frames\n");
        std::exit(2);
    }
}

}  // namespace bench
