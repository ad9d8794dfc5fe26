// The combo task hears the combo counter of the game scene and completes on the player's streak.
#include <memory>
#include <gtest/gtest.h>

#include "character/HitEntity.h"
#include "engine/core/GameObject.h"
#include "missions/GameEventManager.h"
#include "missions/Tasks.h"
#include "tests/content/GameSceneFixture.h"
#include "weapons/Combos.h"

namespace {

class ComboTaskScenario : public testing_support::GameSceneScenario {};

TEST_F(ComboTaskScenario, TheStreakOfTheRequiredWeaponCompletesTheTask) {
    struct Case {
        bool weaponDependent;
        const char* required;
        bool completes;
    } cases[] = {
        {true, "SuperKick", true},  // the streak's own weapon
        {true, "Bat", false},       // another weapon's streak: the task waits
        {false, "Bat", true},       // the overall streak counts any weapon
    };
    GameEventManager& hub = GameEventManager::Instance();
    ComboManager* combos = ComboManager::Instance();
    ASSERT_NE(combos, nullptr);
    // A victim the super kick felled: the streak's weapon is the kick whatever is in hand.
    auto* enemy = engine::GameObject::Create("Victim")->AddComponent<HitEntity>();
    enemy->KilledByAbillity = WeaponNameList::SuperKick;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required);
        auto task = std::make_shared<ComboTask>();
        task->WeaponDependent = c.weaponDependent;
        task->RequiredWeapon = c.required;
        task->RequiredComboCount = 3;
        auto quest = std::make_shared<Qwest>();
        quest->Name = quest->QwestTitle = "Combo" + std::to_string(n++);
        quest->TasksList = {task};
        hub.allQwests.push_back(quest);
        hub.PlaceQuestOnMap(quest);
        hub.StartQwest(quest);
        ASSERT_EQ(quest->GetCurrentTask(), task.get());
        combos->ResetAllCombos();
        for (int kill = 0; kill < 3; ++kill) combos->ComboCount(enemy);
        EXPECT_EQ(QwestProfile::QwestStatus().count(quest->Name) > 0, c.completes);
        EXPECT_EQ(quest->GetCurrentTask() == nullptr, c.completes);
        if (!c.completes) hub.QwestFailed(quest.get());  // unsubscribes: later streaks reach it no more
    }
    // The failed task hears nothing of the next streak.
    combos->ResetAllCombos();
    for (int kill = 0; kill < 3; ++kill) combos->ComboCount(enemy);
    EXPECT_EQ(QwestProfile::QwestStatus().count("Combo1"), 0u);
}

}  // namespace
