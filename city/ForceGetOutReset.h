#pragma once
#include "engine/anim/StateMachineBehaviour.h"

// On the get-out sub-state machine of the NPC's animator: near the end of the get-out move
// (normalised time past 0.9) "ForceGet" goes off once, so an NPC pulled out of a car may move
// again. Entering the machine arms it for the next get-out.
class ForceGetOutReset : public engine::StateMachineBehaviour {
public:
    static constexpr const char* TypeName = "ForceGetOutReset";
    static constexpr float ResetTime = 0.9f;
    bool reseted = false;

    void OnStateMachineEnter(engine::Animator& animator, int stateMachinePathHash) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layerIndex) override;
    // Makes the name known to the animator assets (once).
    static void Register();
};
