/*
 * Checks how rays are turned into targets, how the player's aim becomes a shot direction, and how
 * auto-aim is stored and finds its target; the last tests cover tweens, which move and rotate
 * transforms over time. Bodies, walls and cars stand along the z axis, so the expected hit points
 * follow from their sizes. Casts give their result at once, whereas auto-aim and tweens need
 * frames or seconds to run first. Table rows that share a scene remove their objects immediately,
 * or a later ray would hit them.
 */
#include <gtest/gtest.h>

#include "character/Tweener.h"
#include "engine/ui/Image.h"
#include "framework/BaseProfile.h"
#include "tests/weapons/WeaponsFixture.h"

using namespace weapons_testing;
using engine::Vector3;

class TargetManagerTest : public WeaponsTest {
protected:
    CastResult CastForward(HitEntity* owner, Vector3 from = {0, 1, 0}) {
        return targeting->CastWithRay(owner, engine::Ray(from, Vector3(0, 0, 1)), 50);
    }
};

TEST_F(TargetManagerTest, ClassifiesWhatTheRayHits) {
    // Stands behind the default ray start at z 0, so its own body is out of the way until the last
    // check.
    HitEntity* shooter = Body("Shooter", {0, 0, -20}, Faction::Police);
    struct Case {
        const char* name;
        Faction faction;  // NoneFaction: a plain box without an entity
        bool dead;
        TargetType type;
        bool entity;
    } cases[] = {
        {"friendly NPC: Default with the entity", Faction::Police, false, TargetType::Default, true},
        {"neutral NPC: Enemy", Faction::Civilian, false, TargetType::Enemy, true},
        {"dead NPC: Default with the entity", Faction::Gang, true, TargetType::Default, true},
        {"a wall: Default, no entity", Faction::NoneFaction, false, TargetType::Default, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* target;
        if (c.faction == Faction::NoneFaction) {
            target = engine::GameObject::Create("Wall");
            target->transform().SetPosition({0, 1, 10});
            target->AddComponent<engine::BoxCollider>(Vector3(4, 4, 1));
        } else {
            HitEntity* npc = Body("Npc", {0, 0, 10}, c.faction);
            if (c.dead) npc->Die();
            target = &npc->gameObject();
        }
        CastResult r = CastForward(shooter);
        EXPECT_EQ(r.TargetType, c.type);
        EXPECT_EQ(r.HitEntity.Get() != nullptr, c.entity);
        EXPECT_EQ(r.TargetObject.Get(), target);
        // The near surface, not the centre: the wall is 1 deep, so 10 - 0.5 = 9.5, and the body's
        // capsule has a radius of 0.4, so 10 - 0.4 = 9.6.
        EXPECT_NEAR(r.HitPosition.z, c.faction == Faction::NoneFaction ? 9.5f : 9.6f, 0.01f);
        engine::DestroyImmediate(target);
    }
    CastResult none = CastForward(shooter);
    EXPECT_EQ(none.TargetType, TargetType::None);
    // On a miss the position is the far end of the ray, its start plus 50 along z, so there is
    // still a point to shoot at.
    EXPECT_TRUE(none.HitPosition.Equals(Vector3(0, 1, 50)));
    EXPECT_FLOAT_EQ(none.RayLength, 50);
    // Its own collider: Default without an entity.
    CastResult own = targeting->CastWithRay(shooter, engine::Ray(Vector3(0, 1, -25), Vector3(0, 0, 1)), 50);
    // This ray starts at z -25, 5 m behind the shooter, and meets the shooter's own body.
    EXPECT_EQ(own.TargetType, TargetType::Default);
    EXPECT_EQ(own.HitEntity.Get(), nullptr);
}

// A shot through a car reaches a character up to 4 m behind it, under the same rules as the car.
TEST_F(TargetManagerTest, PiercesAVehicleToACharacterCloseBehind) {
    HitEntity* player = Body("PlayerBody", {0, 0, -20}, Faction::Player);
    struct Case {
        const char* name;
        // Metres from the car's near face to the front of the body. For 3, the centre is at 9 + 3
        // + 0.4 = 12.4 and the front at 12. The limit counts from the near face: from the car's
        // rear at z 11, the 5 m row would be just 3 m away and would be pierced.
        float behind;
        Faction faction;
        bool dead;
        bool pierced;
    } cases[] = {
        {"driver 3 m behind", 3, Faction::Gang, false, true},
        {"driver 5 m behind", 5, Faction::Gang, false, false},
        {"the shooter's friend behind", 3, Faction::Player, false, false},
        {"a dead body behind", 3, Faction::Gang, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* car = engine::GameObject::Create("Car");
        car->transform().SetPosition({0, 1, 10});
        car->AddComponent<engine::BoxCollider>(Vector3(2, 2, 2));
        auto* status = car->AddComponent<VehicleStatus>();
        status->Faction = Faction::Civilian;
        status->Initialization(true, false);
        // The shot hits the car's near face at z 9; the body's capsule front is 0.4 before its centre.
        HitEntity* driver = Body("Driver", {0, 0, 9 + c.behind + 0.4f}, c.faction);
        if (c.dead) driver->Die();
        CastResult r = CastForward(player);
        // Enemy in each row, pierced or not, because the civilian car is itself an enemy to the
        // player. What changes is the entity: the driver, or the car when the character is too
        // far, friendly or dead.
        EXPECT_EQ(r.TargetType, TargetType::Enemy);
        EXPECT_EQ(r.HitEntity.Get(), c.pierced ? driver : static_cast<HitEntity*>(status));
        EXPECT_NEAR(r.HitPosition.z, c.pierced ? 9 + c.behind : 9, 0.01f);
        engine::DestroyImmediate(car);
        engine::DestroyImmediate(&driver->gameObject());
    }
}

// Aiming behind the muzzle: the shot goes along the camera's forward unless the weapon ignores
// its muzzle direction.
TEST_F(TargetManagerTest, AimPointBehindTheMuzzleFallsBackToTheCameraForward) {
    HitEntity* owner = Body("PlayerBody", {0, 0, 5}, Faction::Player);  // in front of the camera
    auto* gun = engine::GameObject::Create("Gun", &owner->transform())->AddComponent<RangedWeapon>();
    // Puts the gun at (0, 1, 5), beyond the wall, so the line from the gun to the aimed point runs
    // back towards the camera.
    gun->transform().SetLocalPosition({0, 1, 0});
    gun->Init();
    // The camera looks at a wall at z 2, between itself and the gun.
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform().SetPosition({0, 1.5f, 2});
    wall->AddComponent<engine::BoxCollider>(Vector3(4, 4, 0.2f));
    Vector3 dir;
    targeting->ShootFromCamera(owner, Vector3::Zero(), dir, 50, gun, false);
    EXPECT_TRUE(dir.Equals(camera->transform().Forward())) << dir.ToString();
    gun->IgnoreMuzzleDirection = true;
    targeting->ShootFromCamera(owner, Vector3::Zero(), dir, 50, gun, false);
    // Now the line from the gun is kept: from z 5 to the wall's face at z 1.9, hence a negative z.
    EXPECT_LT(dir.z, 0);
    // Without a weapon the shot still has an origin (the owner).
    CastResult r = targeting->ShootFromCamera(owner, Vector3::Zero(), nullptr);
    EXPECT_NE(r.HitVector.SqrMagnitude(), 0);
}

TEST_F(TargetManagerTest, AutoAimIsOnAtFirstRunAndPersists) {
    targeting->CrosshairImage = engine::Ref<engine::Image>(engine::GameObject::Create("Crosshair")->AddComponent<engine::Image>());
    targeting->CrosshairStart = engine::Ref<engine::Transform>(&engine::GameObject::Create("CrosshairStart")->transform());
    targeting->CrosshairStart->SetPosition({400, 300, 0});
    Frames(1);
    EXPECT_TRUE(targeting->UseAutoAim());
    EXPECT_TRUE(targeting->TargetLocalOffset().Equals(Vector3::Zero()));
    targeting->ChangeAutoAim();
    EXPECT_FALSE(targeting->UseAutoAim());
    // Reads the setting back; had ChangeAutoAim not saved it, the first-run value of true would
    // return here.
    targeting->LoadAutoAim();
    EXPECT_FALSE(targeting->UseAutoAim());
    // True is passed as the fallback, so false has to come from a stored value.
    EXPECT_FALSE(BaseProfile::ResolveValue<bool>(TargetManager::AutoAimKey, true));
    EXPECT_EQ(camera::AutoAim::Source(), targeting);
}

TEST_F(TargetManagerTest, AutoAimFindsTheEntityUnderTheCrosshair) {
    targeting->CrosshairImage = engine::Ref<engine::Image>(engine::GameObject::Create("Crosshair")->AddComponent<engine::Image>());
    targeting->CrosshairStart = engine::Ref<engine::Transform>(&engine::GameObject::Create("CrosshairStart")->transform());
    targeting->CrosshairStart->SetPosition({400, 300, 0});
    HitEntity* npc = Body("Npc", {0, 0, 10}, Faction::Gang);
    npc->SetNPCShootVectorOffset({0, 1, 0});
    Frames(2);
    EXPECT_EQ(targeting->AutoAimTarget(), &npc->transform());
    EXPECT_TRUE(targeting->TargetLocalOffset().Equals(Vector3(0, 1, 0)));
    npc->Die();
    // Gives the manager time to notice the death; the target is then let go and the crosshair is
    // plain white.
    Seconds(0.6f);
    EXPECT_EQ(targeting->AutoAimTarget(), nullptr);
    EXPECT_TRUE(targeting->CrosshairImage->GetColor() == engine::Color(1, 1, 1, 1));
}

class TweenerTest : public testing_support::WorldTest {};

TEST_F(TweenerTest, ConcurrentTweensOnOneTransformEachCallBackOnce) {
    Tweener* tweener = Tweener::Instance();
    ASSERT_NE(tweener, nullptr);
    EXPECT_EQ(tweener->gameObject().Name(), "Tweener");
    engine::GameObject* body = engine::GameObject::Create("Body");
    int first = 0, second = 0;
    tweener->MoveTo(&body->transform(), {10, 0, 0}, 1, [&] { ++first; });
    tweener->RotateTo(&body->transform(), engine::Quaternion::Euler(0, 90, 0), 1, [&] { ++second; });
    Seconds(0.5f, 0.02f);
    EXPECT_NEAR(body->transform().Position().x, 5, 0.3f);
    Seconds(1.0f, 0.02f);
    // By now 1.5 s have passed for tweens of 1 s, so a callback repeated after the end would show
    // up as 2 or more.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(body->transform().Position().Equals(Vector3(10, 0, 0)));
    EXPECT_EQ(tweener->RunningCount(), 0u);
}

// A tween on a destroyed transform is dropped without its callback; a callback may start another.
TEST_F(TweenerTest, DestroyedTargetIsDroppedAndCallbacksMayStartTweens) {
    Tweener* tweener = Tweener::Instance();
    engine::GameObject* gone = engine::GameObject::Create("Gone");
    engine::GameObject* kept = engine::GameObject::Create("Kept");
    int goneCalls = 0, chained = 0;
    tweener->MoveTo(&gone->transform(), {1, 0, 0}, 0.5f, [&] { ++goneCalls; });
    tweener->MoveTo(&kept->transform(), {1, 0, 0}, 0.1f, [&] {
        // Added while the tweener is finishing another tween, so it must cope with its set of
        // tweens growing at that moment. This move starts from x 1, and both are done after about
        // 0.2 s.
        tweener->MoveTo(&kept->transform(), {2, 0, 0}, 0.1f, [&] { ++chained; });
    });
    // Destroyed before time moves on, so the tween is registered but its target is gone before the
    // move can finish.
    engine::Destroy(gone);
    Seconds(1.0f, 0.02f);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(chained, 1);
    EXPECT_TRUE(kept->transform().Position().Equals(Vector3(2, 0, 0)));
    EXPECT_EQ(tweener->RunningCount(), 0u);
}
