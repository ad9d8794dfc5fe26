/*
 * Plays one clip at a time from a list and sends the clip's events to the object's components.
 * Play selects a clip by index and rewinds it; Advance moves the normalised time, collects the
 * events passed on the way, sends them and stops a finished one-shot. Handlers can call back into
 * this component while events are being sent, which shapes the second half of Advance.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Animation::AddClip(AnimationClip clip) {
    clip = CheckClip(std::move(clip), "Animation on '" + gameObject().Name() + "'");
    for (auto& c : clips_)
        if (c.name == clip.name) {
            // Replaced in place, so playing_ keeps pointing at the same entry.
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) {
            playing_ = static_cast<int>(i);
            time_ = 0;
            fresh_ = true;
            return true;
        }
    Log::Error("Animation on '" + gameObject().Name() + "': no clip '" + std::string(name) + "'");
    return false;
}

bool Animation::Play() {
    if (clips_.empty()) {
        Log::Error("Animation on '" + gameObject().Name() + "': no clip to play");
        return false;
    }
    return Play(clips_.front().name);
}

void Animation::Stop() {
    playing_ = -1;
    time_ = 0;
}

bool Animation::IsPlaying(std::string_view name) const { return playing_ >= 0 && clips_[playing_].name == name; }

void Animation::Start() {
    // The clip has to be added before Start runs, or Play logs an error and nothing plays.
    if (!playAutomatically.empty()) Play(playAutomatically);
}

void Animation::Update() { Advance(Time::DeltaTime()); }

void Animation::Advance(float deltaTime) {
    if (playing_ < 0 || !std::isfinite(deltaTime)) return;
    const AnimationClip& clip = clips_[playing_];
    const float prev = time_;
    // Time is counted in clip lengths: 0.5 s at speed 1 in a 2 s clip adds 0.25. For a looping
    // clip it keeps growing past 1.
    time_ += deltaTime * speed / clip.length;
    if (!clip.loop && time_ < 0) time_ = 0;
    // The first step after Play includes its starting point, so an event at time 0 fires; later
    // steps leave it out, so no event fires twice at a frame boundary.
    const bool inclusive = fresh_;
    fresh_ = false;
    std::vector<const AnimationEvent*> due;
    DueClipEvents(clip, clip.loop, prev, clip.loop ? time_ : std::min(time_, 1.0f), inclusive, due);
    const bool finished = !clip.loop && time_ >= 1;
    // Handlers may add clips or play another: send copies, and stop only what is still this play.
    std::vector<AnimationEvent> calls;
    // `due` points into clips_, whose entries AddClip can replace or move, so the events are
    // copied before the first handler runs.
    for (const auto* e : due) calls.push_back(*e);
    const int played = playing_;
    Ref<Animation> self(this);
    for (const auto& e : calls) {
        gameObject().SendMessage(e.functionName, e.argument);
        // A handler may have destroyed this component or deactivated its object; the remaining
        // events are then dropped and no member is touched.
        if (!self || !gameObject().ActiveInHierarchy()) return;
    }
    // A handler that restarts the same clip leaves playing_ unchanged, but Play sets fresh_, so
    // the new run isn't stopped.
    if (finished && playing_ == played && !fresh_) Stop();
}

}  // namespace engine
