#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace content {

// The HUD notice's own animation: the feed places every released notice at the same start point
// and never moves it, so each notice drifts down from there, far enough before the next one is
// released (one every `StartedShowTime`) that two never overlap.
class FeedNoticeDrift : public engine::Behaviour {
public:
    float Speed = 80;  // canvas units a second

    void OnEnable() override;
    void Update() override;

private:
    engine::Vector2 start_{};
    float age_ = 0;
};

}  // namespace content
