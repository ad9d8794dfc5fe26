/*
 * Puts armed NPCs on the street from the object pool. A turf spawns its gang and bystanders once
 * and sets the gang on the player when he comes near its spot; the patrol sends officers while he
 * is wanted and refills their number after a delay. Both run in FixedUpdate, drop vanished NPCs
 * first, then look for a living player, and share the spawning and fighter helpers.
 */
#include "content/NpcGangs.h"

#include <algorithm>

#include "character/PlayerManager.h"
#include "city/FactionsManager.h"
#include "city/SmartHumanoidController.h"
#include "content/NpcTemplates.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "framework/PoolManager.h"

namespace content {
using engine::Vector3;

namespace {
HitEntity* PlayerTarget() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->PlayerAsTarget() : nullptr;
}
// Gives null when the pool is not ready, or when the object lacks an NPC status or a BaseNPC, so
// callers test each result.
BaseNPC* SpawnNpc(const char* templ, const Vector3& at) {
    if (!PoolManager::IsInitialized()) return nullptr;
    engine::GameObject* o = PoolManager::Instance().GetFromPool(engine::Templates::Get(templ), at, engine::Quaternion::Identity());
    auto* status = o ? o->GetComponent<BaseStatusNPC>() : nullptr;
    return status ? o->GetComponent<BaseNPC>() : nullptr;
}
void Prune(std::vector<engine::Ref<BaseNPC>>& list) {
    // A pooled object can outlive its NPC, so an inactive one counts as gone too.
    std::erase_if(list, [](const engine::Ref<BaseNPC>& r) { return !r.Get() || !r->gameObject().ActiveInHierarchy(); });
}
// Switches the NPC to its Smart controller; the result is null if what comes back is not a
// SmartHumanoidController.
SmartHumanoidController* Fighter(BaseNPC& npc) {
    return dynamic_cast<SmartHumanoidController*>(npc.ChangeController(NPCControllerType::Smart));
}
}  // namespace

void GangTurf::FixedUpdate() {
    if (!spawned) {
        // Set before spawning, so the group appears once and fallen members are not replaced.
        // Three members stand at x offsets 0, 1.5 and 3, with the middle one 0.8 further along z.
        spawned = true;
        for (int i = 0; i < Members; ++i)
            if (BaseNPC* npc = SpawnNpc(kNpcGangTemplate, transform().Position() + Vector3(1.5f * i, 0, 0.8f * (i % 2))))
                members.emplace_back(npc);
        // Bystanders on the sidewalk beside them: they stand until gunfire sends them running.
        for (int i = 0; i < Bystanders; ++i)
            if (BaseNPC* npc = SpawnNpc(kNpcHumanTemplate, transform().Position() + Vector3(-5.0f - 1.5f * i, 0, 2.5f))) {
                // The human template starts with Pedestrian as its quiet type, so both that
                // default and the current controller are changed.
                npc->QuietControllerType = NPCControllerType::Simple;
                npc->ChangeController(NPCControllerType::Simple);
            }
    }
    Prune(members);
    HitEntity* player = PlayerTarget();
    if (!player || player->IsDead()) return;
    // Compares squares, 12 * 12 = 144, to avoid a root. The distance is taken from the turf's
    // spot, not from the members.
    if ((player->transform().Position() - transform().Position()).SqrMagnitude() > SightRadius * SightRadius) return;
    // Prune ran earlier in this step, so each reference still resolves and needs no null test.
    for (const auto& ref : members)
        if (SmartHumanoidController* smart = Fighter(*ref.Get())) smart->AddPersonalTarget(player);
}

void FootPatrol::FixedUpdate() {
    // Counts down even without wanted stars, so the first patrol comes as soon as a star is
    // earned.
    timer -= engine::Time::FixedDeltaTime();
    Prune(officers);
    HitEntity* player = PlayerTarget();
    if (!player || player->IsDead() || !FactionsManager::IsInitialized()) return;
    if (FactionsManager::Instance().WantedStars() < 1 || timer > 0 || static_cast<int>(officers.size()) >= Officers) return;
    timer = ReloadTime;
    const Vector3 at = player->transform().Position();
    const Vector3 side = player->transform().Right() * SpawnDistance;
    // Starts at the number still present: with none, officer 0 comes from the left and 1 from the
    // right; with one left, only the right side is used.
    for (int i = static_cast<int>(officers.size()); i < Officers; ++i) {
        BaseNPC* cop = SpawnNpc(kNpcCopTemplate, Vector3(at.x, 0, at.z) + (i % 2 ? side : Vector3::Zero() - side));
        if (!cop) continue;
        officers.emplace_back(cop);
        if (SmartHumanoidController* smart = Fighter(*cop)) {
            smart->AddPersonalTarget(player);
            smart->InitBackToDummyLogic();
        }
    }
}

void BuildStreetFighters(engine::GameObject& managers, const Vector3& start) {
    engine::GameObject* turf = engine::GameObject::Create("GangTurf", &managers.transform());
    // About 92 from the start point, far outside the sight radius of 12.
    turf->transform().SetPosition(Vector3(start.x - 40, 0.1f, start.z + 83));
    turf->AddComponent<GangTurf>();
    engine::GameObject::Create("FootPatrol", &managers.transform())->AddComponent<FootPatrol>();
}

}  // namespace content
