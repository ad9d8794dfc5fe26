/*
 * Clears the animator's "ForceGet" bool once per entry into the state machine, with `reseted` as
 * the latch between the two callbacks.
 */
#include "city/ForceGetOutReset.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorTypes.h"

void ForceGetOutReset::OnStateMachineEnter(engine::Animator&, int) { reseted = false; }

void ForceGetOutReset::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int) {
    // Tests for past the mark, not equality, since frames rarely land on it.
    if (reseted || info.normalizedTime <= ResetTime) return;
    animator.SetBool("ForceGet", false);
    reseted = true;
}

void ForceGetOutReset::Register() {
    if (!engine::StateMachineBehaviours::IsRegistered(TypeName)) engine::StateMachineBehaviours::Register<ForceGetOutReset>(TypeName);
}
