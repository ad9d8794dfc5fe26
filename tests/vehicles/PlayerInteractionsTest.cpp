// The player and the vehicles: the nearest pick, the ways in (animated, instant, forced), leaving
// (calm, at speed, through a blocked door), death at the wheel, the button delays and the tagged
// vehicles, instant exit, teleports and the motorbike's preparations.
#include <memory>

#include <gtest/gtest.h>

#include "character/AnimationController.h"
#include "city/SpawnMixes.h"
#include "content/VehicleTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "tests/character/PlayerFixture.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/GetInOutSequences.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleKinds.h"

namespace {
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Adds to the player fixture the two vehicle buttons and the ways to get a vehicle: Car for a
// complete pooled sedan, Bare for a component on an empty object, Enter for the whole walk into
// the seat. The interactions manager is shared by the cases of a test, so looped tests undo their
// changes at the end of each round.
class PlayerInteractionsTest : public player_test::PlayerTest {
protected:
    // Both buttons start hidden, so one found active was shown by the manager or by the test
    // itself. They are assigned before the first five frames run.
    void SetUp() override {
        PlayerTest::SetUp();
        getIn = GameObject::Create("GetIn");
        getOut = GameObject::Create("GetOut");
        getIn->SetActive(false);
        getOut->SetActive(false);
        interactions->GetInVehicleButton = engine::Ref<GameObject>(getIn);
        interactions->GetOutVehicleButton = engine::Ref<GameObject>(getOut);
        Frames(5, kStep);
    }
    // The ten frames (0.2 s) run after the car is placed and before it is handed out. The result
    // is null when the pool gives nothing or the object has no DrivableCar.
    DrivableCar* Car(Vector3 at = {0, 0, 6}) {
        GameObject* go = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kSedanTemplate), at, Quaternion::Identity());
        Frames(10, kStep);
        return go ? go->GetComponent<DrivableCar>() : nullptr;
    }
    // A bare vehicle of a kind at a place (no controller: enough for the pick and the sequences).
    template <class V = DrivableVehicle>
    V* Bare(const char* name, Vector3 at, bool body = false) {
        // The place is set and the body added before the vehicle component, so both are there when
        // V is attached. Gravity is off because there is no controller or wheel to hold the
        // vehicle up. Tests that use MainRigidbody have to pass body as true.
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        if (body) go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        return go->AddComponent<V>();
    }
    // Offers the car and walks the player in; true once he is seated and the blend is over.
    bool Enter(DrivableVehicle* car) {
        // GetIntoVehicle takes its target from LastDrivableVehicle, so the offer has to come
        // first. This also skips the nearest pick, and the car need not be the closest one.
        interactions->LastDrivableVehicle = car;
        interactions->GetIntoVehicle();
        // inVehicle alone is not enough: it can already be true while MovePlayerToVehicle is still
        // carrying the player to the seat. Enter fails if both conditions are not met within 15 s.
        if (!Until(15, [&] { return interactions->inVehicle && !interactions->MovePlayerToVehicle; })) return false;
        Frames(200, kStep);  // the get-in animation and the seat blend (at most 3 s)
        return interactions->IsPossibleGetOut();
    }
    // Steps frames of kStep until the condition holds; the result tells whether it did so within
    // the given seconds.
    template <class F>
    bool Until(float seconds, F condition) {
        return FramesUntil(seconds, kStep, condition);
    }
    // Seconds per frame. Frame counts in the tests convert through it: 50 frames are 1 s, so
    // Frames(200, kStep) is 4 s.
    static constexpr float kStep = 0.02f;
    GameObject* getIn = nullptr;
    GameObject* getOut = nullptr;
};

TEST_F(PlayerInteractionsTest, NearestPickTakesTheLastVehicleNotFartherThanTheFirstListed) {
    // The player stands at the origin.
    auto* a = Bare("A", {5, 0, 0});
    auto* b = Bare("B", {0, 0, 3});
    auto* c = Bare("C", {-4, 0, 0});
    struct Case {
        const char* label;
        std::vector<DrivableVehicle*> listed;
        DrivableVehicle* offered;
    };
    // The limit stays the distance of the first entry and does not shrink as nearer vehicles are
    // found. In the first row it stays 5, so C at 4 replaces B at 3 although B is nearer. The
    // order of the list therefore decides the result as much as the distances do.
    const Case cases[] = {
        {"A 5, B 3, C 4: every one not farther than A qualifies, the last wins", {a, b, c}, c},
        {"B 3, A 5, C 4: only B is not farther than B", {b, a, c}, b},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // The pick and the list outlive a round, so both are emptied before the vehicles are
        // listed in the new order.
        interactions->LastDrivableVehicle = {};
        interactions->nearestVehicles.clear();
        for (DrivableVehicle* v : k.listed) interactions->NewNearestVehicle(v);
        // Adding a vehicle that is already listed must not create a second entry; the size of 3
        // checked below would be 4 otherwise.
        interactions->NewNearestVehicle(k.listed[0]);  // listed once
        interactions->NearestVehicleCheck();
        EXPECT_EQ(interactions->LastDrivableVehicle.Get(), k.offered);
        EXPECT_TRUE(getIn->ActiveSelf());
        EXPECT_EQ(interactions->nearestVehicles.size(), 3u);
    }
}

TEST_F(PlayerInteractionsTest, NearestPickDropsFarVehiclesAndKeepsALockedOneListed) {
    // At 7 from the player this one is beyond the listing distance of 6.
    auto* far = Bare("Far", {0, 0, 7});
    interactions->NewNearestVehicle(far);
    // The button is shown and the far vehicle made the current pick by hand, so the check has an
    // offer to withdraw.
    getIn->SetActive(true);
    interactions->LastDrivableVehicle = far;
    interactions->NearestVehicleCheck();
    EXPECT_TRUE(interactions->nearestVehicles.empty());
    EXPECT_FALSE(getIn->ActiveSelf());

    // A single vehicle that cannot be entered falls through to the pass over the list: it stays
    // listed while nearer than 6 and the buttons are left alone.
    auto* locked = Bare("Locked", {0, 0, 3});
    // This flag alone makes the vehicle one that cannot be entered; its distance of 3 is well
    // within reach.
    locked->isTransformer = true;
    interactions->LastDrivableVehicle = {};
    // The button is switched on beforehand so that being left alone can be told from being hidden.
    getIn->SetActive(true);
    interactions->NewNearestVehicle(locked);
    interactions->NearestVehicleCheck();
    EXPECT_EQ(interactions->nearestVehicles.size(), 1u);
    EXPECT_TRUE(getIn->ActiveSelf());
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), nullptr);
}

TEST_F(PlayerInteractionsTest, GettingInAnimatedInstantOrForcedByALivingDriver) {
    struct Case {
        const char* label;
        bool enterAnimation;
        bool livingDriver;
        size_t point;  // the entry point he ends on
        bool animated;
    };
    // The columns are enterAnimation, livingDriver, point and animated. The living driver changes
    // the entry point from 0 to 3 and makes the entry a forced one, while switching off the enter
    // animation keeps point 0 and only drops the movement.
    const Case cases[] = {
        {"animated", true, false, 0, true},
        {"instant: no get-in animation", false, false, 0, false},
        {"forced: the traffic driver is dragged out (point 3)", true, true, 3, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        DrivableCar* car = Car();
        ASSERT_NE(car, nullptr);
        car->HasEnterAnim = k.enterAnimation;
        GameObject* driver = nullptr;
        if (k.livingDriver) {
            // A child object with a DummyDriver is what makes the car count as driven by somebody
            // alive.
            driver = GameObject::Create("Driver", &car->transform());
            driver->AddComponent<DummyDriver>();
            auto* far = GameObject::Create("EnterDragged", &car->transform());
            far->transform().SetLocalPosition({2.5f, 0, 1.5f});
            // Index 3 is the entry point for dragging a driver out, so the list must hold four
            // entries. The point sits 2.5 to the side and 1.5 forward, clear of the ordinary door
            // points, so the distance check below can tell which one was used.
            car->VehiclePoints.EnterFromPositions.resize(4);
            car->VehiclePoints.EnterFromPositions[3] = engine::Ref<engine::Transform>(&far->transform());
        }
        ASSERT_TRUE(Enter(car));
        EXPECT_TRUE(interactions->inVehicle);
        EXPECT_EQ(interactions->forceEnter, k.livingDriver);
        EXPECT_EQ(car->AnimateGetInOut, k.animated);
        EXPECT_EQ(player->transform().Parent(), &car->transform());
        // The player is a child of the car by now, but both positions are world positions, so they
        // can be compared directly wherever the car has settled.
        EXPECT_NEAR(Vector3::Distance(player->transform().Position(), car->VehiclePoints.EnterFromPositions[k.point]->Position()), 0, 0.05f);
        EXPECT_TRUE(car->controller);
        // A driver status is demanded only when there is a prefab to make it from.
        EXPECT_TRUE(player->InitiatedDriverStatus || !player->DriverStatusPrefab);
        // The plain get-in animation raises the seat blend, and an entry without it fits the seat at
        // once; the dragging-out animation has no such event.
        EXPECT_EQ(interactions->sitInVehicle, !k.livingDriver);
        // The player must leave before the car goes back to the pool, since he is its child until
        // then and would go with it.
        interactions->InstantExitVehicle(false);
        EXPECT_FALSE(interactions->inVehicle);
        EXPECT_EQ(player->transform().Parent(), nullptr);
        if (driver) engine::DestroyImmediate(driver);
        // The pool may hand the same car to the next case, so the dummy driver is destroyed and
        // the entry points are cut back to two before the return. A driver left behind would turn
        // the next entry into a forced one.
        car->VehiclePoints.EnterFromPositions.resize(2);
        Frames(10, kStep);
        (void)PoolManager::Instance().ReturnToPool(&car->gameObject());
        Frames(5, kStep);
    }
}

TEST_F(PlayerInteractionsTest, GettingInIsRefusedWhileBusyOrLocked) {
    DrivableCar* car = Car();
    interactions->LastDrivableVehicle = car;
    // Each flag is set alone and cleared before the next attempt, so each refusal has one cause.
    // The third call, with both cleared, shows that nothing else stood in the way.
    ac->tweakStart = true;
    interactions->GetIntoVehicle();
    EXPECT_FALSE(player->MoveToCar);
    ac->tweakStart = false;
    car->whileDoorOpenLock = true;  // a door still opening
    interactions->GetIntoVehicle();
    EXPECT_FALSE(player->MoveToCar);
    car->whileDoorOpenLock = false;
    interactions->GetIntoVehicle();
    EXPECT_TRUE(player->MoveToCar);
    EXPECT_TRUE(car->isPlayerCar);
    // The entry raises the time allowed for the seat blend to 3 s, which is why Enter waits 4 s
    // after the move.
    EXPECT_FLOAT_EQ(interactions->tweakTimeOut, 3);
    EXPECT_EQ(interactions->vehiclesWithObstacles.size(), 1u) << "a navigation obstacle while he walks";
}

TEST_F(PlayerInteractionsTest, LeavingACarAtFifteenJumpsOutBelowItIsACalmExit) {
    struct Case {
        const char* label;
        float speed;
        bool jumped;
    };
    // The limit belongs to the jump: 14.9 is still calm and exactly 15 already jumps.
    const Case cases[] = {{"14.9: calm", 14.9f, false}, {"exactly 15: jump", 15.0f, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        DrivableCar* car = Car();
        ASSERT_TRUE(Enter(car));
        // No frame runs between setting the speed and leaving. Drag or the wheels would otherwise
        // pull 15 just under the limit and turn the jump into a calm exit.
        car->MainRigidbody()->SetVelocity(car->transform().Forward() * k.speed);
        interactions->GetOutFromVehicle(false);
        EXPECT_FALSE(interactions->inVehicle);
        EXPECT_FALSE(car->controller);
        Frames(70, kStep);  // past the 1.05 s of the jump
        EXPECT_EQ(player->GetCurrentRagdoll() != nullptr, k.jumped) << "the jump ends on the ragdoll";
        EXPECT_EQ(player->transform().Parent(), nullptr);
        // Called after the calm exit too, so both rounds end the same way and no ragdoll is
        // carried over when the car returns to the pool.
        player->Resurrect(true);
        Frames(10, kStep);
        (void)PoolManager::Instance().ReturnToPool(&car->gameObject());
        Frames(5, kStep);
    }
}

TEST_F(PlayerInteractionsTest, ABlockedDoorPutsThePlayerOutOnTheFreeSide) {
    DrivableCar* car = Car();
    ASSERT_TRUE(Enter(car));
    // A wall hard against the car's left.
    Box("Wall", car->transform().Position() - car->transform().Right() * 1.6f + Vector3(0, 1.5f, 0), {0.4f, 3, 8}, "SimpleStaticObject");
    // The wall blocks the door only because its layer is in this mask; with another layer here the
    // player would leave on the usual side.
    player->BlockedLayerMask = engine::LayerMask::GetMask({"SimpleStaticObject"});
    interactions->GetOutFromVehicle(false);
    EXPECT_EQ(player->transform().Parent(), nullptr) << "forced out at once";
    // Projecting the offset from the car onto its right axis gives the sideways distance: positive
    // is right, negative is left. More than 1 puts the player clearly on the side away from the
    // wall. No frames run before this, so the exit must have moved him within the call.
    const Vector3 side = player->transform().Position() - car->transform().Position();
    EXPECT_GT(Vector3::Dot(side, car->transform().Right()), 1.0f) << "out on the right";
}

TEST_F(PlayerInteractionsTest, DyingAtTheWheelLeavesTheCarAsARagdoll) {
    interactions->DieInCar();  // on foot: nothing
    EXPECT_FALSE(die->dieInCar);
    DrivableCar* car = Car();
    ASSERT_TRUE(Enter(car));
    // Health is emptied and OnDie called directly, so death happens inside the call. The flags
    // below are read before a frame runs: the car is given up at once, and only the ragdoll needs
    // the 1.6 s that follow.
    player->Health.Set(0);
    player->OnDie();
    EXPECT_TRUE(die->dieInCar);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_FALSE(car->controller);
    EXPECT_FALSE(player->InitiatedDriverStatus);
    Frames(80, kStep);
    EXPECT_EQ(player->transform().Parent(), nullptr);
    EXPECT_NE(player->GetCurrentRagdoll(), nullptr);
    // Death here passes through leaving the car and the change to a ragdoll, yet it must ask for
    // the death sequence once.
    EXPECT_EQ(player->DeathSequenceRequests(), 1);
}

// The sensor keeps listing what it touches while the player is seated; the list is read only on
// foot, and a vehicle left behind drops out at the first check once he is 6 or more away.
TEST_F(PlayerInteractionsTest, SeatedSensorListsWhatItTouchesAndTheFirstCheckOnFootDropsTheFarOnes) {
    DrivableCar* car = Car();
    ASSERT_TRUE(Enter(car));
    // Placed right on the player so that his sensor touches it.
    auto* beside = Bare("Beside", player->transform().Position(), true);
    // Kinematic, because it overlaps the player and the car, and a free body would be pushed away
    // before the sensor had listed it.
    beside->gameObject().GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    beside->gameObject().AddComponent<engine::BoxCollider>(Vector3(1, 2, 1));
    Frames(5, kStep);
    auto listed = [&](DrivableVehicle* v) {
        for (const auto& ref : interactions->nearestVehicles)
            if (ref.Get() == v) return true;
        return false;
    };
    EXPECT_TRUE(listed(beside));
    EXPECT_NE(interactions->LastDrivableVehicle.Get(), beside) << "no pick while seated";
    interactions->InstantExitVehicle(false);
    // 30 is far beyond the 6 at which a vehicle is dropped. The ten frames after it are 0.2 s,
    // time enough for a check that runs ten times a second.
    player->transform().SetPosition(beside->transform().Position() + Vector3(30, 0, 0));
    Frames(10, kStep);
    EXPECT_FALSE(listed(beside));
    EXPECT_NE(interactions->LastDrivableVehicle.Get(), beside);
}

TEST_F(PlayerInteractionsTest, AfterLeavingTheButtonsChangeFiveSecondsLaterThroughOnePendingChange) {
    DrivableCar* car = Car();
    ASSERT_TRUE(Enter(car));
    // The button for getting out also appears with a delay. The test waits for it because the
    // checks below need it visible at the moment of leaving.
    ASSERT_TRUE(Until(6, [&] { return getOut->ActiveSelf(); }));
    // A standing car gives the calm exit; from 15 on the player would jump and end as a ragdoll.
    car->MainRigidbody()->SetVelocity(Vector3::Zero());
    interactions->GetOutFromVehicle(false);
    EXPECT_TRUE(interactions->outFromCar);
    // Counted just after leaving, with the pending button change already running. An equal count 2
    // s later means the repeated calls started no further change.
    const int routines = interactions->RunningRoutineCount();
    Frames(100, kStep);  // 2 s: the sensor's calls ten times a second join the pending change
    EXPECT_EQ(interactions->RunningRoutineCount(), routines);
    EXPECT_TRUE(getOut->ActiveSelf());
    EXPECT_FALSE(getIn->ActiveSelf());
    // Together with the 100 frames above this makes 260 frames, or 5.2 s, just past the five
    // seconds of the delay.
    Frames(160, kStep);
    EXPECT_FALSE(interactions->outFromCar);
    EXPECT_FALSE(getOut->ActiveSelf());
    EXPECT_TRUE(getIn->ActiveSelf()) << "the same car is offered again";
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), car);
}

TEST_F(PlayerInteractionsTest, TaggedVehiclesStayLockedUntilTheirAdUnlockOnEveryPath) {
    struct Case {
        const char* tag;
        // A pointer to a member of the manager, so each tag is paired with the flag that unlocks
        // it and one loop body can write either through the ->* operator.
        bool PlayerInteractionsManager::*mark;
    };
    const Case cases[] = {{"SpawnerVehicle", &PlayerInteractionsManager::firstVehicleCheck},
                          {"SpawnerVehicleCar", &PlayerInteractionsManager::secondVehicleCheck}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag);
        auto* v = Bare(k.tag, {0, 0, 3});
        v->gameObject().SetTag(k.tag);
        interactions->LastDrivableVehicle = v;
        interactions->*k.mark = false;
        interactions->SwitchInOutVehicleButtons(true, false, false);
        EXPECT_FALSE(getIn->ActiveSelf());
        // With the last argument true the change comes after the five second delay, and the 260
        // frames (5.2 s) reach past it. The lock must therefore hold when the change takes effect
        // as well as when it is requested.
        interactions->SwitchInOutVehicleButtons(true, false, true);  // the delayed path
        Frames(260, kStep);
        EXPECT_FALSE(getIn->ActiveSelf()) << "no entry without the ad";
        interactions->*k.mark = true;
        interactions->SwitchInOutVehicleButtons(true, false, false);
        EXPECT_TRUE(getIn->ActiveSelf());
        // Hidden again by hand, or the next tag would start with the button already showing and
        // fail its first check.
        getIn->SetActive(false);
    }
}

TEST_F(PlayerInteractionsTest, InstantExitOfATransformerUsesTheLastVehicleAndNoneGivesNull) {
    EXPECT_EQ(interactions->InstantExitVehicle(true), nullptr) << "on foot with no vehicle";
    DrivableCar* car = Car();
    // Without a parent the vehicle cannot be found through the player's transform, so the exit has
    // to return the one remembered as last. The second round enters the same car with false and is
    // parented as usual.
    interactions->InstantEnterVehicle(car, true);  // a transformer is not parented to his form
    EXPECT_TRUE(interactions->inVehicle);
    EXPECT_EQ(player->transform().Parent(), nullptr);
    EXPECT_EQ(interactions->InstantExitVehicle(true), car);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_FALSE(car->controller);
    Frames(5, kStep);
    interactions->InstantEnterVehicle(car, false);
    EXPECT_EQ(player->transform().Parent(), &car->transform());
    EXPECT_EQ(interactions->InstantExitVehicle(false), car);
    EXPECT_EQ(player->transform().Parent(), nullptr);
}

TEST_F(PlayerInteractionsTest, TeleportWaitsUntilThePlayerIsOutAndASecondReplacesTheFirst) {
    DrivableCar* car = Car();
    ASSERT_TRUE(Enter(car));
    // True means the request was accepted, not that the player has moved: he stays on the car's
    // transform until he gets out.
    EXPECT_TRUE(interactions->TeleportPlayerToPosition(Vector3(40, 0, 0)));
    Frames(50, kStep);
    EXPECT_EQ(player->transform().Parent(), &car->transform()) << "nothing moves while he drives";
    EXPECT_TRUE(interactions->TeleportPlayerToPosition(Vector3(-30, 0.1f, 20)));
    interactions->InstantExitVehicle(false);
    // Being near the target is not enough. The player object must be active as well, so the
    // teleport has ended and not just set the position.
    ASSERT_TRUE(Until(5, [&] { return Vector3::Distance(player->transform().Position(), Vector3(-30, 0.1f, 20)) < 1 &&
                                       player->gameObject().ActiveSelf(); }));
    Frames(20, kStep);
    // The two targets are about 73 apart, so this still holds near the second one and fails if the
    // first request is carried out late.
    EXPECT_GT(Vector3::Distance(player->transform().Position(), Vector3(40, 0, 0)), 30);
    // Emptied last, because with no player the manager must refuse the request and nothing after
    // this could use it.
    interactions->Player = {};
    EXPECT_FALSE(interactions->TeleportPlayerToPosition(Vector3::Zero()));
}

TEST_F(PlayerInteractionsTest, AFallenMotorbikeIsStoodUpAndTheRiderWalksToHisSide) {
    auto* bike = Bare<DrivableMotorcycle>("Bike", {0, 0, 4}, true);
    for (const char* name : {"EnterRight", "EnterLeft"}) {
        auto* p = GameObject::Create(name, &bike->transform());
        // Character 5 is the first one after "Enter", R or L. Point 0 therefore lies at x 0.8 and
        // point 1 at x -0.8, in the order of the names in the loop.
        p->transform().SetLocalPosition({name[5] == 'R' ? 0.8f : -0.8f, 0, 0});
        bike->VehiclePoints.EnterFromPositions.emplace_back(&p->transform());
    }
    auto* wheel = GameObject::Create("Wheel", &bike->transform())->AddComponent<SimpleWheelController>();
    // A roll of 90 turns the bike's up axis level, so the dot product with the world's up goes
    // from 0 to 1 when it is straightened.
    bike->transform().SetRotation(Quaternion::Euler(0, 0, 90));  // on its side
    player->transform().SetPosition({3, 0, 4});
    interactions->LastDrivableVehicle = bike;
    interactions->GetInOutMoto(true, false);
    EXPECT_NEAR(bike->transform().Position().y, 1, 1e-4f) << "lifted by one";
    EXPECT_NEAR(Vector3::Dot(bike->transform().Up(), Vector3::Up()), 1, 1e-4f) << "straightened";
    EXPECT_EQ(wheel->resets, 1);
    EXPECT_EQ(bike->MainRigidbody()->Constraints(), engine::kFreezeRotationZ);
    EXPECT_TRUE(player->MoveToCar);
    // The walk takes point 1 where PointOnTheLeft holds; the final move to the seat the other one.
    ASSERT_TRUE(bike->PointOnTheLeft(player->transform().Position()));
    // Both points are children of the bike and turned with it, so their places are read after it
    // has been lifted and straightened.
    const Vector3 one = bike->VehiclePoints.EnterFromPositions[1]->Position();
    const Vector3 zero = bike->VehiclePoints.EnterFromPositions[0]->Position();
    EXPECT_NEAR(Vector3::Distance(player->CarToMove, one), 0, 1e-4f);
    // The walk is dropped and the seated state set by hand, which starts the final move without
    // waiting for the player to arrive. One frame is enough to show its direction: he comes closer
    // to point 0, not to the point he was walking to.
    player->MoveToCar = false;
    interactions->inVehicle = true;
    interactions->MovePlayerToVehicle = true;
    const float before = Vector3::Distance(player->transform().Position(), zero);
    Frames(1, kStep);
    EXPECT_LT(Vector3::Distance(player->transform().Position(), zero), before);
    interactions->MovePlayerToVehicle = false;
    interactions->inVehicle = false;
}

TEST_F(PlayerInteractionsTest, LeavingAMotorbikeJumpsFromSevenWithARagdollFromTwentyNeverWhenForced) {
    struct Case {
        const char* label;
        float speed;
        bool isRagdoll;
        bool jumped, ragdoll;
    };
    // Both limits include their own value: exactly 7 jumps and exactly 20 jumps as a ragdoll. The
    // last row is fast enough for both, yet isRagdoll overrides the speed.
    const Case cases[] = {
        {"6.9: calm", 6.9f, false, false, false},
        {"7: jump on foot", 7, false, true, false},
        {"20: jump onto the ragdoll", 20, false, true, true},
        {"25 forced out by a ragdoll: never a jump", 25, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        auto* bike = Bare<DrivableMotorcycle>("Bike", {0, 0, 4}, true);
        bike->MainRigidbody()->SetIsKinematic(false);
        interactions->LastDrivableVehicle = bike;
        // The entry is skipped, so the player is attached to the bike by hand; the exit has to
        // detach him.
        player->transform().SetParent(&bike->transform());
        bike->MainRigidbody()->SetVelocity(Vector3(0, 0, k.speed));
        interactions->GetInOutMoto(false, k.isRagdoll);
        engine::Animator* a = ac->MainAnimator.Get();
        // The three waits end at 0.4 s, 1.4 s and 2.6 s after leaving: the ragdoll is there early,
        // the calm exit's flag is seen in the middle of its span, and it is gone after 2.2 s.
        Frames(20, kStep);
        EXPECT_EQ(player->GetCurrentRagdoll() != nullptr, k.ragdoll);
        Frames(50, kStep);  // 1.4 s: a calm exit holds "CustomExitBikeNow" from 1.1 s to 2.2 s
        EXPECT_EQ(a->GetBool("CustomExitBikeNow"), !k.jumped);
        EXPECT_EQ(player->transform().Parent(), nullptr);
        Frames(60, kStep);
        EXPECT_FALSE(a->GetBool("CustomExitBikeNow"));
        // The forced case follows the one that ends on a ragdoll and expects none, so the ragdoll
        // must be cleared between rounds.
        player->Resurrect(true);
        engine::DestroyImmediate(&bike->gameObject());
        Frames(5, kStep);
    }
}

// A bicycle and a helicopter are straightened (roll zeroed, pitch and yaw kept) and the player walks
// to door point 0 (the helicopter's door as it stood before straightening: the final move to the seat
// takes its real place); the bicycle also locks its roll and gives the seat blend 3 s, the
// helicopter leaves both alone.
TEST_F(PlayerInteractionsTest, BicycleAndHelicopterEntriesStraightenThemAndWalkToDoorZero) {
    struct Case {
        const char* label;
        VehicleType kind;
        uint32_t constraints;
        float tweakTimeOut;
        bool walksBeforeStraightening;
    } cases[] = {
        {"bicycle", VehicleType::Bicycle, engine::kFreezeRotationZ, 3, false},
        {"helicopter", VehicleType::Copter, engine::kFreezeNone, 1.5f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // The cast gives both arms of the conditional the base type; pointers to two different
        // vehicle classes have no common type of their own.
        DrivableVehicle* v = k.kind == VehicleType::Bicycle ? static_cast<DrivableVehicle*>(Bare<DrivableBike>("Bicycle", {0, 0, 4}, true))
                                                            : Bare<DrivableHelicopter>("Heli", {0, 0, 4}, true);
        auto* door = GameObject::Create("Door", &v->transform());
        door->transform().SetLocalPosition({1, 0, 0});
        v->VehiclePoints.EnterFromPositions = {engine::Ref<engine::Transform>(&door->transform())};
        // Three different angles, so that a straightening which also cleared or swapped the pitch
        // or the yaw would show.
        v->transform().SetRotation(Quaternion::Euler(10, 30, 25));
        // Constraints and blend time start from known values that the bicycle must change and the
        // helicopter must not. Freeze none and 1.5 at the end therefore mean untouched.
        v->MainRigidbody()->SetConstraints(engine::kFreezeNone);
        interactions->tweakTimeOut = 1.5f;
        interactions->LastDrivableVehicle = v;
        // Kept from before the call, because the door is a child of the vehicle and moves when the
        // roll of 25 is taken out.
        const Vector3 tilted = door->transform().Position();
        if (k.kind == VehicleType::Bicycle) interactions->GetInOutBike(true);
        else interactions->GetInOutHelicopter(true);
        const Vector3 e = v->transform().EulerAngles();
        EXPECT_NEAR(e.x, 10, 1e-2f);
        EXPECT_NEAR(e.y, 30, 1e-2f);
        // A roll reported as a full turn counts as none: 360 + 360 leaves a remainder of 0.
        EXPECT_NEAR(std::fmod(e.z + 360, 360), 0, 1e-2f);
        EXPECT_EQ(v->MainRigidbody()->Constraints(), k.constraints);
        EXPECT_TRUE(player->MoveToCar);
        EXPECT_LT(Vector3::Distance(player->CarToMove, k.walksBeforeStraightening ? tilted : door->transform().Position()), 1e-4f);
        EXPECT_EQ(interactions->tweakTimeOut, k.tweakTimeOut);
        player->MoveToCar = false;
        engine::DestroyImmediate(&v->gameObject());
    }
}

// A tank or a mech seats the player at once with his body model hidden; leaving shows it again.
TEST_F(PlayerInteractionsTest, TankAndMechSeatAtOnceWithTheBodyHidden) {
    ASSERT_TRUE(player->rootModel);
    for (VehicleType kind : {VehicleType::Tank, VehicleType::Mech}) {
        SCOPED_TRACE(kind == VehicleType::Tank ? "tank" : "mech");
        DrivableVehicle* v = kind == VehicleType::Tank ? static_cast<DrivableVehicle*>(Bare<DrivableTank>("Tank", {0, 0, 3}))
                                                       : Bare<DrivableMech>("Mech", {0, 0, 3});
        interactions->LastDrivableVehicle = v;
        interactions->GetIntoVehicle();
        EXPECT_FALSE(player->MoveToCar) << "no walk";
        EXPECT_TRUE(interactions->inVehicle);
        EXPECT_EQ(player->transform().Parent(), &v->transform());
        EXPECT_FALSE(player->rootModel->ActiveSelf());
        if (kind == VehicleType::Tank) interactions->GetInOutTank(false);
        else interactions->GetInOutMech(false);
        EXPECT_TRUE(player->rootModel->ActiveSelf());
        // The call before this only has to bring the body back. This one detaches the player, who
        // is still a child of the vehicle and would be destroyed with it.
        interactions->InstantExitVehicle(false);
        Frames(10, kStep);
        engine::DestroyImmediate(&v->gameObject());
    }
}

// A helicopter on the ground is left calmly; one in the air is jumped out of.
TEST_F(PlayerInteractionsTest, LeavingAHelicopterOnTheGroundIsCalmInTheAirAJump) {
    for (bool grounded : {true, false}) {
        SCOPED_TRACE(grounded ? "on the ground" : "in the air");
        auto* heli = Bare<DrivableHelicopter>("Heli", {0, 0, 4}, true);
        heli->Grounded = grounded;
        interactions->LastDrivableVehicle = heli;
        player->transform().SetParent(&heli->transform());
        // The log is shared by the rounds, so it is cleared to keep an earlier message from
        // satisfying the check.
        engine::Log::Clear();
        interactions->GetInOutHelicopter(false);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, grounded ? "Heli is on Ground" : "Heli is in Air"));
        Frames(200, kStep);
        EXPECT_EQ(player->transform().Parent(), nullptr);
        player->Resurrect(true);
        engine::DestroyImmediate(&heli->gameObject());
        Frames(5, kStep);
    }
}

TEST_F(PlayerInteractionsTest, GettingOutWhenNotPossibleIsLogged) {
    // The player is on foot here, so the call has nothing to leave and its refusal is read from
    // the log.
    interactions->GetOutFromVehicle(false);
    EXPECT_TRUE(engine::Log::Contains("Not Possible To Get Out"));
}

}  // namespace
