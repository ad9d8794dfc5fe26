#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

// Covers the property panel's teleport: when the panel raises its teleport flag the black screen
// shows at once, stays 2 s, then fades by 0.006 of alpha a frame (a frame-counted fade, about
// 2.8 s at 60 frames a second) and hides again, opaque for the next time. A teleport raised while
// it fades starts the cover again.
class BlackScreenShow : public engine::Behaviour {
public:
    static constexpr float HoldTime = 2;
    static constexpr float FadePerFrame = 0.006f;

    engine::Ref<engine::Image> BlackScreen;

    void Update() override;
    bool Covering() const { return covering_; }

private:
    engine::Routine Cover();
    engine::RoutineHandle routine_;
    bool covering_ = false;
};
