// The robot body that turns into a car: the request gate, both room checks, the timed change with
// its growing collider, the car form's shared health, the way back, the reset, death and
// resurrection, and the collision sounds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "weapons/SuperKick.h"
#include "character/Transformer.h"
#include "common/NpcControllers.h"
#include "content/RobotTemplate.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "framework/SoundManager.h"
#include "tests/character/PlayerFixture.h"
#include "tests/support/Matchers.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleStatus.h"

namespace {
using engine::GameObject;
using engine::Vector3;

constexpr float kStep = 0.02f;

// Runs the player tests' world with a robot body and a sound manager whose clips can be told
// apart. Tests press the action button or call the transformer directly, run steps, and read form,
// pool, parent and sounds.
class TransformerTest : public player_test::PlayerTest {
public:
    // Puts the transformer on the player, which SetUp looks up once the base set-up is done.
    void BuildBody(GameObject& root) override { content::BuildRobotBody(root); }

    void SetUp() override {
        PlayerTest::SetUp();
        robot = player->GetComponent<Transformer>();
        auto* sounds = GameObject::Create("PointSoundManager")->AddComponent<PointSoundManager>();
        GameObject* source = engine::Templates::Create("TestPointSound");
        // With play on awake off, a source made from this template sounds only when told to, so
        // Played counts real requests.
        source->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
        sounds->pointSound = source;
        // Played can tell apart just the types listed here; for another type the map would yield a
        // null clip. Add a type here before counting it.
        for (TypeOfSound type : {TypeOfSound::TransformationMain, TypeOfSound::Fail, TypeOfSound::CarHit,
                                 TypeOfSound::CarHitHuman, TypeOfSound::StrongCarHit}) {
            // Long clips: every sound played stays on until the test reads it.
            clips[type] = engine::AudioClip::Tone("Sound" + std::to_string(static_cast<int>(type)), 440, 60);
            sounds->AudioClips.push_back(AudioClipConfig{"", {}, clips[type], 1, type});
        }
        // Past the first second: the gate counts from a last request at time zero.
        Frames(60, kStep);
    }

    // Counts the sources still playing, not past events. Clips last 60 s, so earlier sounds stay
    // in the count and tests expect running totals or differences.
    int Played(TypeOfSound type) {
        int n = 0;
        for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>())
            if (s->Clip() == clips[type] && s->IsPlaying()) ++n;
        return n;
    }
    // Holds the button for a single step, so the request has been handled when this returns.
    void PressAction() {
        Set(InputType::Action, true);
        Frames(1, kStep);
        Release(InputType::Action);
    }
    // The whole change takes 0.3 + 3.54 = 3.84 s, within the limit of 5. Both conditions are
    // needed, because the car form is also reported while the robot is changing back. A failed
    // assertion leaves only this helper, and the calling test goes on.
    void BecomeCar() {
        PressAction();
        ASSERT_TRUE(FramesUntil(5, kStep, [&] { return robot->InCarForm() && !robot->transformating; }));
    }
    // Gives null while the robot has no car, so callers check it or call BecomeCar first.
    VehicleStatus* CarStatus() const { return robot->car ? robot->car->GetComponentInChildren<VehicleStatus>() : nullptr; }
    // Asks the pool for the cars it has handed out. The array is just space for the answer, with
    // ample room as the tests expect none or one.
    int CarsInUse() const {
        DrivableVehicle* cars[8] = {};
        return PoolManager::Instance().GetItemInUse<DrivableVehicle>(std::span<DrivableVehicle*>(cars));
    }
    // A thin static slab centred above `at`.
    GameObject* Slab(const Vector3& at, const char* layer = "SimpleStaticObject") {
        return Box("Slab", at, {1, 0.1f, 1}, layer);
    }

    Transformer* robot = nullptr;
    std::map<TypeOfSound, std::shared_ptr<engine::AudioClip>> clips;
};

TEST_F(TransformerTest, RobotBodyStartsInitialisedInRobotForm) {
    ASSERT_NE(robot, nullptr);
    EXPECT_TRUE(player->IsTransformer);
    EXPECT_TRUE(interactions->PlayerIsTransformer);
    EXPECT_TRUE(robot->inited);
    EXPECT_EQ(robot->currentForm, TransformerForm::Robot);
    EXPECT_FALSE(robot->transformationModel->ActiveSelf());
    EXPECT_FALSE(robot->transformationCollider->gameObject().ActiveSelf());
    // The collider starts at zero size and grows during the change, while trColSize keeps the full
    // size it has to reach.
    EXPECT_EQ(robot->transformationCollider->Size(), Vector3::Zero());
    EXPECT_GT(robot->trColSize.z, 4);
}

TEST_F(TransformerTest, ASecondPressWithinASecondDoesNothingAndPlaysNoSound) {
    PressAction();
    EXPECT_TRUE(robot->transformating);
    EXPECT_EQ(Played(TypeOfSound::TransformationMain), 1);
    // The time of the accepted request. A press turned away by the gate must not move it, or
    // holding the button would keep the gate shut.
    const float accepted = robot->transformationTryTime;

    // Held or pressed again: during the change and within the second, nothing is asked again.
    Set(InputType::Action, true);
    // Half a second with the button down, inside both the change and the one-second gate.
    Frames(25, kStep);
    Release(InputType::Action);
    EXPECT_EQ(robot->transformationTryTime, accepted);
    EXPECT_EQ(Played(TypeOfSound::TransformationMain), 1);
    EXPECT_EQ(Played(TypeOfSound::Fail), 0);
}

TEST_F(TransformerTest, ARefusedRequestStillClosesTheGateForASecond) {
    // A roof 1.2 above the player's position leaves no room for the car, so the request is refused
    // with the fail sound.
    GameObject* roof = Slab(player->transform().Position() + Vector3(0, 1.2f, 0));
    PressAction();
    EXPECT_FALSE(robot->transformating);
    EXPECT_EQ(Played(TypeOfSound::Fail), 1);
    roof->SetActive(false);
    // This press comes about 0.82 s after the refusal and is ignored. The next comes at about 1.14
    // s and is accepted, which also shows that the ignored press did not start a new second.
    Frames(40, kStep);  // 0.8 s: still gated
    PressAction();
    EXPECT_FALSE(robot->transformating);
    // The total stays at the one fail sound, so a gated press is silent, unlike a refused one.
    EXPECT_EQ(Played(TypeOfSound::Fail) + Played(TypeOfSound::TransformationMain), 1);
    Frames(15, kStep);
    PressAction();
    EXPECT_TRUE(robot->transformating);
    EXPECT_EQ(Played(TypeOfSound::TransformationMain), 1);
}

TEST_F(TransformerTest, RoomForTheCarCountsEverythingButTerrain) {
    struct Case {
        const char* name;
        float height;
        const char* layer;
        bool room;
    };
    const Case cases[] = {
        {"open sky", -1, nullptr, true},
        {"low roof", 1.2f, "SimpleStaticObject", false},
        {"low roof of a complex static", 1.2f, "ComplexStaticObject", false},
        {"raised ground on the terrain layer", 0.3f, "Terrain", true},
        {"roof above the car's height", 3.0f, "SimpleStaticObject", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null layer means no slab at all, and the height of -1 is then unused. The slab on the
        // terrain layer lies lower than the blocking roofs, so it is let through for its layer.
        GameObject* slab = c.layer ? Slab(player->transform().Position() + Vector3(0, c.height, 0), c.layer) : nullptr;
        EXPECT_EQ(robot->EnoughSpaceForCar(), c.room);
        // Switched off so that it does not block the next case.
        if (slab) slab->SetActive(false);
    }
}

TEST_F(TransformerTest, TheChangeTakesAPoseThenGrowsTheColliderToFullSizeIntoACar) {
    PressAction();
    const float pressed = engine::Time::GameTime();
    // Runs on to a moment counted from the press, so the calls must come in rising order. Adding
    // 0.5 rounds to the nearest step: 0.26 / 0.02 may come out as 12.999 and would otherwise lose
    // a step.
    auto at = [&](float seconds) { Frames(static_cast<int>((pressed + seconds - engine::Time::GameTime()) / kStep + 0.5f), kStep); };

    at(0.26f);
    EXPECT_TRUE(robot->robotModel->ActiveSelf()) << "the pose comes first";
    EXPECT_FALSE(robot->transformationModel->ActiveSelf());
    EXPECT_FALSE(player->rigidbody->IsKinematic());

    // Halfway through the 3.54 s of growth, after the 0.3 s pose. One step grows the collider by
    // about 0.6 percent, so the 3 percent allowed below covers a few steps of drift.
    at(0.3f + 3.54f * 0.5f);
    EXPECT_FALSE(robot->robotModel->ActiveSelf());
    EXPECT_TRUE(robot->transformationModel->ActiveSelf());
    EXPECT_TRUE(robot->transformationCollider->gameObject().ActiveSelf());
    // A kinematic body is not moved by gravity or pushes, so the robot holds its place while it
    // changes.
    EXPECT_TRUE(player->rigidbody->IsKinematic());
    EXPECT_NEAR(robot->transformationCollider->Size().z, robot->trColSize.z * 0.5f, robot->trColSize.z * 0.03f);
    // One animation serves both directions: its speed is negated on the way to the car and
    // positive times animationDirection on the way back.
    EXPECT_EQ(robot->transformAnimator->GetFloat(Transformer::SpeedParameter), -robot->animationDirection);
    EXPECT_TRUE(robot->transformAnimator->GetBool(Transformer::TransformatingParameter));

    // Three steps before the end the robot has not yet taken a car; three steps after it, the
    // form, the pool and the parent have all changed.
    at(0.3f + 3.54f - 0.06f);
    EXPECT_EQ(robot->currentForm, TransformerForm::Robot);
    EXPECT_EQ(CarsInUse(), 0);

    at(0.3f + 3.54f + 0.06f);
    EXPECT_EQ(robot->currentForm, TransformerForm::Car);
    EXPECT_FALSE(robot->transformating);
    EXPECT_THAT(robot->transformationCollider->Size(), testing_support::VectorNear(robot->trColSize, 1e-5f));
    // Full size but switched off: once the car is there, the growing collider has done its work.
    EXPECT_FALSE(robot->transformationCollider->gameObject().ActiveSelf());
    ASSERT_NE(robot->car, nullptr);
    EXPECT_EQ(CarsInUse(), 1);
    // The player becomes a child of the car and so travels with it.
    EXPECT_EQ(player->transform().Parent(), &robot->car->transform());
    EXPECT_TRUE(interactions->inVehicle);
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), robot->car->GetComponent<DrivableVehicle>());
    EXPECT_TRUE(player->InCarForm());
    EXPECT_EQ(CarStatus()->Faction, player->Faction);
}

TEST_F(TransformerTest, TheWayBackIsRefusedWhileAnythingLiesBetween02And42AboveTheStandingPoint) {
    BecomeCar();
    // The point where the robot would stand: the car's position less the offset at which the car
    // was placed.
    const Vector3 stand = robot->car->transform().Position() - robot->carOffset;
    struct Case {
        float height;
        bool room;
    };
    // The slab is 0.1 thick: its underside is 0.05 below the height given.
    const Case cases[] = {{0.1f, true}, {0.3f, false}, {2.0f, false}, {4.1f, false}, {4.3f, true}};
    // The slab at 0.1 covers 0.05 to 0.15 and stays under the checked space; at 0.3 it covers 0.25
    // to 0.35 and blocks. At 4.1 its underside is at 4.05, inside, and at 4.3 it is at 4.25, just
    // above.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        GameObject* slab = Slab(stand + Vector3(0, c.height, 0));
        EXPECT_EQ(robot->EnoughSpaceForRobot(), c.room);
        slab->SetActive(false);
    }
    GameObject* roof = Slab(stand + Vector3(0, 3, 0));
    Frames(60, kStep);
    // Refused: the fail sound plays and the robot remains a car with the player in it.
    PressAction();
    EXPECT_EQ(Played(TypeOfSound::Fail), 1);
    EXPECT_TRUE(robot->InCarForm());
    EXPECT_TRUE(interactions->inVehicle);
    roof->SetActive(false);
}

TEST_F(TransformerTest, DamageToTheCarLowersTheRobotsOwnHealth) {
    BecomeCar();
    VehicleStatus* status = CarStatus();
    ASSERT_NE(status, nullptr);
    // The car's status works on the player's health stat, which is why the hit below lowers the
    // player's health at once.
    EXPECT_EQ(status->SharedHealthOwner(), player);
    const float before = player->Health.Current;
    status->OnHit(DamageType::Instant, nullptr, 30, Vector3::Zero(), Vector3::Zero(), 0);
    EXPECT_FLOAT_EQ(player->Health.Current, before - 30);
    EXPECT_FLOAT_EQ(status->Health.Current, player->Health.Current);
    EXPECT_FLOAT_EQ(status->Health.Max, player->Health.Max);

    // Whatever hurts the robot itself shows on the car after a physics step.
    player->Health.Change(-10);
    Frames(2, kStep);
    // 30 from the hit on the car and 10 from the change to the robot make 40.
    EXPECT_FLOAT_EQ(status->Health.Current, before - 40);

    // Back in robot form the car's status has a full stat of its own again.
    Frames(60, kStep);
    PressAction();
    // The sharing ends with the request itself, before the animation has run, because the car goes
    // back to the pool then and must not keep hold of the player's health.
    EXPECT_EQ(status->SharedHealthOwner(), nullptr);
    EXPECT_FLOAT_EQ(status->Health.Current, status->Health.Max);
    // The robot keeps its loss of 40; the refilled stat belongs to the car alone.
    EXPECT_FLOAT_EQ(player->Health.Current, before - 40);
}

TEST_F(TransformerTest, ACarFormDestroyedByDamageKillsTheRobotAndLetsGoOfIt) {
    BecomeCar();
    VehicleStatus* status = CarStatus();
    // Keeps hold of the car object through the death, so its state can be read after the robot has
    // let go of it. The pool switches it off without destroying it.
    engine::Ref<GameObject> car = robot->car;
    int deaths = 0;
    float healthAtDeath = -1;
    // The health is noted inside the event, because the respawn refills it before OnHit returns.
    die->PlayerDiedEvent.Add([&](float) {
        ++deaths;
        healthAtDeath = player->Health.Current;
    });
    // Ten times the maximum empties the stat in one hit, and the health must stop at 0 instead of
    // going below it.
    status->OnHit(DamageType::Instant, nullptr, 10 * player->Health.Max, Vector3::Zero(), Vector3::Zero(), 0);
    // One stat serves two bodies, yet the death must be reported once, not once for the car and
    // again for the robot.
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(healthAtDeath, 0) << "the car's death is the robot's: one stat";
    EXPECT_EQ(player->transform().Parent(), nullptr);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_EQ(status->SharedHealthOwner(), nullptr);
    EXPECT_FALSE(car->ActiveSelf()) << "the burnt-out car form is back in the pool";
    // Without a death screen the respawn follows at once, inside the death: the robot is back,
    // whole, initialised and on foot.
    EXPECT_FALSE(player->IsDead());
    EXPECT_TRUE(robot->inited);
    EXPECT_EQ(robot->currentForm, TransformerForm::Robot);
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_FALSE(robot->transformating);
}

TEST_F(TransformerTest, TheWayBackReturnsTheCarAtOnceAndTheRobotAfterTheAnimation) {
    BecomeCar();
    Frames(60, kStep);
    // Read before the press, since the car is back in the pool as soon as the request is accepted.
    const Vector3 carAt = robot->car->transform().Position();
    PressAction();
    EXPECT_TRUE(robot->transformating);
    // The first of the two sounds is the one from becoming a car, which is still playing.
    EXPECT_EQ(Played(TypeOfSound::TransformationMain), 2);
    EXPECT_EQ(player->transform().Parent(), nullptr);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_EQ(CarsInUse(), 0);
    EXPECT_THAT(player->transform().Position(), testing_support::VectorNear(carAt - robot->carOffset, 0.05f));
    EXPECT_EQ(robot->transformAnimator->GetFloat(Transformer::SpeedParameter), robot->animationDirection);
    EXPECT_TRUE(player->rigidbody->IsKinematic());
    // The form stays Car until the animation ends, so code that needs a finished robot has to look
    // at transformating as well.
    EXPECT_EQ(robot->currentForm, TransformerForm::Car);

    // About 177 steps for the animation and three to spare. The way back has no 0.3 s pose in
    // front, so 3.6 s is enough.
    Frames(static_cast<int>(3.54f / kStep) + 3, kStep);
    EXPECT_EQ(robot->currentForm, TransformerForm::Robot);
    EXPECT_FALSE(robot->transformating);
    EXPECT_FALSE(player->rigidbody->IsKinematic());
    EXPECT_TRUE(robot->robotModel->ActiveSelf());
    EXPECT_FALSE(robot->transformationModel->ActiveSelf());
    EXPECT_TRUE(player->Enabled());
}

TEST_F(TransformerTest, ResetToRobotFormLeavesTheCarWithoutAnimationAndFreesTheBody) {
    BecomeCar();
    // Does at once what the way back spreads over its animation: the car is returned, the player
    // is let off, and the body is free to move. No step is run before the checks.
    robot->ResetToRobotForm();
    EXPECT_EQ(robot->currentForm, TransformerForm::Robot);
    EXPECT_FALSE(robot->transformating);
    EXPECT_EQ(player->transform().Parent(), nullptr);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_EQ(CarsInUse(), 0);
    EXPECT_FALSE(player->rigidbody->IsKinematic()) << "the body must not stay hung in the air";
    EXPECT_TRUE(robot->robotModel->ActiveSelf());
}

TEST_F(TransformerTest, DeathDeInitialisesAndResurrectionInitialisesInRobotFormThatGrowsAgain) {
    PressAction();
    // One second in: the 0.3 s pose is over and the collider is growing, so the death has a
    // running change to stop.
    Frames(50, kStep);  // in the middle of the change
    ASSERT_TRUE(robot->transformating);
    // Read when the death sequence starts: without a death screen it brings the robot back
    // within the same call.
    struct Seen {
        // The fields start out true, so the checks below fail if the death event is never raised.
        bool inited, transformating, model, collider;
    } seen{true, true, true, true};
    // Captures the locals by reference, which is enough because the event is raised within the Die
    // call below.
    die->PlayerDiedEvent.Add([&](float) {
        seen = {robot->inited, robot->transformating, robot->transformationModel->ActiveSelf(),
                robot->transformationCollider->gameObject().ActiveSelf()};
    });
    player->Die();
    EXPECT_FALSE(seen.inited);
    EXPECT_FALSE(seen.transformating);
    EXPECT_FALSE(seen.model);
    EXPECT_FALSE(seen.collider);
    // Back already: initialised again, in robot form, and the stopped change takes no car.
    EXPECT_FALSE(player->IsDead());
    EXPECT_TRUE(robot->inited);
    EXPECT_EQ(robot->currentForm, TransformerForm::Robot);
    EXPECT_FALSE(robot->transformating);
    // Four seconds are longer than the 3.84 s of a change, so a change that had survived the death
    // would have taken a car by now.
    Frames(static_cast<int>(4 / kStep), kStep);
    EXPECT_EQ(CarsInUse(), 0);

    // The collider's full shape survives the second initialisation.
    BecomeCar();
    // The full size must not be measured again from a collider already shrunk to zero or caught
    // halfway. The check for more than 4 is needed too, since two zero sizes would also match.
    EXPECT_THAT(robot->transformationCollider->Size(), testing_support::VectorNear(robot->trColSize, 1e-5f));
    EXPECT_GT(robot->trColSize.z, 4);
}

TEST_F(TransformerTest, WithoutACarTemplateTheRobotStandsUpAgain) {
    // The missing car comes to light only when the change is due to finish, so the test waits for
    // its end. The robot then has to get back its model and a body that can move.
    robot->carPrefab = nullptr;
    PressAction();
    ASSERT_TRUE(FramesUntil(5, kStep, [&] { return !robot->transformating; }));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "has no car to turn into"));
    EXPECT_EQ(robot->currentForm, TransformerForm::Robot);
    EXPECT_FALSE(player->rigidbody->IsKinematic());
    EXPECT_TRUE(robot->robotModel->ActiveSelf());
    EXPECT_FALSE(interactions->inVehicle);
}

TEST_F(TransformerTest, CollisionSoundsByLayerSpeedAndMass) {
    struct Case {
        const char* name;
        const char* layer;
        float speed;
        float mass;  // 0: no rigid body
        float hitTimer;
        TypeOfSound sound;  // None: silent
    };
    // A pair of speeds brackets each limit: a person sounds at 8 but not at 6, a fixed prop at 10
    // but not at 7, and more strongly at 31. For props with a rigid body, a mass of 2 sounds and
    // 10 does not, and the timer has to be below zero.
    const Case cases[] = {
        {"person at 8", "Character", 8, 0, 1, TypeOfSound::CarHitHuman},
        {"person at 6", "Character", 6, 0, 1, TypeOfSound::None},
        {"terrain at 50", "Terrain", 50, 0, -1, TypeOfSound::None},
        {"fixed prop at 10", "SmallDynamic", 10, 0, 1, TypeOfSound::CarHit},
        {"fixed prop at 31", "SmallDynamic", 31, 0, 1, TypeOfSound::StrongCarHit},
        {"fixed prop at 7", "SmallDynamic", 7, 0, 1, TypeOfSound::None},
        {"light prop with the gate open", "SmallDynamic", 10, 2, -0.5f, TypeOfSound::CarHitHuman},
        {"light prop with the gate shut", "SmallDynamic", 10, 2, 0.5f, TypeOfSound::None},
        {"heavy prop", "SmallDynamic", 10, 10, -0.5f, TypeOfSound::None},
        {"wall at 20", "SimpleStaticObject", 20, 0, -1, TypeOfSound::None},
    };
    const TypeOfSound heard[] = {TypeOfSound::CarHit, TypeOfSound::CarHitHuman, TypeOfSound::StrongCarHit};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Far from the player, so the collision handed to Effects is the one made here and no real
        // contact adds a sound.
        GameObject* other = Box("Other", {30, 1, 30}, {1, 1, 1}, c.layer);
        engine::Collision hit;
        hit.collider = other->GetComponent<engine::Collider>();
        // Cases with a mass of 0 leave the collision's rigid body null, which is what makes a prop
        // count as fixed.
        if (c.mass > 0) {
            auto* body = other->AddComponent<engine::Rigidbody>();
            body->SetMass(c.mass);
            hit.rigidbody = body;
        }
        // The velocity runs straight against the contact normal, so the whole speed counts as
        // impact.
        hit.relativeVelocity = Vector3(0, 0, -c.speed);
        hit.contacts.push_back(engine::ContactPoint{{30, 1, 29.5f}, {0, 0, 1}, 0, {}, hit.collider});
        // Sounds from earlier cases are still playing, so each case compares with the counts taken
        // just before it.
        std::map<TypeOfSound, int> before;
        for (TypeOfSound t : heard) before[t] = Played(t);
        // Set right before the call, with no step in between that could count the timer down.
        robot->hitTimer = c.hitTimer;
        robot->Effects(hit);
        // The expected sound must rise by exactly one and the others not at all; for None all
        // three stay as they were.
        for (TypeOfSound t : heard) EXPECT_EQ(Played(t) - before[t], t == c.sound ? 1 : 0) << static_cast<int>(t);
        // A light prop's sound shuts the gate again by setting the timer to 1, so a pile of small
        // props does not sound all at once.
        if (c.sound == TypeOfSound::CarHitHuman && c.mass > 0) {
            EXPECT_EQ(robot->hitTimer, 1);
        }
        other->SetActive(false);
    }
    engine::Collision none;
    robot->Effects(none);  // no contact points: nothing, and no crash
}

TEST_F(TransformerTest, TheKickWaitsForTheEndOfTheChange) {
    auto* kick = player->GetComponentInChildren<SuperKick>();
    ASSERT_NE(kick, nullptr);
    // Meets the other conditions by hand, so the transformating flag is the one thing that changes
    // the answer.
    kick->isAbleToKick = kick->isGrounded = kick->isEnoughStamina = kick->isEnoughClose = true;
    kick->kickTimer = -1;
    EXPECT_TRUE(kick->KickConditions());
    robot->transformating = true;
    EXPECT_FALSE(kick->KickConditions());
    robot->transformating = false;
}

// An NPC robot: its controller rests through both changes and, back on its feet with a target
// given, it turns on that target.
class RecordingNpc : public engine::Behaviour, public INpcControllers {
public:
    // Keeps the calls in order, because the test depends on their sequence as well as their
    // number.
    std::vector<std::string> calls;
    HitEntity* fought = nullptr;
    void SetCurrentControllerEnabled(bool enabled) override { calls.push_back(enabled ? "on" : "off"); }
    void FightTarget(HitEntity* target) override {
        calls.push_back("fight");
        fought = target;
    }
};

TEST_F(TransformerTest, AnNpcRobotRestsItsControllerWhileItChangesAndFightsItsTargetAfterwards) {
    auto* npc = player->gameObject().AddComponent<RecordingNpc>();
    // The robot was initialised as a player. It is taken down and initialised again so that Init
    // runs with the flag cleared and finds the controller added above.
    robot->isPlayer = false;
    robot->DeInit();
    robot->Init(TransformerForm::Robot);
    ASSERT_EQ(robot->baseNpc.Get(), npc);
    robot->Transform();
    ASSERT_TRUE(FramesUntil(5, kStep, [&] { return robot->InCarForm() && !robot->transformating; }));
    // A single "off": the controller is not switched on again while the robot is a car.
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"off"}));
    auto* target = GameObject::Create("Target")->AddComponent<HitEntity>();
    robot->transformationTryTime = -10;  // past the request gate
    // The target goes in with the request and has to be kept until the change back is over.
    robot->Transform(nullptr, target);
    EXPECT_TRUE(robot->transformating);
    ASSERT_TRUE(FramesUntil(5, kStep, [&] { return !robot->InCarForm() && !robot->transformating; }));
    // The second "off" comes from the way back. "on" has to come before "fight", so that the
    // controller is running when it is given its target.
    EXPECT_EQ(npc->calls, (std::vector<std::string>{"off", "off", "on", "fight"}));
    EXPECT_EQ(npc->fought, target);
    EXPECT_EQ(player->transform().Parent(), nullptr) << "the NPC left the car by itself";
}

}  // namespace
