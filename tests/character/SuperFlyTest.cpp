/*
 * Checks the flying and gliding side of the animation controller: the hidden fly buttons, what a
 * stop restores, level flight near the ground and the room needed to glide. The tests set state on
 * the controller or its input driver, run physics steps and read the body back. Timing is counted
 * in steps from the start of the flight.
 */
#include <gtest/gtest.h>

#include "character/AnimationController.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "tests/character/BodyFixture.h"

using namespace engine;
using body_test::BodyTest;

TEST_F(BodyTest, FlyButtonsHideOnASwitchAndReturnOneSecondAfterIt) {
    AnimationController* ac = Body();
    ac->UseSuperFly = true;
    GameObject* a = GameObject::Create("FlyButtonA");
    GameObject* b = GameObject::Create("FlyButtonB");
    ac->FlyInputs = {Ref<GameObject>(a), Ref<GameObject>(b)};
    Frames(60, kStep);
    ac->StartSuperFlying();
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    Frames(25, kStep);  // 0.5 s: the stop comes inside the cooldown and leaves them hidden
    ac->StopSuperFlying();
    EXPECT_FALSE(a->ActiveSelf());
    // 25 + 22 = 47 steps, or 0.94 s. The second runs from the start of the flight and is not
    // restarted by the stop, so five more steps (1.04 s) bring the buttons back.
    Frames(22, kStep);  // 0.94 s after the start
    EXPECT_FALSE(a->ActiveSelf());
    Frames(5, kStep);  // past 1 s
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}

TEST_F(BodyTest, StopEndsTheFlightsDragCapsuleAndRaisesItsEvent) {
    AnimationController* ac = Body();
    Frames(5, kStep);
    int starts = 0, stops = 0;
    ac->StartSuperFlyEvent.Add([&] { ++starts; });
    ac->StopSuperFlyEvent.Add([&] { ++stops; });
    // Read before the flight, because the start changes the body's drag to 1.
    const float drag = ac->defaultDrag;
    ac->StartSuperFlying();
    EXPECT_EQ(ac->rbody->Drag(), 1.0f);
    ac->SetCapsuleToHorizontal();
    // Tilts the body so the stop has something to level: the pitch of 30 must go while the heading
    // of 40 stays.
    ac->transform().SetRotation(Quaternion::Euler(30, 40, 10));
    ac->Reset();  // a reset mid-flight runs the whole stop
    EXPECT_FALSE(ac->IsSuperFlying);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ac->rbody->Drag(), drag);
    EXPECT_EQ(ac->capsule->Direction(), 1);
    EXPECT_NEAR(ac->transform().EulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(ac->transform().EulerAngles().y, 40, 1e-2f);
}

TEST_F(BodyTest, NearTheGroundTheFlightNeitherPitchesNorDives) {
    AnimationController* ac = Body();
    GameObject* cam = GameObject::Create("Cam");
    cam->transform().SetRotation(Quaternion::Euler(40, 0, 0));  // looking down ahead
    ac->cameraTransform = Ref<Transform>(&cam->transform());
    Frames(10, kStep);
    // Sets the flag directly, so the steps below test the flight movement without the start's
    // other effects.
    ac->IsSuperFlying = true;
    for (bool sprint : {false, true}) {
        SCOPED_TRACE(sprint ? "sprint" : "fly");
        driver->input.inputMove = Vector3(0, 1, 0);
        driver->input.camMove = cam->transform().Forward();
        driver->input.sprint = sprint;
        // Worked out from the current position, so the look point stays 5 ahead and 5 below, 45
        // degrees down, as the body moves.
        driver->before = [&] { driver->input.lookPos = ac->transform().Position() + Vector3(0, -5, 5); };
        Frames(10, kStep);
        EXPECT_NEAR(ac->rbody->Velocity().y, 0, 0.05f);
        EXPECT_GT(ac->rbody->Velocity().z, 1.0f);
        const float pitch = ac->transform().EulerAngles().x;
        // Angles wrap at 360, so a tiny upward pitch of -0.01 reads as 359.99 and has to be
        // accepted beside 0 to 5.
        EXPECT_TRUE(pitch <= 5.01f || pitch >= 359.99f) << pitch;
    }
}

TEST_F(BodyTest, GlideNeedsFiveUnitsOfRoomBelow) {
    AnimationController* ac = Body({0, 20, 0});
    // Keeps the driver from steering the body while the test places it by hand.
    driver->SetEnabled(false);
    Frames(1, kStep);
    EXPECT_TRUE(ac->EnoughHeightForGlide());
    ac->transform().SetPosition({0, 3, 0});
    EXPECT_FALSE(ac->EnoughHeightForGlide());
    // A trigger below is no ground.
    ac->transform().SetPosition({10, 20, 0});
    // The box reaches up to 17.5, just 2.5 below the body, so it would refuse the glide if
    // triggers counted.
    Box("Trigger", {10, 17, 0}, {4, 1, 4}, "Default")->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Frames(1, kStep);
    // Placed again because the body may have fallen during the step.
    ac->transform().SetPosition({10, 20, 0});
    EXPECT_TRUE(ac->EnoughHeightForGlide());
    ac->gliding = true;  // already gliding: no probe
    // One unit up is too low for the probe, so the yes below can come only from the gliding flag.
    ac->transform().SetPosition({0, 1, 0});
    EXPECT_TRUE(ac->EnoughHeightForGlide());
}
