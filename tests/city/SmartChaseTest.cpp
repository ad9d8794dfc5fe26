// The fighter on the navigation mesh and in its animator: a chase round a wall, fire held without
// a line of sight, the turn to a look point far to the side, and what the animator is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"
#include "city/SmartHumanoidController.h"
#include "content/NpcTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "tests/city/NpcWorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Sets up a fight from three parts: a pooled fighter with its smart controller, a target that
// stands still and takes damage, and box walls. Time runs in steps of 0.02 s, and the tests read
// the outcome from the target's health, the planned path or the animator.
class SmartChaseTest : public NpcWorldTest {
protected:
    // 60 m of ground in place of the default 200: room enough for these short fights, and less
    // surface for the navigation mesh to cover.
    SmartChaseTest() : NpcWorldTest(60) {}
    // Faction, action type and weapons are set before the change to Smart, so the controller
    // starts with them. With no weapons given the NPC fights with bare hands.
    SmartHumanoidController* Fighter(const Vector3& at, std::vector<NpcWeapon> weapons = {}) {
        GameObject* o = pool->GetFromPool(engine::Templates::Get(content::kNpcHumanTemplate), at, engine::Quaternion::Identity());
        if (!o) return nullptr;
        auto* status = o->GetComponent<HumanoidStatusNPC>();
        status->Faction = Faction::Gang;
        status->SmartActionType = ActionType::Agressive;
        status->BaseNPC->UsingWeapons = std::move(weapons);
        return dynamic_cast<SmartHumanoidController*>(status->BaseNPC->ChangeController(NPCControllerType::Smart));
    }
    HitEntity* Target(const Vector3& at) {
        auto* o = GameObject::Create("Target");
        o->transform().SetPosition(at);
        // The centre at 0.9, half the height of 1.8, puts the bottom of the box at the object's
        // origin, so a target placed at y = 0 stands on the ground.
        o->AddComponent<engine::BoxCollider>(Vector3(0.5f, 1.8f, 0.5f))->SetCenter(Vector3(0, 0.9f, 0));
        auto* t = o->AddComponent<HitEntity>();
        t->Faction = Faction::Player;
        // Enough health to outlast the fights here, and a known start: a value below 1000 means it
        // was struck.
        t->Health.Setup(1000, 1000);
        t->Initialization(true, false);
        return t;
    }
    GameObject* Wall(const Vector3& at, const Vector3& size) {
        auto* wall = GameObject::Create("Wall");
        // The mesh is built from this layer and the terrain, so the wall becomes an obstacle in
        // it.
        wall->SetLayer(engine::LayerMask::NameToLayer("SimpleStaticObject"));
        wall->transform().SetPosition(at);
        wall->AddComponent<engine::BoxCollider>(size);
        return wall;
    }
    static NpcWeapon Pistol() {
        NpcWeapon w;
        w.Archetype = NpcWeaponArchetype::Ranged;
        w.RangedFireDistanceNPC = 15;
        w.Damage = 10;
        w.AttackDelay = 0.5f;
        return w;
    }
    static Vector3 At(const SmartHumanoidController* c) { return c->CurrentControlledNpc()->transform().Position(); }
    void TearDown() override {
        // The mesh is static and outlives the world of one test; left in place, it would be there
        // for the fighters of the next.
        engine::NavMesh::Clear();
        NpcWorldTest::TearDown();
    }
};

TEST_F(SmartChaseTest, TheChaseGoesRoundAWallOnTheNavigationMesh) {
    // Reaches from x = -6 to 6 and from z = 5.5 to 6.5, right across the straight way from the
    // fighter at z = 0 to the target at z = 12.
    Wall({0, 1.5f, 6}, {12, 3, 1});
    // Built after the wall stands, as the mesh takes in the scene as it is at this moment.
    ASSERT_TRUE(engine::NavMesh::BuildFromScene({}, engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject"})));
    SmartHumanoidController* brawler = Fighter({0, 0, 0});
    ASSERT_NE(brawler, nullptr);
    HitEntity* player = Target({0, 0, 12});
    brawler->AddPersonalTarget(player);
    // The counter is static and shared by the controllers, so the growth is compared and not the
    // value.
    const int64_t queries = SmartHumanoidController::NavQueries();
    Seconds(1, 0.02f);
    EXPECT_TRUE(brawler->PlansPaths());
    ASSERT_GE(brawler->Path().corners().size(), 3u) << "round the wall, not through it";
    bool round = false;
    // A way round has to pass an end of the wall at 6 or -6. Either side will do, and 5.5 leaves
    // some slack for where the corner falls.
    for (const Vector3& c : brawler->Path().corners()) round = round || std::fabs(c.x) > 5.5f;
    EXPECT_TRUE(round);
    EXPECT_GT(SmartHumanoidController::NavQueries(), queries) << "planned on its tick";
    Seconds(12, 0.02f);
    EXPECT_LT((At(brawler) - player->transform().Position()).Magnitude(), 4) << "reached the target";
    EXPECT_LT(player->Health.Current, 1000) << "and struck it";
}

TEST_F(SmartChaseTest, AGunmanHoldsFireUntilItSeesItsTarget) {
    GameObject* wall = Wall({0, 1.5f, 5}, {6, 3, 1});
    SmartHumanoidController* gunman = Fighter({0, 0, 0}, {Pistol()});
    ASSERT_NE(gunman, nullptr);
    // 10 m away, well within the pistol's 15, so the distance is no reason to hold fire.
    HitEntity* player = Target({0, 0, 10});
    EXPECT_FALSE(gunman->TargetInSightLine(*player));
    // The target is given by hand, so the gunman knows it from the start and what keeps it from
    // shooting is the wall.
    gunman->AddPersonalTarget(player);
    Seconds(1, 0.02f);
    EXPECT_FALSE(gunman->AttackEnemy());
    EXPECT_FLOAT_EQ(player->Health.Current, 1000) << "no shot through the wall";
    engine::Destroy(wall);
    // Several times the pistol's delay of 0.5 s, so there is time to see the target and fire.
    Seconds(2, 0.02f);
    EXPECT_TRUE(gunman->TargetInSightLine(*player));
    EXPECT_TRUE(gunman->AttackEnemy());
    EXPECT_LT(player->Health.Current, 1000);
}

// A standing NPC turns to a look point beyond 100 degrees at once; the angle (degrees) goes into
// the turn input (radians) converted.
TEST_F(SmartChaseTest, AStandingNpcTurnsToALookPointFarToItsSideAtOnce) {
    SmartHumanoidController* c = Fighter({0, 0, 0});
    ASSERT_NE(c, nullptr);
    const float pi = std::numbers::pi_v<float>;
    // 150 degrees are 2.618 radians, and an angle passed on unconverted would miss by far. 90 lies
    // below the 100 degree limit and gives no turn at all.
    struct Case {
        float degrees;
        float turn;
    } cases[] = {{150, 150 * pi / 180 + 0.002f}, {-150, -150 * pi / 180 + 0.002f}, {90, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        // Each case measures from +z again, whatever the case before did to the rotation.
        c->CurrentControlledNpc()->transform().SetRotation(engine::Quaternion::Identity());
        SmartHumanoidAnimationController::Input input;
        const float a = k.degrees * pi / 180;
        // For 150 degrees this is (2.5, 7, -4.33): 5 m away over the ground and high up, so the
        // height must not enter into the angle. The NPC stands at the origin, which lets a
        // direction serve as a position.
        input.LookPos = Vector3(std::sin(a), 1.4f, std::cos(a)) * 5;
        c->AnimationController.Move(input, 0.02f);
        EXPECT_NEAR(c->AnimationController.TurnAmount(), k.turn, 1e-3f);
    }
}

TEST_F(SmartChaseTest, TheAnimatorHearsOfTheAimTheShotsAndTheStrikes) {
    SmartHumanoidController* gunman = Fighter({0, 0, 0}, {Pistol()});
    SmartHumanoidController* brawler = Fighter({6, 0, 0});
    ASSERT_NE(gunman, nullptr);
    ASSERT_NE(brawler, nullptr);
    engine::Animator& gun = *gunman->CurrentControlledNpc()->NPCAnimator;
    engine::Animator& fists = *brawler->CurrentControlledNpc()->NPCAnimator;
    // A second without targets gives the quiet state that the next three checks describe.
    Seconds(1, 0.02f);
    EXPECT_EQ(gun.GetInteger("RangedWeaponType"), static_cast<int>(RangedWeaponType::Pistol)) << "a gun names its kind";
    EXPECT_FALSE(gun.GetBool("RangedWeaponShoot")) << "but shoots nothing without a target";
    EXPECT_FALSE(gun.GetBool("Strafe"));
    // 8 m from the gunman, in range at once, but 10 m from the brawler, who has to walk up before
    // he can strike.
    HitEntity* player = Target({0, 0, 8});
    gunman->AddPersonalTarget(player);
    brawler->AddPersonalTarget(player);
    // Collected over the 6 s of the loop, because a shot or a strike may last a few frames and be
    // over by the end.
    bool shot = false, aimed = false, struck = false, strikeState = false;
    for (int i = 0; i < 300; ++i) {
        Frames(1, 0.02f);
        shot = shot || gun.GetBool("RangedWeaponShoot");
        aimed = aimed || gun.GetCurrentAnimatorStateInfo(0).IsName("Aim");
        struck = struck || fists.GetBool("DoMelee");
        strikeState = strikeState || fists.GetCurrentAnimatorStateInfo(0).IsName("Strike");
    }
    EXPECT_TRUE(shot);
    EXPECT_TRUE(aimed);
    // Read once after the loop, unlike the flags above: the aim must still be on at that moment.
    EXPECT_TRUE(gun.GetBool("Strafe")) << "the aim is held";
    EXPECT_TRUE(struck);
    EXPECT_TRUE(strikeState);
    EXPECT_EQ(fists.GetInteger("MeleeWeaponType"), static_cast<int>(MeleeWeaponType::Hand));
}

// The sprint of a flight stays below the speed that knocks an NPC over: the runner keeps running.
TEST_F(SmartChaseTest, ASprintingRunnerNeverKnocksItselfOver) {
    // Not made with Fighter, which would set the NPC aggressive; this one keeps the template's own
    // nature and runs away.
    GameObject* o = pool->GetFromPool(engine::Templates::Get(content::kNpcHumanTemplate), Vector3(0, 0, 0), engine::Quaternion::Identity());
    ASSERT_NE(o, nullptr);
    auto* status = o->GetComponent<HumanoidStatusNPC>();
    auto* runner = dynamic_cast<SmartHumanoidController*>(status->BaseNPC->ChangeController(NPCControllerType::Smart));
    ASSERT_NE(runner, nullptr);
    // Longer than the 4 s watched below, so the sprint does not end within the loop.
    runner->SprintDurationTime = 10;
    // 3 m behind the runner, close enough to set off the flight.
    runner->AddPersonalTarget(Target({0, 0, -3}));
    float fastest = 0;
    for (int i = 0; i < 200; ++i) {  // 4 s: past the 2 s grace of the speed check, all of it sprinting
        Frames(1, 0.02f);
        Vector3 v = status->BaseNPC->NPCRigidbody->Velocity();
        // Speed over the ground is what can knock an NPC over, so the vertical part is left out.
        v.y = 0;
        fastest = std::max(fastest, v.Magnitude());
    }
    EXPECT_EQ(runner->CurrentActionState(), ActionState::RunOut);
    EXPECT_TRUE(o->ActiveInHierarchy()) << "no ragdoll took its place";
    EXPECT_EQ(status->CurrentRagdoll(), nullptr);
    EXPECT_GT(fastest, 5) << "it does sprint";
    // Together with the lower bound this keeps the sprint between 5 and the fall speed; raising
    // the sprint or lowering that limit makes runners fall over by themselves.
    EXPECT_LT(fastest, BaseStatusNPC::MinVelocityToFall);
}

}  // namespace
