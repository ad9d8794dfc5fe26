// The flight trail: played and stopped by the current body's flight and enable events, and never
// touched by a body it is not subscribed to or once it is gone.
#include <gtest/gtest.h>

#include <functional>

#include "character/TriggerableVFX.h"
#include "content/Templates.h"
#include "engine/fx/ParticleSystem.h"
#include "tests/character/PlayerFixture.h"

using namespace engine;
using player_test::PlayerTest;

namespace {

// Effect() only builds the objects. The tests run a frame afterwards, and it is in that frame that
// the effect settles its playing state and subscribes, so an event raised before it would not
// reach the effect.
class TriggerableVFXTest : public PlayerTest {
protected:
    // An effect of its own, with a system (on an object of its own, which outlives the effect)
    // that plays from its awake on.
    VFXTriggerableOnFly* Effect() {
        // The system is already playing before the effect exists. A later EXPECT_FALSE on it
        // therefore shows that the effect stopped it, not that it had never played.
        system = GameObject::Create("Particles")->AddComponent<ParticleSystem>();
        system->SetRateOverTime(50);
        system->SetLoop(true);
        system->Play();
        auto* vfx = GameObject::Create("Effect")->AddComponent<VFXTriggerableOnFly>();
        vfx->ParticleSystems = {Ref<ParticleSystem>(system)};
        return vfx;
    }
    // Null until Effect() is called, and replaced by each further call, so it refers to the system
    // of the newest effect only.
    ParticleSystem* system = nullptr;
};

TEST_F(TriggerableVFXTest, TheBodysTrailFollowsTheFlight) {
    auto* trail = player->GetComponentInChildren<VFXTriggerableOnFly>();
    ASSERT_NE(trail, nullptr) << "the player template carries the flight trail";
    ASSERT_EQ(trail->ParticleSystems.size(), 1u);
    ParticleSystem* particles = trail->ParticleSystems[0].Get();
    ASSERT_NE(particles, nullptr);
    Frames(5, kStep);
    EXPECT_FALSE(particles->IsEmitting());
    ac->StartSuperFlying();
    EXPECT_TRUE(particles->IsEmitting());
    Frames(10, kStep);
    EXPECT_GT(particles->ParticleCount(), 0) << "the window has something to draw";
    ac->StopSuperFlying();
    EXPECT_FALSE(particles->IsEmitting());
}

TEST_F(TriggerableVFXTest, StartsOffUnlessTheBodyAlreadyFlies) {
    for (bool flying : {false, true}) {
        SCOPED_TRACE(flying ? "flying" : "on foot");
        // Set before the effect's first frame and with no start event raised, so the move state
        // alone has to decide whether the system goes on playing.
        player->defMoveState = flying ? MoveState::Fly : MoveState::Default;
        VFXTriggerableOnFly* vfx = Effect();
        ASSERT_TRUE(system->IsEmitting());
        Frames(1, kStep);
        EXPECT_EQ(system->IsEmitting(), flying);
        // The first pass's effect is removed, with a frame to complete it, before the second pass
        // builds its own; otherwise two effects would listen to the same body.
        Destroy(&vfx->gameObject());
        Frames(1, kStep);
    }
}

TEST_F(TriggerableVFXTest, EveryStopEventStopsIt) {
    Effect();
    Frames(1, kStep);
    const struct {
        const char* name;
        std::function<void()> raise;
    } stops[] = {
        {"flight stop", [&] { ac->StopSuperFlyEvent.Raise(); }},
        {"body disabled", [&] { player->PlayerDisableEvent.Raise(); }},
        {"body enabled", [&] { player->PlayerEnableEvent.Raise(); }},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        // Each pass starts the system again, because the stop before it left it off; without this
        // the second and third events would pass without doing anything.
        ac->StartSuperFlyEvent.Raise();
        ASSERT_TRUE(system->IsEmitting());
        stop.raise();
        EXPECT_FALSE(system->IsEmitting());
    }
}

TEST_F(TriggerableVFXTest, UnsubscribingOrDestroyingLeavesTheBodysEventsAsTheyWere) {
    Frames(1, kStep);  // the body's own trail subscribes first
    // Baselines rather than zeros: the body's own trail is subscribed to the same events, so an
    // extra effect shows up as one more than these counts.
    const size_t starts = ac->StartSuperFlyEvent.Count(), stops = ac->StopSuperFlyEvent.Count();
    const size_t disables = player->PlayerDisableEvent.Count(), enables = player->PlayerEnableEvent.Count();
    // Needs a system that is already stopped: the raise at the end shows only that a start event
    // no longer reaches the effect, since it cannot turn a playing system off.
    auto expectUnsubscribed = [&] {
        EXPECT_EQ(ac->StartSuperFlyEvent.Count(), starts);
        EXPECT_EQ(ac->StopSuperFlyEvent.Count(), stops);
        EXPECT_EQ(player->PlayerDisableEvent.Count(), disables);
        EXPECT_EQ(player->PlayerEnableEvent.Count(), enables);
        ac->StartSuperFlyEvent.Raise();
        EXPECT_FALSE(system->IsEmitting());
    };

    VFXTriggerableOnFly* vfx = Effect();
    Frames(1, kStep);
    EXPECT_EQ(ac->StartSuperFlyEvent.Count(), starts + 1);
    EXPECT_EQ(player->PlayerEnableEvent.Count(), enables + 1);
    // The effect stays alive here and loses only its subscriptions, so this covers the removal
    // apart from the destruction tested further down.
    vfx->UnsetTriggerEvent();
    expectUnsubscribed();

    vfx->SetTriggerEvent();
    vfx->SetTriggerEvent();  // subscribing again replaces, never doubles
    EXPECT_EQ(ac->StopSuperFlyEvent.Count(), stops + 1);
    // Leaves the system playing on purpose, so that the destruction below has something to stop.
    ac->StartSuperFlyEvent.Raise();
    EXPECT_TRUE(system->IsEmitting());
    // The effect goes, its particle system stays: stopped, and nothing may play it again.
    Destroy(&vfx->gameObject());
    Frames(1, kStep);
    EXPECT_FALSE(system->IsEmitting()) << "stopped on destroy";
    expectUnsubscribed();
}

TEST_F(TriggerableVFXTest, FollowsTheBodyCurrentWhenItStarts) {
    GameObject* other = GameObject::Create("OtherBody");
    other->transform().SetPosition({5, 0, 0});
    content::BuildHumanoid(*other, true);
    content::AddPlayerParts(*other);
    // Lets the second body's components start before the manager is pointed at them.
    Frames(1, kStep);
    AnimationController* first = ac;
    auto* second = other->GetComponent<AnimationController>();
    // Both references move to the second body before the effect exists, so its first frame finds
    // only the new body as current. The fixture's ac still means the first one, kept as `first`.
    manager->Player = Ref<Player>(other->GetComponent<Player>());
    manager->AnimationController = Ref<AnimationController>(second);

    VFXTriggerableOnFly* vfx = Effect();
    Frames(1, kStep);
    EXPECT_EQ(vfx->SubscribedController(), second);
    // The old body's event comes first, while the system is off; after the second body's start a
    // wrong reaction to it could not be seen.
    first->StartSuperFlyEvent.Raise();
    EXPECT_FALSE(system->IsEmitting()) << "the body left behind does not play it";
    second->StartSuperFlyEvent.Raise();
    EXPECT_TRUE(system->IsEmitting());

    // The subscribed body destroyed: the removal finds nothing and the effect still stops.
    Destroy(other);
    Frames(1, kStep);
    EXPECT_EQ(vfx->SubscribedController(), nullptr);
    Destroy(&vfx->gameObject());
    Frames(1, kStep);
    EXPECT_FALSE(system->IsEmitting());
}

}  // namespace
