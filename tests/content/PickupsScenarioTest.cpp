// Pickups and combos in the game scene: a death's drops come from the scene's templates and stay
// at most 20; a kill by the player opens a streak on the combo meter.
#include <gtest/gtest.h>

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tests/support/ProcessState.h"
#include "tests/content/GameSceneFixture.h"
#include "weapons/Combos.h"
#include "weapons/Pickups.h"

namespace {

class PickupsScenarioTest : public testing_support::GameSceneScenario {};

TEST_F(PickupsScenarioTest, EveryDroppedKindHasATemplateAndTheListStaysAtTwenty) {
    PickUpManager* pickups = PickUpManager::Instance();
    ASSERT_TRUE(pickups);
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 at(static_cast<float>(i), 0, 0);
        pickups->GenerateMoneyOnPoint(at);
        pickups->GenerateEnergyOnPoint(at);
        pickups->GenerateHealthPackOnPoint(at, PickUpManager::HealthPackType::Random);
        for (AmmoTypes type : {AmmoTypes::mm9, AmmoTypes::Magnum357, AmmoTypes::NATO556mm}) pickups->GenerateBulletsOnPoint(at, type);
    }
    EXPECT_EQ(pickups->Dropped().size(), PickUpManager::MaxPlacedPickups);
}

TEST_F(PickupsScenarioTest, AKillByThePlayerShowsTheComboMeter) {
    ComboManager* combos = ComboManager::Instance();
    ASSERT_TRUE(combos);
    auto* victim = engine::GameObject::Create("Victim")->AddComponent<HitEntity>();
    victim->KilledByAbillity = WeaponNameList::Bat;
    EntityManager::Instance().PlayerKillEvent.Raise(victim);
    EXPECT_EQ(combos->OverallComboInfo().ComboMultiplier, 1);
    Frames(1);
    EXPECT_GT(combos->TimeLeft(), 0);
}

}  // namespace
