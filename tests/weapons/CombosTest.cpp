/*
 * Checks how player kills build streaks and what the streaks set off. Kills reach the ComboManager
 * as events raised on the EntityManager; it keeps one streak per weapon and one overall, and
 * reports both through events that the fixture records as lists of multipliers. The later tests
 * cover the effects a streak can start, such as more weapon damage, experience, healing and a
 * finisher, either started directly or through a weapon's combo controller. Time is simulated
 * throughout, so windows and durations are crossed by running frames.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "framework/LevelManager.h"
#include "framework/QualityManager.h"
#include "tests/weapons/WeaponsFixture.h"
#include "weapons/Combos.h"
#include "weapons/MeleeWeapon.h"

using namespace weapons_testing;
using engine::GameObject;

namespace {

class CombosTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        // Set before the manager is created, as the manager works out its window from this value
        // when it starts.
        QualityManager::SetCountPedestriansValue(5);  // an 18 s window
        playerEntity = Body("Player", {0, 0, 0}, Faction::Player);
        interactions->Player = engine::Ref<HitEntity>(playerEntity);
        EntityManager::Instance().RegisterPlayer(playerEntity);
        GameObject* go = GameObject::Create("ComboManager");
        combos = go->AddComponent<ComboManager>();
        GameObject* panel = engine::CreateUIObject("Panel");
        combos->ComboPanel = engine::Ref<engine::Transform>(&panel->transform());
        combos->ComboMeterText = engine::Ref<engine::Text>(engine::CreateUIObject("Text", &panel->transform())->AddComponent<engine::Text>());
        combos->ComboMeterSlider =
            engine::Ref<engine::Slider>(engine::CreateUIObject("Slider", &panel->transform())->AddComponent<engine::Slider>());
        combos->OverallComboEvent.Add([this](const ComboInfo& i) { overall.push_back(i.ComboMultiplier); });
        combos->WeaponComboEvent.Add([this](const ComboInfo& i) { weapon.push_back(i.ComboMultiplier); });
        // Lets the manager start before a test raises its first kill.
        Frames(1);
    }

    // A kill by the player with the weapon (as abilities mark their victims).
    void Kill(WeaponNameList with) {
        // Each call makes a new victim, which takes no damage: the kill is the event alone. The
        // weapon must be marked before the event is raised, because the listeners read it from the
        // victim.
        HitEntity* victim = Body("Victim", {10, 0, 0}, Faction::Civilian);
        victim->KilledByAbillity = with;
        EntityManager::Instance().PlayerKillEvent.Raise(victim);
    }

    // A combo weapon on its own object: damage 20, a controller following its streak.
    SpecialWeaponComboController* ComboWeapon() {
        // The weapon and its controller share one object, which is how the controller and the
        // effects added by the tests find the weapon. Callers add their effects before running a
        // frame.
        GameObject* go = GameObject::Create("ComboBat");
        auto* bat = go->AddComponent<MeleeWeapon>();
        bat->WeaponNameInList = WeaponNameList::Bat;
        bat->Name = "Bat";
        bat->Damage = 20;
        return go->AddComponent<SpecialWeaponComboController>();
    }

    HitEntity* playerEntity = nullptr;
    ComboManager* combos = nullptr;
    std::vector<int> overall, weapon;
};

// 90 / 5 is 18 s, 90 / 10 is 9 s and 90 / 3 is 30 s. Each case needs a new manager, since the
// window is taken from the setting at the start.
TEST_F(CombosTest, TheWindowIsNinetyOverThePedestrianSetting) {
    struct Case {
        int pedestrians;
        float window;
    } cases[] = {{5, 18}, {10, 9}, {3, 30}};
    for (const Case& c : cases) {
        QualityManager::SetCountPedestriansValue(c.pedestrians);
        auto* m = GameObject::Create("Another")->AddComponent<ComboManager>();
        Frames(1);
        EXPECT_FLOAT_EQ(m->Window(), c.window) << c.pedestrians;
        EXPECT_FLOAT_EQ(m->MaxTimeBetweenKills, c.window);
    }
}

TEST_F(CombosTest, WeaponAndOverallStreaks) {
    for (WeaponNameList w : {WeaponNameList::Bat, WeaponNameList::Bat, WeaponNameList::Bat, WeaponNameList::Glock}) {
        Kill(w);
        Frames(1);
    }
    // The Glock starts its own weapon streak at 1, while the overall streak goes on to 4 whatever
    // the weapon.
    EXPECT_EQ(weapon, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(overall, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(combos->WeaponComboInfo().WeaponNameInList, WeaponNameList::Glock);
    Kill(WeaponNameList::SuperKick);
    EXPECT_EQ(combos->OverallComboInfo().WeaponNameInList, WeaponNameList::SuperKick);
    // The streak lapses once the window passes.
    Seconds(18.5f);
    EXPECT_EQ(combos->OverallComboInfo().ComboMultiplier, 0);
    EXPECT_FALSE(combos->ComboPanel->gameObject().ActiveSelf());
}

// A destroyed vehicle counts for neither streak. A person killed from inside a vehicle counts for
// the overall streak but not for a weapon's.
TEST_F(CombosTest, VehicleKillsAndKillsFromAVehicle) {
    GameObject* car = GameObject::Create("Car");
    EntityManager::Instance().PlayerKillEvent.Raise(car->AddComponent<VehicleStatus>());
    EXPECT_TRUE(overall.empty());
    EXPECT_TRUE(weapon.empty());
    interactions->inVehicle = true;
    Kill(WeaponNameList::Glock);
    EXPECT_EQ(overall, std::vector<int>{1});
    EXPECT_TRUE(weapon.empty());
}

// The kill arrives in the frame the window lapses, before the per-frame reset ran: the old streak
// ends first and the kill opens a new one.
TEST_F(CombosTest, AKillInTheLapseFrameCountsAsOne) {
    Kill(WeaponNameList::Bat);
    Kill(WeaponNameList::Bat);
    // Disabling stops the per-frame work but not the kill event, so the next kill finds the old
    // streak of 2 still in place after 19 s and has to end it itself. Otherwise it would be
    // counted as 3.
    combos->SetEnabled(false);  // its per-frame reset does not run
    Seconds(19);
    Kill(WeaponNameList::Bat);
    EXPECT_EQ(weapon, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(overall, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(combos->WeaponComboInfo().WeaponNameInList, WeaponNameList::Bat);
}

TEST_F(CombosTest, ADestroyedManagerHearsNoMoreKills) {
    engine::DestroyImmediate(&combos->gameObject());
    // The manager must take its listener off when destroyed, or the next kill would call into a
    // deleted object.
    EXPECT_EQ(EntityManager::Instance().PlayerKillEvent.Count(), 0u);
    Kill(WeaponNameList::Bat);
    EXPECT_TRUE(overall.empty());
}

// The second call comes in the same frame and is dropped, not queued: the text stays at X3 until a
// call made after the next frame.
TEST_F(CombosTest, TheMeterIgnoresASecondUpdateWithinItsCooldown) {
    combos->UpdateComboMeter(3, "Bat", false);
    EXPECT_EQ(combos->ComboMeterText->GetText(), "X3 COMBO with Bat");
    combos->UpdateComboMeter(4, "Bat", false);
    EXPECT_EQ(combos->ComboMeterText->GetText(), "X3 COMBO with Bat");
    Frames(1);
    combos->UpdateComboMeter(4, "Bat", false);
    EXPECT_EQ(combos->ComboMeterText->GetText(), "X4 COMBO with Bat");
}

TEST_F(CombosTest, DamageBurstRaisesTheLinkedWeaponAndRestoresIt) {
    SpecialWeaponComboController* controller = ComboWeapon();
    auto* burst = controller->gameObject().AddComponent<DamageBurstCombo>();
    // Room for the three stacks started below, so the cap plays no part in the numbers.
    burst->MaxStacks = 5;
    Frames(1);
    auto* bat = controller->gameObject().GetComponent<MeleeWeapon>();
    burst->StartEffect();
    EXPECT_FLOAT_EQ(bat->Damage, 22);
    burst->StartEffect();
    burst->StartEffect();
    // Each stack adds a tenth of the base damage: 20 + 3 x 2 is 26. Compounding would give 26.62.
    EXPECT_FLOAT_EQ(bat->Damage, 26);
    // When the effect ends, all three stacks go together and the weapon is back at exactly 20.
    Seconds(5.1f);
    EXPECT_FALSE(burst->IsActive());
    EXPECT_FLOAT_EQ(bat->Damage, 20);
}

// Both bonuses are 5% per kill in the streak, with different caps. For 100 experience, a streak of
// 4 gives 20 and the full 100 is reached at 20. For 200 health, a streak of 4 heals 40, and
// healing stops growing at 100, half the maximum, from a streak of 10.
TEST_F(CombosTest, BonusesScaleWithTheStreakUpToTheirCap) {
    GameObject* holder = GameObject::Create("Effects");
    auto* exp = holder->AddComponent<ExperienceBurstCombo>();
    auto* heal = holder->AddComponent<HPRegenCombo>();
    auto* levels = GameObject::Create("Levels")->AddComponent<LevelManager>();
    Frames(1);
    levels->ExpForNextLevel = 100000;  // no level-up takes the experience away
    HitEntity* victim = Body("Victim", {10, 0, 0}, Faction::Civilian);
    victim->ExperienceForAKill = 100;
    struct Case {
        int streak;
        int experience;
        float healed;
    } cases[] = {{4, 20, 40}, {10, 50, 100}, {20, 100, 100}, {30, 100, 100}};
    for (const Case& c : cases) {
        ComboInfo info{WeaponNameList::Bat, c.streak, engine::Ref<HitEntity>(victim)};
        PlayerInfoManager::SetExperience(0);
        PlayerInfoManager::SetLevel(1);
        exp->StartEffect(info);
        EXPECT_EQ(PlayerInfoManager::Experience(), c.experience) << c.streak;
        playerEntity->Health.Setup(0, 200);
        // Starting at 10 of 200 leaves room for the largest healing, 110 in the end, so the health
        // maximum does not hide a wrong amount.
        playerEntity->Health.Current = 10;
        heal->StartEffect(info);
        EXPECT_FLOAT_EQ(playerEntity->Health.Current, 10 + c.healed) << c.streak;
    }
}

// A finisher at streak 6 ends the other effects, starts itself and suspends the controller; at
// the end of the suspension the weapon streak starts over and the meter hides.
TEST_F(CombosTest, AFinisherSuspendsTheController) {
    SpecialWeaponComboController* controller = ComboWeapon();
    auto* burst = controller->gameObject().AddComponent<DamageBurstCombo>();
    burst->EffectDuration = 0;
    auto* finisher = controller->gameObject().AddComponent<EnrageCombo>();
    finisher->IsFinisher = true;
    // The burst starts at a streak of 2 and the finisher at 6, so five kills leave the burst
    // running and the sixth hands over.
    controller->comboEffectTriggers = {ComboEffectTrigger{2, {engine::Ref<BaseComboEffect>(burst)}},
                                       ComboEffectTrigger{6, {engine::Ref<BaseComboEffect>(finisher)}}};
    Frames(1);
    for (int i = 0; i < 5; ++i) Kill(WeaponNameList::Bat);
    EXPECT_TRUE(burst->IsActive());
    EXPECT_TRUE(combos->ComboPanel->gameObject().ActiveSelf());
    Kill(WeaponNameList::Bat);
    EXPECT_FALSE(burst->IsActive());
    EXPECT_TRUE(finisher->IsActive());
    EXPECT_FALSE(controller->comboAllowed);
    Kill(WeaponNameList::Bat);  // suspended: only the meter goes off
    EXPECT_FALSE(burst->IsActive());
    // Far less than the 18 s window, so the streak of 0 found below comes from the end of the
    // suspension and not from a lapse.
    Seconds(5.1f);
    EXPECT_TRUE(controller->comboAllowed);
    EXPECT_FALSE(finisher->IsActive());
    EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, 0);
    EXPECT_FALSE(combos->ComboPanel->gameObject().ActiveSelf());
    Kill(WeaponNameList::Bat);
    EXPECT_EQ(weapon.back(), 1);
}

// The effect lasts 5 s and is started at 1 s and again at 3 s. Stacked, the second start adds to
// the first end: 1 + 5 + 5 is 11. Otherwise it counts anew from the second start: 3 + 5 is 8.
TEST_F(CombosTest, AStackableDurationExtendsTheRunningTime) {
    struct Case {
        bool stackable;
        float ends;
    } cases[] = {{true, 11}, {false, 8}};
    for (const Case& c : cases) {
        auto* buff = GameObject::Create("Buff")->AddComponent<BaseBuff>();
        buff->StackableDuration = c.stackable;
        const float t0 = engine::Time::GameTime();
        Seconds(1);
        buff->StartEffect();
        Seconds(2);
        buff->StartEffect();
        EXPECT_NEAR(buff->timeToStop - t0, c.ends, 0.02f) << c.stackable;
        // 3 s have passed already, so this stops 0.1 s short of the expected end and the next wait
        // goes 0.1 s beyond it.
        Seconds(c.ends - 3 - 0.1f);
        EXPECT_TRUE(buff->IsActive());
        Seconds(0.2f);
        EXPECT_FALSE(buff->IsActive());
    }
}

}  // namespace
