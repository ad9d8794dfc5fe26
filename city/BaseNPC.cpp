/*
 * Swaps the controller object that hangs under an NPC and retires the NPC itself when its
 * surroundings go inactive. Switches go through the two-argument ChangeController, which retires
 * the old controller, spawns the new one from its template and initialises it. An alarm or an
 * order to fight ends there too, then hands the target to the combat controller. Separately, a
 * slow tick driven by FixedUpdate runs the sector check, which Init holds off for a moment.
 */
#include "city/BaseNPC.h"
#include "vehicles/PlayerInteractionsManager.h"

#include "character/BaseStatusNPC.h"
#include "character/WaterSensor.h"
#include "city/FactionsManager.h"
#include "city/SmartHumanoidController.h"
#include "engine/core/Log.h"
#include "city/PoolTake.h"
#include "framework/PoolManager.h"
#include "framework/SectorManager.h"

const char* ToString(NPCControllerType type) {
    switch (type) {
        case NPCControllerType::None: return "None";
        case NPCControllerType::Simple: return "Simple";
        case NPCControllerType::Smart: return "Smart";
        case NPCControllerType::Pedestrian: return "Pedestrian";
    }
    // Reached only by a value outside the enum, such as a cast from 7.
    return "?";
}

void BaseNPC::Awake() {
    if (!WaterSensor) WaterSensor = engine::Ref<::WaterSensor>(GetComponentInChildren<::WaterSensor>(true));
    if (!StatusNpc) StatusNpc = engine::Ref<BaseStatusNPC>(GetComponent<BaseStatusNPC>());
    if (!NPCRigidbody) NPCRigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!NPCAnimator) NPCAnimator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    // The lambda captures this, so DeltaTime is read from the member at each tick, not from the
    // temporary assigned here.
    slowUpdateProc = SlowUpdateProc([this] { CheckSector(slowUpdateProc.DeltaTime()); }, 1.0f);
}

void BaseNPC::Init() {
    ChangeController(QuietControllerType);
    toCheckSectorTimer = ToCheckSectorTime;
}

void BaseNPC::CheckSector(float elapsed) {
    // The call that uses up the timer still returns: with 1 left and 1 elapsed it drops to 0, and
    // only the next call tests the position.
    if (toCheckSectorTimer > 0) {
        toCheckSectorTimer -= elapsed;
        return;
    }
    SectorManager* sectors = SectorManager::IsInitialized() ? &SectorManager::Instance() : nullptr;
    // Nobody is up in the streets to see them while the player rides the metro.
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    const bool inMetro = pim && pim->IsPlayerInMetro();
    // Without a sector manager only the metro ride can send the NPC back.
    if ((sectors && !sectors->IsInActiveSector(transform().Position())) || inMetro)
        if (PoolManager::IsInitialized()) (void)PoolManager::Instance().ReturnToPool(&gameObject());
}

BaseControllerNPC* BaseNPC::ChangeController(NPCControllerType type) {
    BaseControllerNPC* controller = nullptr;
    ChangeController(type, controller);
    return controller;
}

bool BaseNPC::ChangeController(NPCControllerType type, BaseControllerNPC*& controller) {
    // The current one is read before anything is de-initialised, so asking again keeps it.
    if (type == currentControllerType && currentNpcController) {
        controller = currentNpcController.Get();
        return true;
    }
    DeInitCurrentController();
    controller = nullptr;
    engine::GameObject* templ = nullptr;
    // The first link of a type wins, so later duplicates are ignored.
    for (const NPCControllerLink& link : Controllers)
        if (link.ControllerType == type) {
            templ = link.Controller.Get();
            break;
        }
    // Testing the template for the component before spawning lets the code below use the
    // instance's controller without a null check.
    if (!templ || !templ->GetComponent<BaseControllerNPC>()) {
        engine::Log::Error(std::string("Controller type '") + ToString(type) + "' for NPC '" + gameObject().Name() +
                           "' not assigned!");
        return false;
    }
    engine::GameObject* made =
        PoolManager::IsInitialized()
            ? TakeFromPool(templ, transform().Position(), transform().Rotation())
            : engine::Instantiate(*templ, transform().Position(), transform().Rotation());
    if (!made) return false;
    made->transform().SetParent(&transform(), true);
    controller = made->GetComponent<BaseControllerNPC>();
    controller->SetEnabled(true);  // one rested by a transformation may have gone back to the pool so
    // Recorded before Init runs, so a request for the same type from inside Init gets this
    // controller instead of spawning another.
    currentNpcController = engine::Ref<BaseControllerNPC>(controller);
    currentControllerType = type;
    controller->Init(*this);
    return true;
}

void BaseNPC::DeInitCurrentController() {
    if (BaseControllerNPC* c = currentNpcController.Get()) {
        c->DeInit();
        engine::GameObject& object = c->gameObject();
        // Destroyed only when there is no pool or the pool refuses the object.
        if (!PoolManager::IsInitialized() || !PoolManager::Instance().ReturnToPool(&object)) engine::Destroy(&object);
    }
    currentNpcController = {};
    currentControllerType = NPCControllerType::None;
}

void BaseNPC::OnAlarm(HitEntity* disturber) {
    if (!disturber || !StatusNpc) return;
    FactionsManager* factions = FactionsManager::IsInitialized() ? &FactionsManager::Instance() : nullptr;
    if (factions && factions->GetRelations(disturber->Faction, StatusNpc->Faction) == Relations::Friendly) return;
    // With no relations to consult, sharing a faction counts as friendship.
    if (!factions && disturber->Faction == StatusNpc->Faction) return;
    // The cast gives null when the switch failed or the template carries another kind of
    // controller; an NPC already fighting keeps its controller and gains a target.
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(ChangeController(NPCControllerType::Smart))) {
        smart->AddPersonalTarget(disturber);
        smart->InitBackToDummyLogic();
    }
}

void BaseNPC::SetCurrentControllerEnabled(bool enabled) {
    if (BaseControllerNPC* c = currentNpcController.Get()) c->SetEnabled(enabled);
}

// Unlike OnAlarm, this tests no faction, so the caller decides who is fought.
void BaseNPC::FightTarget(HitEntity* target) {
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(ChangeController(NPCControllerType::Smart))) {
        smart->AddTarget(target, false);
        smart->InitBackToDummyLogic();
    }
}

void HumanoidNPC::Smash() {
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(CurrentController()))
        smart->AnimationController.Smash(StatusNpc.Get(), {&gameObject()});
}

void HumanoidNPC::OnAnimatorIK(int) {
    // IsInited skips the pass for a controller that is current but not yet initialised.
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(CurrentController()); smart && smart->IsInited) smart->AnimationController.OnAnimatorIK();
}

const engine::MessageTable* HumanoidNPC::Messages() const {
    // Built once on the first call and shared by all instances; the string is the name a sender
    // must use.
    static const auto table = engine::MessageTable::Of<HumanoidNPC>({{"Smash", &HumanoidNPC::Smash}});
    return &table;
}
