#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <string>

// The menu's looping music: kept across scene loads, silent in the intro and the game, playing
// again wherever else a scene loads (back in the menu).
class BgSoundManager : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> _audioSource;
    void Awake() override;
    static bool QuietIn(const std::string& sceneName) { return sceneName == "Cutscene" || sceneName == "Game"; }

private:
    void SceneLoaded();
};
