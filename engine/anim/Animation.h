#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

// The simple clip player: a list of clips on an object, one of them playing at a time, without a
// controller, parameters or root motion. Doors, props and one-shot effects use it. It advances
// once per frame with the scaled frame time and fires the clip's events on its object.
class Animation : public Behaviour {
public:
    // The clip played when the object starts (empty: none).
    std::string playAutomatically;
    float speed = 1;

    // Adds or replaces the clip of that name.
    void AddClip(AnimationClip clip);
    const AnimationClip* GetClip(std::string_view name) const;
    int ClipCount() const { return static_cast<int>(clips_.size()); }

    // Starts the clip from its beginning; false (and a logged error) when there is none.
    bool Play(std::string_view name);
    // The same without a name: the first clip.
    bool Play();
    void Stop();
    bool IsPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view name) const;
    // Accumulated normalised time of the playing clip (0 when none plays).
    float NormalizedTime() const { return time_; }

    // Advances by `deltaTime` now (the frame update calls it).
    void Advance(float deltaTime);

    void Start() override;
    void Update() override;

private:
    std::vector<AnimationClip> clips_;
    int playing_ = -1;
    float time_ = 0;
    bool fresh_ = false;
};

}  // namespace engine
