#pragma once
#include <string>
#include <vector>

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "weapons/TargetManager.h"
#include "city/FactionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PoolManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleStatus.h"
#include "weapons/AmmoManager.h"
#include "weapons/RangedWeapon.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponManager.h"

namespace weapons_testing {

// An entity that records every hit it takes (damage and attacker).
class HitRecorder : public HitEntity {
public:
    std::vector<float> hits;
    std::vector<HitEntity*> attackers;
    void OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vector3& pos, const engine::Vector3& dir,
               float reduction) override {
        hits.push_back(damage);
        attackers.push_back(owner);
        HitEntity::OnHit(type, owner, damage, pos, dir, reduction);
    }
};

// A world with the managers a shot meets: pool, factions, the player's interactions, targeting on
// a camera at the origin looking along +z, the ammunition and shot-feedback managers.
class WeaponsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        engine::GameObject::Create("Pool")->AddComponent<PoolManager>();
        factions = engine::GameObject::Create("Factions")->AddComponent<FactionsManager>();
        interactions = engine::GameObject::Create("Interactions")->AddComponent<PlayerInteractionsManager>();
        engine::GameObject* cam = engine::GameObject::Create("MainCamera");
        cam->SetTag(engine::Camera::kMainCameraTag);
        camera = cam->AddComponent<engine::Camera>();
        camera->SetScreenSize({800, 600});
        cam->transform().SetPosition({0, 1.5f, -3});
        targeting = engine::GameObject::Create("Targeting")->AddComponent<TargetManager>();
        ammo = engine::GameObject::Create("AmmoManager")->AddComponent<AmmoManager>();
        feedback = engine::GameObject::Create("WeaponManager")->AddComponent<WeaponManager>();
        engine::GameObject::Create("Tracer")->AddComponent<TraceSFX>();
    }
    void TearDown() override {
        WorldTest::TearDown();
    }

    // A body of the faction on the "Character" layer: a 2 m capsule standing on the point.
    template <class T = HitEntity>
    T* Body(const std::string& name, engine::Vector3 position, Faction faction) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer("Character"));
        go->transform().SetPosition(position);
        go->AddComponent<engine::CapsuleCollider>(0.4f, 2.0f, 1, engine::Vector3(0, 1, 0));
        T* entity = go->AddComponent<T>();
        entity->Faction = faction;
        entity->Initialization(true, true);
        return entity;
    }

    // The player at the origin with a controller of three slots: fists (None), a melee slot and an
    // additional (pistol) slot.
    WeaponController* Player() {
        HitEntity* p = Body("Player", {0, 0, 0}, Faction::Player);
        p->gameObject().SetTag("Player");
        interactions->Player = engine::Ref<HitEntity>(p);
        EntityManager::Instance().RegisterPlayer(p);
        auto* wc = p->gameObject().AddComponent<WeaponController>();
        for (WeaponSlotTypes type : {WeaponSlotTypes::None, WeaponSlotTypes::Melee, WeaponSlotTypes::Additional})
            wc->WeaponSet.Slots.push_back(WeaponSlot{type, {}, {}, engine::Ref<engine::GameObject>(&p->gameObject()), 0});
        return wc;
    }

    // A pistol template (of the gun class): damage 3, a cartridge of `capacity`, a muzzle child one unit up.
    template <class Gun = RangedWeapon>
    static engine::GameObject* PistolTemplate(const std::string& name = "TestPistol", int capacity = 12) {
        engine::GameObject* t = engine::Templates::Create(name);
        auto* gun = t->AddComponent<Gun>();
        gun->Type = WeaponTypes::Pistol;
        gun->AmmoType = AmmoTypes::mm9;
        gun->Damage = 3;
        gun->AttackDelay = 0.25f;
        gun->AttackDistance = 100;
        gun->AmmoCartridgeCapacity = capacity;
        gun->RechargeDelay = 1;
        engine::GameObject* muzzle = engine::GameObject::CreateAsset(RangedWeapon::MuzzleName);
        muzzle->transform().SetParent(&t->transform(), false);
        muzzle->transform().SetLocalPosition({0, 1, 0.3f});
        return t;
    }

    JointAmmoContainer* Container(int id, AmmoTypes type, int stack) {
        ammo->CreateContainer(AmmoItem{id, type, stack});
        return ammo->GetContainer(type);
    }

    FactionsManager* factions = nullptr;
    PlayerInteractionsManager* interactions = nullptr;
    engine::Camera* camera = nullptr;
    TargetManager* targeting = nullptr;
    AmmoManager* ammo = nullptr;
    WeaponManager* feedback = nullptr;
};

}  // namespace weapons_testing
