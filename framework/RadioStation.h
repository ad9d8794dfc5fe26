#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Sprite.h"

// One car radio station. The memory fields make it behave as if it had kept playing while the
// player listened to another one.
struct RadioStation {
    std::string Name;
    engine::Sprite LogoSprite;
    std::vector<std::shared_ptr<engine::AudioClip>> AudioClips;
    int32_t CurrentClipIndex = 0;
    bool StationEnabled = false;  // tuned to before
    float LastTime = 0;           // physics-clock time when the station was left
    float LastClipTime = 0;       // playback position of its clip then
};
