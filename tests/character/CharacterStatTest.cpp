#include "character/CharacterStat.h"

#include <vector>

#include "character/CharacterStatDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;

namespace {

// A display that records what reaches it.
class RecordingDisplay : public CharacterStatDisplay {
public:
    std::vector<float> shown;     // `current` at each UpdateDisplayValue
    std::vector<float> changes;   // OnChanged amounts
    void UpdateDisplayValue() override { shown.push_back(current); }
    void OnChanged(float amount) override { changes.push_back(amount); }
};

// An owner that steps its stat once per physics step, as health and stamina owners do.
class StatOwner : public engine::Behaviour {
public:
    CharacterStat stat{"Health", 100};
    void FixedUpdate() override { stat.DoFixedUpdate(); }
};

class CharacterStatTest : public testing_support::WorldTest {
protected:
    RecordingDisplay& NewDisplay() { return *GameObject::Create("Bar")->AddComponent<RecordingDisplay>(); }
};

}  // namespace

TEST_F(CharacterStatTest, ChangeClampsToTheBoundsAndPassesTheRequestedAmountOn) {
    auto& display = NewDisplay();
    CharacterStat stat("Health", 100);
    stat.StatDisplay = &display;
    struct Case {
        float start, amount, result;
    } cases[] = {
        {20, -30, 0},
        {20, 500, 100},
        {20, 15, 35},
        {100, 0, 100},
    };
    for (const Case& c : cases) {
        stat.Current = c.start;
        display.changes.clear();
        stat.Change(c.amount);
        EXPECT_FLOAT_EQ(c.result, stat.Current) << c.start << " + " << c.amount;
        EXPECT_FLOAT_EQ(c.result, display.shown.back());
        ASSERT_EQ(1u, display.changes.size());
        EXPECT_FLOAT_EQ(c.amount, display.changes[0]);  // the asked amount, not the applied one
    }
}

TEST_F(CharacterStatTest, SetAmountAndSetClampWithoutAChangeNotification) {
    auto& display = NewDisplay();
    CharacterStat stat("Stamina", 50);
    stat.StatDisplay = &display;
    stat.Current = 10;
    stat.SetAmount(-25);
    EXPECT_FLOAT_EQ(0, stat.Current);
    stat.SetAmount(80);
    EXPECT_FLOAT_EQ(50, stat.Current);
    stat.Set(-3);
    EXPECT_FLOAT_EQ(0, stat.Current);
    stat.Set(75);
    EXPECT_FLOAT_EQ(50, stat.Current);
    stat.Set(12);
    EXPECT_FLOAT_EQ(12, stat.Current);
    EXPECT_TRUE(display.changes.empty());
    EXPECT_EQ((std::vector<float>{0, 50, 0, 50, 12}), display.shown);
}

TEST_F(CharacterStatTest, SetupTakesCurrentFirstThenMax) {
    struct Case {
        const char* what;
        float max, current;          // before
        float argCurrent, argMax;    // Setup(current, max)
        float newMax, newCurrent;
    } cases[] = {
        {"current, then max", 100, 0, 30, 200, 200, 30},
        {"a max of 0 keeps the old max", 100, 0, 150, 0, 100, 100},
        {"a negative max keeps the old max", 100, 0, 40, -5, 100, 40},
        {"current above the new max", 100, 0, 90, 60, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterStat stat("Health", c.max);
        stat.Current = c.current;
        stat.Setup(c.argCurrent, c.argMax);
        EXPECT_FLOAT_EQ(c.newMax, stat.Max);
        EXPECT_FLOAT_EQ(c.newCurrent, stat.Current);
    }
    CharacterStat refill("Health", 80);
    refill.Current = 5;
    refill.Setup();
    EXPECT_FLOAT_EQ(80, refill.Current);
}

TEST_F(CharacterStatTest, SetupCopiesTheMaximumIntoTheDisplayAndDoesNotNotify) {
    auto& display = NewDisplay();
    CharacterStat stat("Health", 100);
    stat.StatDisplay = &display;
    stat.Setup(150, 250);
    EXPECT_FLOAT_EQ(250, display.max);
    EXPECT_FLOAT_EQ(150, display.current);
    EXPECT_TRUE(display.changes.empty());
}

TEST_F(CharacterStatTest, TheDisplayHoldsItsOwnCopyWithinItsOwnMaximum) {
    auto& display = NewDisplay();
    display.max = 50;  // a display scaled apart from the stat
    CharacterStat stat("Health", 100);
    stat.StatDisplay = &display;
    stat.Set(80);
    EXPECT_FLOAT_EQ(80, stat.Current);
    EXPECT_FLOAT_EQ(50, display.current);
    display.SetMax(-1);  // refused
    EXPECT_FLOAT_EQ(50, display.max);
}

TEST_F(CharacterStatTest, RegeneratesEveryPhysicsStepUpToTheMaximumAndNeverAboveIt) {
    auto* owner = GameObject::Create("Player")->AddComponent<StatOwner>();
    owner->stat.RegenPerSecond = 10;  // 0.2 a step
    owner->stat.Current = 99.5f;
    Frames(1, 0.02f);  // one physics step
    EXPECT_NEAR(99.7f, owner->stat.Current, 1e-4);
    Frames(1, 0.02f);
    EXPECT_NEAR(99.9f, owner->stat.Current, 1e-4);
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(100, owner->stat.Current);  // held at the maximum at once
    Frames(5, 0.02f);
    EXPECT_FLOAT_EQ(100, owner->stat.Current);

    // Without regeneration nothing moves.
    owner->stat.RegenPerSecond = 0;
    owner->stat.Current = 40;
    Frames(10, 0.02f);
    EXPECT_FLOAT_EQ(40, owner->stat.Current);
    EXPECT_FLOAT_EQ(0, owner->stat.RegenModifier());
}

TEST_F(CharacterStatTest, RegenModifierIsThePhysicsStepShare) {
    engine::Time::SetFixedDeltaTime(0.05f);
    CharacterStat stat("Health", 100, 4);
    EXPECT_FLOAT_EQ(0.2f, stat.RegenModifier());
}

TEST_F(CharacterStatTest, WhileRegeneratingTheDisplayIsRefreshedOnceASecond) {
    auto* owner = GameObject::Create("Player")->AddComponent<StatOwner>();
    auto& display = NewDisplay();
    owner->stat.StatDisplay = &display;
    owner->stat.RegenPerSecond = 1;  // 0.02 a step: far from full for the whole test
    owner->stat.Current = 10;
    Frames(1, 0.02f);
    ASSERT_EQ(1u, display.shown.size());  // the first regenerating step refreshes at once
    EXPECT_NEAR(10.02f, display.shown[0], 1e-4);
    Frames(49, 0.02f);
    EXPECT_EQ(1u, display.shown.size());
    Frames(1, 0.02f);  // step 51: one second after the first
    ASSERT_EQ(2u, display.shown.size());
    EXPECT_NEAR(11.02f, display.shown[1], 1e-3);
    Frames(100, 0.02f);
    EXPECT_EQ(4u, display.shown.size());
}

TEST_F(CharacterStatTest, ACopiedOwnerRefreshesItsOwnDisplay) {
    // The owner and its display live on one object, so a copy of the object gets its own pair.
    GameObject* original = GameObject::Create("Npc");
    auto* owner = original->AddComponent<StatOwner>();
    auto* display = original->AddComponent<RecordingDisplay>();
    owner->stat.StatDisplay = display;
    owner->stat.RegenPerSecond = 1;
    owner->stat.Current = 10;
    Frames(3, 0.02f);  // the original now has its display ticker

    GameObject* copy = engine::Instantiate(*original);
    auto* copyOwner = copy->GetComponent<StatOwner>();
    auto* copyDisplay = copy->GetComponent<RecordingDisplay>();
    ASSERT_EQ(copyDisplay, copyOwner->stat.StatDisplay.Get());
    original->SetActive(false);
    const size_t originalShown = display->shown.size();
    copyDisplay->shown.clear();

    Frames(1, 0.02f);
    EXPECT_EQ(originalShown, display->shown.size());
    EXPECT_EQ(1u, copyDisplay->shown.size());
}

TEST_F(CharacterStatTest, ADisplayWithSlowUpdateRefreshesOnItsOwnTimer) {
    engine::World::Current().HoldActivation();
    GameObject* go = GameObject::Create("Bar");
    auto* display = go->AddComponent<RecordingDisplay>();
    display->DoSlowUpdate = true;
    display->SlowUpdateRate = 0.5f;
    engine::World::Current().ReleaseActivation();
    Seconds(0.45f, 0.05f);
    EXPECT_TRUE(display->shown.empty());  // first after one period
    Seconds(0.1f, 0.05f);
    EXPECT_EQ(1u, display->shown.size());
    Seconds(1.0f, 0.05f);
    EXPECT_EQ(3u, display->shown.size());
}
