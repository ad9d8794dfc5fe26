#pragma once
#include <functional>



// UI tweens on unscaled time, so menus keep moving while the game is paused. A small service of
// our own: each tween drives one float through a setter and is stepped by the component that
// owns it (its life is the owner's). The engine's tween service can take its place behind the
// same calls once it is in.
enum class UIEase { Linear, InQuad, OutQuad, InOutQuad, OutBack };
float EvaluateEase(UIEase ease, float t);

class UITween {
public:
    UITween(float from, float to, float duration, float delay, bool loop, UIEase ease, std::function<void(float)> set);

    // Advances by dt seconds; false once the tween has ended (a loop never ends).
    bool Step(float dt);
    void Kill() { active_ = false; }
    bool Active() const { return active_; }

private:
    float from_, to_, duration_, delay_;
    bool loop_;
    UIEase ease_;
    std::function<void(float)> set_;
    float elapsed_ = 0;
    bool active_ = true;
};
