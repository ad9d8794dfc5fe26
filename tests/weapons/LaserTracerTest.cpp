#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Random.h"
#include "tests/support/Matchers.h"
#include "tests/weapons/WeaponsFixture.h"
#include "ui/ShopManager.h"
#include "weapons/LaserTracer.h"
#include "weapons/RangedWeaponVariants.h"

using namespace weapons_testing;
using engine::Vector3;

namespace {

struct BeamCase {
    const char* name;
    float length, segment;
    std::vector<float> depths;  // along the beam, first (muzzle) to last (end)
};

// The points of a beam along +z from the origin: count, depth of each, jitter inside the scatter on
// the inner points only.
TEST(LaserBeamPoints, OnePointPerSegmentJitteredInsideTheScatter) {
    const BeamCase cases[] = {
        {"a hit 12 m away", 12, 5, {0, 5, 10, 12}},
        {"exactly one segment", 5, 5, {0, 5}},
        {"just past one segment", 5.5f, 5, {0, 5, 5.5f}},
        {"shorter than a segment", 3, 5, {0, 3}},
        {"a zero segment is a straight beam", 12, 0, {0, 12}},
        {"a negative segment is a straight beam", 12, -1, {0, 12}},
    };
    engine::RandomGenerator random(7);
    for (const BeamCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto points = LaserTracer::BeamPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, c.length, c.segment, 0.2f, random);
        ASSERT_EQ(points.size(), c.depths.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].z, c.depths[i]);
            const bool inner = i > 0 && i + 1 < points.size();
            EXPECT_LE(std::fabs(points[i].x), inner ? 0.2f : 0.0f);
            EXPECT_LE(std::fabs(points[i].y), inner ? 0.2f : 0.0f);
        }
    }
    // A miss draws 100 m: 21 points. A tiny segment is held to a bounded number of points.
    EXPECT_EQ(LaserTracer::BeamPoints({}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, LaserTracer::MissLength, 5, 0.2f, random).size(), 21u);
    EXPECT_EQ(LaserTracer::BeamPoints({}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 100, 1e-6f, 0.2f, random).size(),
              static_cast<size_t>(LaserTracer::MaxJitterPoints + 2));
}

TEST(LaserBeamPoints, TheJitterFollowsTheSeedAndMovesThePoints) {
    auto beam = [](int seed) {
        engine::RandomGenerator random(seed);
        return LaserTracer::BeamPoints({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 30, 5, 0.2f, random);
    };
    const auto a = beam(11), b = beam(11), c = beam(12);
    ASSERT_EQ(a.size(), 7u);
    bool moved = false, differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i], b[i]);
        moved = moved || a[i].x != 1 || a[i].y != 2;
        differs = differs || a[i] != c[i];
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(differs);
}

}  // namespace

class LaserTracerTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        beam = engine::Templates::Create("LaserBeam");
        beam->AddComponent<engine::LineRenderer>();
    }

    // The player holding a laser pistol whose tracer draws from the `beam` template.
    template <class Gun = RangedWeapon, class Tracer = LaserTracer>
    Gun* PlayerLaser(const std::string& name) {
        ShopManager::SetBIValue(501, 40);
        Container(501, AmmoTypes::mm9, 50);
        controller = Player();
        controller->Initialization();
        engine::GameObject* t = PistolTemplate<Gun>(name, 30);
        t->AddComponent<Tracer>()->LaserPrefab = engine::Ref<engine::GameObject>(beam);
        controller->EquipWeapon(WeaponItem{11, engine::Ref<engine::GameObject>(t)}, 2, false);
        controller->ChooseSlot(2);
        return dynamic_cast<Gun*>(controller->CurrentWeapon());
    }
    void Fire() {
        controller->Attack();
        controller->AttackWithWeapon();
    }
    int BeamsInUse() const { return PoolManager::Instance().GetConfig(beam)->ItemsInUse; }

    engine::GameObject* beam = nullptr;
    WeaponController* controller = nullptr;
};

// A shot at an enemy draws from the muzzle to the hit point; a second shot within the life time
// reuses the same pooled line; the beam clears after the life time and the line returns to the pool
// when the tracer is switched off.
TEST_F(LaserTracerTest, BeamFromMuzzleToHitReusedClearedAndPooled) {
    RangedWeapon* gun = PlayerLaser("LaserPistol");
    ASSERT_NE(gun, nullptr);
    auto* tracer = gun->GetComponent<LaserTracer>();
    Body("Enemy", {0, 0, 12}, Faction::Gang);
    Fire();
    engine::LineRenderer* line = tracer->currentLaser.Get();
    ASSERT_NE(line, nullptr);
    const auto points = line->Positions();
    ASSERT_GE(points.size(), 3u);
    EXPECT_THAT(points.front(), testing_support::VectorNear(gun->ShotOrigin().Position(), 1e-4f));
    EXPECT_THAT(points.back(), testing_support::VectorNear(gun->LastHitPosition, 1e-3f));
    EXPECT_EQ(BeamsInUse(), 1);

    Seconds(0.3f);
    Fire();
    EXPECT_EQ(gun->ammoInCartridgeCount, 28);  // a second shot
    EXPECT_EQ(tracer->currentLaser.Get(), line);
    EXPECT_EQ(BeamsInUse(), 1);
    Seconds(0.4f);
    EXPECT_GT(line->PositionCount(), 0);  // 0.4 s after the last shot
    Seconds(0.2f);
    EXPECT_EQ(line->PositionCount(), 0);
    EXPECT_EQ(tracer->currentLaser.Get(), line);  // still held for the next shot

    tracer->SetEnabled(false);
    EXPECT_FALSE(tracer->currentLaser);
    EXPECT_EQ(BeamsInUse(), 0);
}

// A shot that recorded no hit position draws 100 m along the shot: 21 points.
TEST_F(LaserTracerTest, NoRecordedHitDrawsAHundredMetresAlongTheShot) {
    RangedWeapon* gun = PlayerLaser("LaserPistol");
    auto* tracer = gun->GetComponent<LaserTracer>();
    gun->LastHitPosition = Vector3::Zero();
    gun->LastHitDirectionVector = Vector3(0, 0, 3);
    gun->AfterAttackEvent(*gun);
    engine::LineRenderer* line = tracer->currentLaser.Get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->PositionCount(), 21);
    EXPECT_THAT(line->Positions().back(), testing_support::VectorNear(gun->ShotOrigin().Position() + Vector3(0, 0, 100), 1e-3f));
}

// The eyes draw a second beam from the second muzzle; switched off, both lines go back. Without a
// second muzzle the first beam still comes, clears and goes back.
TEST_F(LaserTracerTest, FireEyesDrawTwoBeamsAndReturnBoth) {
    auto* eyes = PlayerLaser<FireEyes, FireEyesTracer>("Eyes");
    ASSERT_NE(eyes, nullptr);
    engine::GameObject* second = engine::GameObject::Create("SecondMuzzle", &eyes->transform());
    second->transform().SetLocalPosition({0.1f, 0, 0});
    auto* tracer = eyes->GetComponent<FireEyesTracer>();
    for (bool secondMuzzle : {true, false}) {
        SCOPED_TRACE(secondMuzzle ? "two muzzles" : "no second muzzle");
        eyes->SecondMuzzle = secondMuzzle ? engine::Ref<engine::Transform>(&second->transform()) : engine::Ref<engine::Transform>();
        tracer->SetEnabled(true);
        Seconds(0.2f);
        Fire();
        ASSERT_TRUE(tracer->currentLaser);
        EXPECT_EQ(static_cast<bool>(tracer->secondLaser), secondMuzzle);
        EXPECT_EQ(BeamsInUse(), secondMuzzle ? 2 : 1);
        if (secondMuzzle) {
            EXPECT_THAT(tracer->secondLaser->Positions().front(), testing_support::VectorNear(second->transform().Position(), 1e-4f));
        }
        Seconds(0.6f);
        EXPECT_EQ(tracer->currentLaser->PositionCount(), 0);
        if (secondMuzzle) {
            EXPECT_EQ(tracer->secondLaser->PositionCount(), 0);
        }
        tracer->SetEnabled(false);
        EXPECT_FALSE(tracer->currentLaser);
        EXPECT_FALSE(tracer->secondLaser);
        EXPECT_EQ(BeamsInUse(), 0);
    }
}

// The weapon outlives a destroyed tracer: its shots no longer reach it.
TEST_F(LaserTracerTest, ADestroyedTracerIsNotCalled) {
    RangedWeapon* gun = PlayerLaser("LaserPistol");
    engine::DestroyImmediate(gun->GetComponent<LaserTracer>());
    EXPECT_FALSE(gun->AfterAttackEvent);
    Fire();
    EXPECT_EQ(gun->ammoInCartridgeCount, 29);
}
