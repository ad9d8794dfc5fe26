/*
 * Tests the player's body through stepped frames and direct calls: move states, stamina, fall and
 * water damage, entering and leaving vehicles, the driver status, character models, the sight
 * line, and the guards that keep him out of walls and buildings. A typical test puts the body or a
 * car into a known state, runs a fixed number of frames and compares the public fields. TestCar
 * takes the place of a real vehicle and counts the damage events relayed to it. Fifty frames make
 * one second.
 */
#include <gmock/gmock.h>

#include "character/DontGoThroughThings.h"
#include "character/DontGoTrowBuilding.h"
#include "character/DriverStatus.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "framework/Preferences.h"
#include "tests/character/PlayerFixture.h"
#include "vehicles/DrivableVehicle.h"

using namespace engine;
using player_test::PlayerTest;

namespace {
// A vehicle whose entry animation can be switched off and that counts its driver's damage.
class TestCar : public DrivableVehicle {
public:
    // True by default, so a test that needs the player seated at once has to switch it off.
    bool enterAnimation = true;
    int damageEvents = 0;
    bool HasEnterAnimation() const override { return enterAnimation; }
    void OnDriverStatusDamageEvent(float, HitEntity*) override { ++damageEvents; }
};

TestCar* MakeCar() { return GameObject::Create("Car")->AddComponent<TestCar>(); }

// A car, and the player's driver status template.
TestCar* CarWithDriverStatus(Player& player) {
    // This is only the template. The player makes his own status from it in ProceedDriverStatus,
    // and the tests reach that one through InitiatedDriverStatus.
    auto* statusTemplate = GameObject::CreateAsset("DriverStatus");
    statusTemplate->AddComponent<DriverStatus>();
    player.DriverStatusPrefab = Ref<GameObject>(statusTemplate);
    return MakeCar();
}
}  // namespace

TEST_F(PlayerTest, ManagerInitialisesTheBodyInOrder) {
    auto* init = player->gameObject().GetComponent<PlayerInitializer>();
    // Compares the whole list, so an added, missing or moved step fails the test.
    EXPECT_EQ(init->Order, (std::vector<std::string>{"AnimationController", "WeaponController", "Player", "SurfaceSensor"}));
    EXPECT_EQ(manager->Player.Get(), player);
    EXPECT_EQ(interactions->Player.Get(), player);
    EXPECT_TRUE(manager->PlayerIsDefault());
    EXPECT_TRUE(manager->playerStartPos);
    EXPECT_FLOAT_EQ(player->Health.Max, 100);  // the Health stat of the upgrade list
    EXPECT_GT(player->stats->stamina.Max, 0);
}

TEST_F(PlayerTest, MoveStateTable) {
    struct Case {
        const char* label;
        bool sprint, crouch;
        float stamina;
        MoveState expected;
    };
    const Case cases[] = {
        {"nothing held", false, false, 100, MoveState::Default},
        {"sprint on the ground", true, false, 100, MoveState::Sprint},
        {"crouch", false, true, 100, MoveState::Crouch},
        {"sprint beats crouch", true, true, 100, MoveState::Sprint},
        {"sprint without the stamina for one step", true, false, 0.2f, MoveState::Default},
    };
    Frames(10, kStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Inputs stay held from one case to the next, so each case either sets or releases both.
        c.sprint ? Set(InputType::Sprint, true) : Release(InputType::Sprint);
        c.crouch ? Set(InputType::Crouch, true) : Release(InputType::Crouch);
        // Set right before the only frame of the case, so that costs and refills from earlier
        // cases do not change the amount the state is decided on.
        player->stats->stamina.Set(c.stamina);
        Frames(1, kStep);
        EXPECT_EQ(player->state, c.expected);
    }
}

TEST_F(PlayerTest, SprintCostsStaminaAndTheRefillWaits) {
    Frames(10, kStep);
    const float full = player->stats->stamina.Current;
    Set(InputType::Sprint, true);
    Set(InputType::Move, Vector2(0, 1));
    Frames(50, kStep);  // 1 s of sprinting forward
    const float afterSprint = player->stats->stamina.Current;
    EXPECT_LT(afterSprint, full);
    // Sprinting takes 0.4 a second, so one second may cost about 0.4, and the 0.05 is a margin for
    // single steps.
    EXPECT_GT(afterSprint, full - 0.4f - 0.05f);
    Release(InputType::Sprint);
    Release(InputType::Move);
    Frames(50, kStep);  // within the 1.5 s delay (and still moving forward at first): no refill
    EXPECT_NEAR(player->stats->stamina.Current, afterSprint, 1e-4f);
    // Makes three seconds since the release, well past the 1.5 s delay.
    Frames(100, kStep);
    EXPECT_GT(player->stats->stamina.Current, afterSprint);
}

// The damage is the square of what the speed has above 10: 14 gives 4 * 4 = 16, 12 gives 2 * 2 =
// 4, and 10 gives 0. In these cases a fall that does damage also knocks the player down.
TEST_F(PlayerTest, FallDamageIsTheSquareOfTheSpeedOverTen) {
    struct Case {
        float speed;
        float damage;
        bool knockedDown;
    };
    const Case cases[] = {{14, 16, true}, {10, 0, false}, {12, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Clears the ragdoll and the lost health of the previous case, so the damage is measured
        // from a full bar.
        player->Resurrect(true);
        player->Health.Setup();
        player->rigidbody->SetMass(75);
        // The impact is passed in directly, with no real fall. The speed points down, hence the
        // minus sign.
        player->OnFallImpact(Vector3(0, -c.speed, 0));
        EXPECT_NEAR(player->Health.Max - player->Health.Current, c.damage, 1e-3f);
        EXPECT_EQ(player->GetCurrentRagdoll() != nullptr, c.knockedDown);
        if (c.damage > 0) {
            EXPECT_EQ(player->LastDamageType, DamageType::Collision);
        }
    }
}

TEST_F(PlayerTest, DrowningOnlyAtZeroStamina) {
    // A water volume whose surface is 3 above the body.
    GameObject* water = Box("Water", {0, -1, 30}, {10, 8, 10}, "Water");
    // A trigger lets the body sink into the volume where a solid box would hold it up.
    water->GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The object's own position rises to 3, and the collider's centre is lowered so that the
    // volume still reaches the body at height 0.
    water->transform().SetPosition({0, 3, 30});
    water->GetComponent<BoxCollider>()->SetCenter({0, -3, 0});
    player->transform().SetPosition({0, 0, 30});
    Frames(5, kStep);
    // Both must hold first, since a body outside the water would keep its health anyway and the
    // next check would prove nothing.
    ASSERT_TRUE(player->IsInWater);
    ASSERT_TRUE(player->IsSwiming);
    // One second of swimming takes 0.4 of these 5, so the stamina stays above zero and the health
    // must not move.
    player->stats->stamina.Set(5);
    Frames(50, kStep);
    EXPECT_FLOAT_EQ(player->Health.Current, 100);
    EXPECT_LT(player->stats->stamina.Current, 5);  // swimming costs 0.4 a second
    player->stats->stamina.Set(0);
    Frames(50, kStep);
    // With no stamina left, one second costs about a tenth of the 100 health.
    EXPECT_NEAR(player->Health.Current, 90, 0.3f);
    EXPECT_EQ(player->LastDamageType, DamageType::Water);
    EXPECT_TRUE(player->IsDrowning);
}

// In each case the walk ends within a single frame, and gotIn tells whether it ended in the car or
// was called off.
TEST_F(PlayerTest, WalkToACarEndsByDistanceStickOrTimeout) {
    TestCar* car = MakeCar();
    // Without the entry animation the player is inside at once, so inVehicle can be checked after
    // one frame.
    car->enterAnimation = false;
    interactions->LastDrivableVehicle = Ref<DrivableVehicle>(car);
    Frames(5, kStep);
    struct Case {
        const char* label;
        Vector3 carAt;
        bool stick;
        float timer;
        bool gotIn;
    };
    const Case cases[] = {
        {"car too far", {0, 0, 20}, false, 0, false},
        {"stick touched", {0, 0, 8}, true, 0, false},
        {"ten seconds of walking", {0, 0, 8}, false, 9.99f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        interactions->inVehicle = false;
        car->transform().SetPosition(c.carAt);
        player->MoveToCar = true;
        // The goal of the walk is a spot beside the car, 1.5 from its centre.
        player->CarToMove = c.carAt + Vector3(-1.5f, 0, 0);
        // One step of 0.02 s takes 9.99 to 10.01, past the ten second limit, so a single frame is
        // enough.
        player->MoveToCarTimer = c.timer;
        c.stick ? Set(InputType::Move, Vector2(1, 0)) : Release(InputType::Move);
        Frames(1, kStep);
        EXPECT_FALSE(player->MoveToCar);
        EXPECT_EQ(interactions->inVehicle, c.gotIn);
        // Puts the player back on foot, so a case that got in leaves nothing behind for the code
        // that follows.
        if (c.gotIn) interactions->InstantExitVehicle(false);
    }
}

// Three models give the valid indices 0 to 2. Index 5 is logged and leaves the selection at 0,
// while a valid choice must show in the preferences, in which models are active and in the
// player's rootModel.
TEST_F(PlayerTest, CharacterModelIndexIsChecked) {
    for (int i = 0; i < 3; ++i) {
        auto* model = GameObject::Create("Model_" + std::to_string(i), &player->transform());
        manager->characterModels.push_back({nullptr, Ref<GameObject>(model), {}, {}, {}, {}, {}});
    }
    manager->SetCharacterModel(0, false);
    manager->SetCharacterModel(5, true);
    EXPECT_TRUE(Log::Contains("Character Index out of range"));
    EXPECT_EQ(manager->currentlySelectedModelIndex, 0);
    manager->SetCharacterModel(2, true);
    EXPECT_EQ(Preferences::Instance().CharacterModelIndex(), 2);
    EXPECT_EQ(Preferences::Instance().CharacterTerrinUnlocked(), 1);
    EXPECT_FALSE(manager->characterModels[0].parentOfCharacterModel->ActiveSelf());
    EXPECT_TRUE(manager->characterModels[2].parentOfCharacterModel->ActiveSelf());
    EXPECT_EQ(player->rootModel.Get(), manager->characterModels[2].parentOfCharacterModel.Get());
}

// The body is remembered beforehand, so both a swap for another body and a deactivation of this
// one would be noticed.
TEST_F(PlayerTest, ResetPlayerOnTheDefaultBodyDoesNothing) {
    GameObject* body = &player->gameObject();
    manager->ResetPlayer();
    EXPECT_EQ(manager->Player.Get(), player);
    EXPECT_TRUE(body->ActiveSelf());
}

TEST_F(PlayerTest, SightLineIsCappedAtFiftyUnits) {
    // Only the wall's layer is in the mask, so the ground cannot block the line.
    manager->PlayerSignlineMask = LayerMask::GetMask({"SimpleStaticObject"});
    auto* target = GameObject::Create("Target")->AddComponent<HitEntity>();
    // At 70 the target lies beyond the cap, so only the first 50 units towards it are tested.
    target->transform().SetPosition({0, 0, 70});
    GameObject* wall = Box("Wall", {0, 1, 60}, {10, 4, 1}, "SimpleStaticObject");
    EXPECT_TRUE(manager->OnPlayerSignline(*target));  // the wall at 60 is past the 50 of the ray
    // At 40 the wall is within the 50 units and blocks the line.
    wall->transform().SetPosition({0, 1, 40});
    EXPECT_FALSE(manager->OnPlayerSignline(*target));
    EXPECT_FALSE(manager->OnPlayerSignline(target->transform()));  // the plain line is not capped
}

// The target is the player himself on foot and changes to his driver status once he drives. The
// car must hold that same status as its driver.
TEST_F(PlayerTest, PlayerAsTargetIsTheDriverStatusWhileDriving) {
    EXPECT_EQ(manager->PlayerAsTarget(), player);
    TestCar* car = CarWithDriverStatus(*player);
    // Set by hand in place of walking to the car and getting in.
    interactions->inVehicle = true;
    player->ProceedDriverStatus(car, true, 0);
    ASSERT_TRUE(player->InitiatedDriverStatus);
    EXPECT_EQ(manager->PlayerAsTarget(), player->InitiatedDriverStatus.Get());
    EXPECT_EQ(car->CurrentDriver.Get(), player->InitiatedDriverStatus.Get());
}

TEST_F(PlayerTest, DriverStatusPassesHitsToThePlayerAndRelaysToTheVehicle) {
    TestCar* car = CarWithDriverStatus(*player);
    car->DriverIsVulnerable = true;
    player->ProceedDriverStatus(car, true, 0);
    // Kept in a local, because the same object is hit once more after it has been given back and
    // the car must not hear of that hit.
    DriverStatus* status = player->InitiatedDriverStatus.Get();
    ASSERT_TRUE(status);
    status->OnHit(DamageType::Bullet, nullptr, 10, {}, {}, 0);
    // The hit of 10 goes to the player once, from 100 to 90, and the car counts one event for it.
    EXPECT_FLOAT_EQ(player->Health.Current, 90);
    EXPECT_EQ(car->damageEvents, 1);
    player->ProceedDriverStatus(car, false, 0);  // back to the pool: the car hears no more
    status->OnHit(DamageType::Bullet, nullptr, 10, {}, {}, 0);
    EXPECT_EQ(car->damageEvents, 1);
}

// Each of the three bars must gain the full 30, from 50 to 80. Dividing the amount among them
// would leave each at 60.
TEST_F(PlayerTest, HealingReachesThePlayerTheDriverAndTheRagdoll) {
    TestCar* car = CarWithDriverStatus(*player);
    player->ProceedDriverStatus(car, true, 0);
    player->ReplaceOnRagdoll(true, false);
    ASSERT_NE(player->GetCurrentRagdoll(), nullptr);
    auto* ragdollStatus = player->GetCurrentRagdoll()->GetComponentInChildren<HitEntity>();
    ASSERT_NE(ragdollStatus, nullptr);
    player->Health.Set(50);
    player->InitiatedDriverStatus->Health.Set(50);
    ragdollStatus->Health.Set(50);
    player->AddHealth(30);
    EXPECT_FLOAT_EQ(player->Health.Current, 80);
    EXPECT_FLOAT_EQ(player->InitiatedDriverStatus->Health.Current, 80);
    EXPECT_FLOAT_EQ(ragdollStatus->Health.Current, 80);
}

TEST_F(PlayerTest, AntiTunnellingPutsTheBodyBackAndSkipsAfterAGap) {
    auto* dgtt = player->gameObject().GetComponent<DontGoThroughThings>();
    // The wall is only 0.1 thick, so neither the start at z 0 nor the end at z 5 overlaps it. Only
    // a check of the path between the two positions can notice it.
    Box("ThinWall", {0, 1, 3}, {10, 4, 0.1f}, "SimpleStaticObject");
    Frames(3, kStep);
    ac->AnimOnGround = false;
    player->SetEnabled(false);  // hold the body still: only the anti-tunnelling acts
    ac->SetEnabled(false);
    player->rigidbody->SetUseGravity(false);
    // At 20 a step of 0.02 s covers 0.4, four times the wall's thickness. The check below
    // therefore wants the speed cut to about 5 as well as the position put back.
    player->rigidbody->SetVelocity({0, 0, 20});
    player->transform().SetPosition({0, 0, 5});  // jumped through the wall in one step
    Frames(1, kStep);
    EXPECT_LT(player->transform().Position().z, 3);
    EXPECT_LE(player->rigidbody->Velocity().Magnitude(), 5.01f);

    // After the gap the last saved position is too old to compare with, so the same jump to z 5 is
    // left alone.
    dgtt->SetEnabled(false);
    Frames(20, kStep);  // 0.4 s off
    dgtt->SetEnabled(true);
    player->transform().SetPosition({0, 0, 5});
    Frames(1, kStep);
    EXPECT_GT(player->transform().Position().z, 4.5f);  // the stale position is not used
}

TEST_F(PlayerTest, OutOfBuildingsOnlyOntoTheGroundLayer) {
    // The search picks its places at random, and a fixed seed makes the result repeatable.
    Random::InitState(7);
    Vector3 placed;
    ASSERT_TRUE(DontGoTrowBuilding::FindGround({0, 0, 0}, placed));  // the test ground is on "Terrain" (8)
    // The place found lies 1 above the ground, not on it.
    EXPECT_NEAR(placed.y, 1, 1e-3f);
    // A roof over the whole search area: no ground is ever hit, nothing moves.
    Box("Roof", {0, 5, 0}, {400, 1, 400}, "SimpleStaticObject");
    // Whatever place is tried, the roof is hit first, and its layer does not count as ground, so
    // the search gives up and returns false.
    EXPECT_FALSE(DontGoTrowBuilding::FindGround({0, 0, 0}, placed));
    auto* building = Box("Building", {0, 1, 0}, {4, 4, 4}, "SimpleStaticObject");
    building->GetComponent<BoxCollider>()->SetIsTrigger(true);
    building->AddComponent<DontGoTrowBuilding>();
    player->transform().SetPosition({0, 0, 0});
    // Called directly with the player's collider, so no physics step has to produce the contact.
    // The roof makes the search fail, and the player has to stay where he is.
    building->GetComponent<DontGoTrowBuilding>()->OnTriggerEnter(*player->collider);
    EXPECT_EQ(player->transform().Position(), Vector3(0, 0, 0));
}

// Goes through three branches on one car, in an order that matters: the player is seated without
// animation, is put out with both sides blocked, and then enters again with the animation.
TEST_F(PlayerTest, GetInBranchesAndABlockedDoor) {
    TestCar* car = MakeCar();
    car->transform().SetPosition({5, 0, 0});
    auto* seat = GameObject::Create("Seat", &car->transform());
    seat->transform().SetLocalPosition({0, 0.5f, 0});
    // The seat doubles as the point to enter from, so its position is where the player has to be
    // after getting in.
    car->VehiclePoints.EnterFromPositions.emplace_back(&seat->transform());
    Frames(3, kStep);

    player->MoveToCarTimer = 12;  // a long walk: straight in
    player->GetInOutVehicle(true, false, car, false);
    EXPECT_FALSE(car->AnimateGetInOut);
    EXPECT_EQ(player->transform().Position(), seat->transform().Position());
    // While seated, his animator and his own step are off and his rigidbody is kinematic, so
    // physics does not push him out of the seat.
    EXPECT_FALSE(ac->MainAnimator->Enabled());
    EXPECT_FALSE(player->Enabled());
    EXPECT_TRUE(player->rigidbody->IsKinematic());

    // Out with the door blocked on both sides: placed at the car plus the free offset found (up).
    Box("Left", {3.5f, 1, 0}, {1, 2, 2}, "Terrain");
    Box("Right", {6.5f, 1, 0}, {1, 2, 2}, "Terrain");
    // Needs a driver to begin with, or the null check after the exit would pass without anything
    // having been reset.
    car->CurrentDriver = Ref<HitEntity>(player);
    player->GetInOutVehicle(false, false, car, false);
    EXPECT_TRUE(player->Enabled());
    // The boxes fill x 3 to 4 and x 6 to 7 around the car at x 5, which leaves the way up.
    EXPECT_EQ(player->transform().Position(), car->transform().Position() + Vector3(0, car->ExitUpMinDistance, 0));
    EXPECT_FALSE(player->rigidbody->IsKinematic());
    EXPECT_EQ(car->CurrentDriver.Get(), nullptr);  // the driver seat was reset

    player->MoveToCarTimer = 0;  // a short walk to a car with an enter animation: animated
    player->GetInOutVehicle(true, false, car, false);
    EXPECT_TRUE(car->AnimateGetInOut);
}

TEST_F(PlayerTest, EveryVehiclePanelWithoutTheTransformationKeepsAWayOut) {
    auto* canvas = GameObject::Create("Canvas");
    // Walks the path down from the canvas, using the children that exist and creating the missing
    // ones. The second car path therefore lands under the same Car object as the first. An empty
    // path would give null.
    auto make = [&](const std::string& path) {
        Transform* parent = &canvas->transform();
        std::string rest = path;
        GameObject* last = nullptr;
        while (!rest.empty()) {
            size_t slash = rest.find('/');
            std::string name = rest.substr(0, slash);
            // Takes one name off the front. Without a further slash the rest becomes empty, which
            // ends the loop.
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
            Transform* found = parent->Find(name);
            last = found ? &found->gameObject() : GameObject::Create(name, parent);
            parent = &last->transform();
        }
        return last;
    };
    GameObject* carOut = make("Game/Controls/Car/GetOutButton");
    GameObject* carTransform = make("Game/Controls/Car/Transformation");
    GameObject* tankOut = make("Game/Controls/Tank/GetOutButton");
    GameObject* tankTransform = make("Game/Controls/Tank/Transformation");
    GameObject* getIn = make("Game/Controls/Character/OnGroundControls/GetInButton");
    GameObject* footTransform = make("Game/Controls/Character/OnGroundControls/Transformation");
    PlayerSetuperHelper* helper = manager->GetDefaultHelper();
    // Only the tank panel is listed, so it alone among the vehicle panels trades its exit button
    // for the transformation button. The panel on foot makes the same trade with its get-in
    // button.
    helper->TransformationControlsPanels = {ControlsType::Tank};
    PlayerSetuper::SetUpUI(*helper, helper);
    EXPECT_TRUE(carOut->ActiveSelf());  // the car panel has no transformation: its exit stays
    EXPECT_FALSE(carTransform->ActiveSelf());
    EXPECT_FALSE(tankOut->ActiveSelf());
    EXPECT_TRUE(tankTransform->ActiveSelf());
    EXPECT_FALSE(getIn->ActiveSelf());
    EXPECT_TRUE(footTransform->ActiveSelf());
    // The second run works on the same objects with an empty list, which shows that buttons hidden
    // by the first run are switched on again.
    helper->TransformationControlsPanels.clear();
    PlayerSetuper::SetUpUI(*helper, helper);
    EXPECT_TRUE(tankOut->ActiveSelf());
    EXPECT_TRUE(getIn->ActiveSelf());
    EXPECT_FALSE(footTransform->ActiveSelf());
}
