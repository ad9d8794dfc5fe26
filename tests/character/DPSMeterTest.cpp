#include "character/DPSMeter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/WorldFixture.h"

namespace {

class DPSMeterTest : public testing_support::WorldTest {
protected:
    // One physics step of 0.02 s per frame.
    void Steps(int n) { Frames(n, 0.02f); }
    int Reports() const {
        int n = 0;
        for (const auto& entry : engine::Log::Entries()) n += entry.text.rfind("Total damage: ", 0) == 0;
        return n;
    }
};

TEST_F(DPSMeterTest, ReportsTheDamageOfTenSecondsFromTheFirstHit) {
    auto* meter = engine::GameObject::Create("Dummy")->AddComponent<DPSMeter>();
    Steps(50);
    EXPECT_FALSE(meter->TimerRunning()) << "no hit, no timer";

    meter->OnHit(DamageType::Bullet, nullptr, 100, {}, {}, 0);
    Steps(200);
    meter->OnHit(DamageType::MeleeHit, nullptr, 50, {}, {}, 0.5f);
    EXPECT_FLOAT_EQ(meter->curDmg, 150);
    EXPECT_FLOAT_EQ(meter->Health.Current, 0) << "hits only count";
    Steps(290);
    EXPECT_EQ(Reports(), 0) << "9.8 s";
    Steps(20);

    EXPECT_EQ(Reports(), 1);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Total damage: 150 DPS: 15"));
    EXPECT_FLOAT_EQ(meter->curDmg, 0);

    // The next window starts with the next hit, not before.
    Steps(600);
    EXPECT_EQ(Reports(), 1);
    meter->OnHit(DamageType::Bullet, nullptr, 25, {}, {}, 0);
    Steps(510);
    EXPECT_EQ(Reports(), 2);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Total damage: 25 DPS: 2.5"));
}

TEST_F(DPSMeterTest, WindowLengthIsTheMetersTime) {
    auto* meter = engine::GameObject::Create("Dummy")->AddComponent<DPSMeter>();
    meter->time = 2;
    meter->OnHit(DamageType::Bullet, nullptr, 30, {}, {}, 0);
    Steps(110);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Total damage: 30 DPS: 15"));
}

}  // namespace
