#pragma once

class HitEntity;

// An NPC's behaviour controllers as its robot body's transformation sees them (found on the body
// with GetComponent<I>() without naming the folder the NPC lives in).
class INpcControllers {
public:
    virtual ~INpcControllers() = default;
    // The live controller stops or resumes driving the body (it stays the NPC's controller).
    virtual void SetCurrentControllerEnabled(bool enabled) = 0;
    // The NPC switches to its fighter, which takes `target` and arms its later return to calm.
    virtual void FightTarget(HitEntity* target) = 0;
};
