#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "city/BaseControllerNPC.h"
#include "common/NpcControllers.h"
#include "city/SmartHumanoidWeapons.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "framework/IInitable.h"
#include "framework/SlowUpdateProc.h"

class BaseStatusNPC;
class HitEntity;
#include "character/WaterSensor.h"

enum class NPCControllerType : int32_t { None = -1, Simple = 0, Smart = 1, Pedestrian = 2 };
const char* ToString(NPCControllerType type);

// Which controller template serves which behaviour.
struct NPCControllerLink {
    NPCControllerType ControllerType = NPCControllerType::None;
    engine::Ref<engine::GameObject> Controller;  // a template carrying a BaseControllerNPC
};

// The root of a pooled NPC: it switches the NPC between its controllers (one live at a time, each
// taken from the pool) and hands the NPC back once it stands outside the active sectors.
class BaseNPC : public engine::Behaviour, public IInitable, public INpcControllers {
public:
    static constexpr float ToCheckSectorTime = 1;

    std::vector<NPCControllerLink> Controllers;
    // Taken at Init and whenever the NPC calms down.
    NPCControllerType QuietControllerType = NPCControllerType::Simple;
    engine::Ref<engine::Rigidbody> NPCRigidbody;
    engine::Ref<engine::Animator> NPCAnimator;  // found on the NPC when not set
    engine::Ref<engine::GameObject> RootModel;
    engine::Ref<BaseStatusNPC> StatusNpc;
    engine::Ref<::WaterSensor> WaterSensor;
    // The weapons the combat controller carries for this NPC (empty: its fists).
    std::vector<NpcWeapon> UsingWeapons;

    BaseControllerNPC* CurrentController() const { return currentNpcController.Get(); }
    NPCControllerType CurrentControllerType() const { return currentControllerType; }

    void Init() override;
    void DeInit() override { DeInitCurrentController(); }
    // Switches to the controller of `type` (the same instance when it is current already); null,
    // with one error, when no template serves it (the previous controller is gone by then).
    BaseControllerNPC* ChangeController(NPCControllerType type);
    bool ChangeController(NPCControllerType type, BaseControllerNPC*& controller);
    void DeInitCurrentController();
    // Someone disturbed the NPC: a non-friend turns it into a fighter with him as personal target.
    virtual void OnAlarm(HitEntity* disturber);
    void SetCurrentControllerEnabled(bool enabled) override;
    void FightTarget(HitEntity* target) override;
    // One sector check (the 1 s tick runs it).
    void CheckSector(float elapsed);

    void Awake() override;
    void FixedUpdate() override { slowUpdateProc.ProceedOnFixedUpdate(); }

private:
    engine::Ref<BaseControllerNPC> currentNpcController;
    NPCControllerType currentControllerType = NPCControllerType::None;
    SlowUpdateProc slowUpdateProc;
    float toCheckSectorTimer = 0;
};

// The humanoid NPC (the only kind).
class HumanoidNPC : public BaseNPC {
public:
    // The smash move's blow (an event of its clip): the fighter's smash explosion, owned by the
    // NPC's status, sparing the NPC itself.
    void Smash();
    // The fighter's head look in the animator's IK pass.
    void OnAnimatorIK(int layer) override;
    const engine::MessageTable* Messages() const override;
};
