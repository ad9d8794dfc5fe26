// The attack road in the game scene: the armed player shoots an enemy with the pistol until it
// dies; the registry grants the kill's experience and the counters show it.
#include <gtest/gtest.h>

#include "city/HumanoidStatusNPC.h"

#include "character/HitEntity.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "content/WeaponsSetup.h"
#include "controls/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Text.h"
#include "framework/PlayerInfoManager.h"
#include "tests/support/ProcessState.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/PlayerStoreProfile.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "weapons/AmmoManager.h"
#include "weapons/RangedWeapon.h"
#include "weapons/WeaponController.h"

namespace {
using engine::GameObject;

class WeaponScenarioTest : public testing_support::GameSceneScenario {};

TEST_F(WeaponScenarioTest, PlayerShootsAnEnemyWithThePistolUntilItDies) {
    GameObject* body = GameObject::Find(content::kPlayerTemplate);
    ASSERT_NE(body, nullptr);
    auto* wc = body->GetComponent<WeaponController>();
    ASSERT_NE(wc, nullptr);
    auto* pistol = dynamic_cast<RangedWeapon*>(wc->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->Name, content::kPistolTemplate);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot2"], 1);  // the first start's pistol
    EXPECT_EQ(pistol->ammoInCartridgeCount, 12);
    auto* ammoText = GameObject::Find("AmmoText")->GetComponent<engine::Text>();
    EXPECT_EQ(ammoText->GetText(), pistol->AmmoCountText());

    GameObject* npc = content::Spawn(content::kNpcHumanTemplate, body->transform().Position() + engine::Vector3(0, 0, 4));
    ASSERT_NE(npc, nullptr);
    auto* enemy = npc->GetComponent<HumanoidStatusNPC>();  // the NPC's own status takes the rounds
    ASSERT_NE(enemy, nullptr);
    enemy->Faction = Faction::Gang;
    enemy->SmartActionType = ActionType::Agressive;  // a gang member stands his ground (a civilian would run)
    enemy->SetNPCShootVectorOffset({0, 1.2f, 0});  // auto-aim slides the crosshair to the chest
    enemy->Initialization(true, true);
    // Wide enough for the raised weapon's over-the-shoulder view to keep it under the crosshair.
    npc->AddComponent<engine::CapsuleCollider>(1.2f, 2.0f, 1, engine::Vector3(0, 1, 0));
    Seconds(2);  // the third-person camera settles behind the player

    int32_t experience = PlayerInfoManager::Experience();
    // The fire input held: the player's step asks for the attack, the shooting state fires.
    InputManager* input = InputManager::Instance();
    for (int frame = 0; frame < 300 && !enemy->IsDead(); ++frame) {
        controls::Input& fire = input->GetInput(InputType::Fire);
        fire.Valid = true, fire.Value = true;
        Frames(1);
    }
    input->GetInput(InputType::Fire).Valid = false;
    Seconds(0.4f);  // the kill is counted
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(pistol->ammoInCartridgeCount, 8);  // 30 a round against 100: four rounds
    EXPECT_EQ(ammoText->GetText(), pistol->AmmoCountText());
    EXPECT_EQ(PlayerInfoManager::Experience(), experience + static_cast<int32_t>(enemy->ExperienceForAKill));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

}  // namespace
