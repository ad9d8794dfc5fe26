// The rewarded vehicles: the zone's offer follows the player in and out, and a watched video (or
// its fallback) seats him in the zone's car and removes the zone for good.
#include <gtest/gtest.h>

#include "common/Services.h"
#include "content/VehicleTemplates.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/character/PlayerFixture.h"
#include "tests/support/ServiceFakes.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleReward.h"

namespace {
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Puts a pooled car and an offer zone in the same place. The tests then either call the zone's
// trigger callbacks themselves or go through the interactions manager's watch methods, with a fake
// ad service deciding the outcome.
class VehicleRewardTest : public player_test::PlayerTest {
protected:
    static constexpr float kStep = 0.02f;
    // A zone of a kind round a tagged car at `at`, with its offer panel hidden.
    VehicleReward* Zone(VehicleRewardKind kind, const char* tag, Vector3 at = {0, 0, 6}) {
        GameObject* go = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kSedanTemplate), at, Quaternion::Identity());
        go->SetTag(tag);
        // Lets the car settle on the ground before the zone is built round it.
        Frames(10, kStep);
        GameObject* zone = GameObject::Create("Zone");
        // Stays inactive until kind, cube, vehicle and panel are all set, so that the reward
        // component does not start with empty fields.
        zone->SetActive(false);
        zone->transform().SetPosition(at);
        zone->AddComponent<engine::BoxCollider>(Vector3(8, 3, 8))->SetIsTrigger(true);
        auto* reward = zone->AddComponent<VehicleReward>();
        reward->Kind = kind;
        // The zone is its own cube, so removing the cube removes the reward component with it.
        reward->TriggerCube = zone;
        reward->Vehicle = go->GetComponent<DrivableVehicle>();
        panel = GameObject::Create("Offer");
        panel->SetActive(false);
        reward->RewardedPanel = panel;
        zone->SetActive(true);
        return reward;
    }
    // A Ref and not a raw pointer, so it can be tested after its object is destroyed.
    engine::Ref<GameObject> panel;
};

TEST_F(VehicleRewardTest, TheOfferShowsForThePlayerEachVisitAndForNobodyElse) {
    VehicleReward* zone = Zone(VehicleRewardKind::VehicleReward, "SpawnerVehicle");
    EXPECT_EQ(VehicleReward::instance(VehicleRewardKind::VehicleReward), zone);
    // Zones are registered by kind, so one kind must not answer for the other.
    EXPECT_EQ(VehicleReward::instance(VehicleRewardKind::VehicleRewardCar), nullptr);
    struct Case {
        const char* tag;
        bool shows;
    } cases[] = {{"Player", true}, {"NPC", false}, {"Untagged", false}, {"SpawnerVehicle", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject* visitor = GameObject::Create("Visitor");
        visitor->SetTag(c.tag);
        auto* collider = visitor->AddComponent<engine::SphereCollider>(0.5f);
        // The second visit shows that leaving hides the offer without using it up.
        for (int visit = 0; visit < 2; ++visit) {
            // The callbacks are called directly, so the visitor's tag alone decides and no physics
            // overlap is needed.
            zone->OnTriggerEnter(*collider);
            EXPECT_EQ(panel->ActiveSelf(), c.shows);
            zone->OnTriggerExit(*collider);
            EXPECT_FALSE(panel->ActiveSelf());
        }
    }
}

TEST_F(VehicleRewardTest, AWatchedVideoSeatsThePlayerAndTheZoneIsGone) {
    struct Case {
        VehicleRewardKind kind;
        const char* tag;
        // Each row names its watch method and the flag it sets through member pointers, so both
        // kinds run through the same steps.
        void (PlayerInteractionsManager::*watch)();
        bool videoReady;  // else the rewarded interstitial stands in
        bool PlayerInteractionsManager::*mark;
    } cases[] = {
        {VehicleRewardKind::VehicleReward, "SpawnerVehicle", &PlayerInteractionsManager::WatchRewardedVideo, true,
         &PlayerInteractionsManager::firstVehicleCheck},
        {VehicleRewardKind::VehicleRewardCar, "SpawnerVehicleCar", &PlayerInteractionsManager::WatchRewardedVideoCar, false,
         &PlayerInteractionsManager::secondVehicleCheck},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto& ads = testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
        // In the second row the video is not ready, so the reward has to come from the
        // interstitial.
        ads.videoReady = c.videoReady, ads.videoWatched = c.videoReady;
        VehicleReward* zone = Zone(c.kind, c.tag);
        // Both Refs are taken before the watch, because the zone is destroyed by it and the raw
        // pointer must not be used afterwards.
        engine::Ref<GameObject> cube(zone->TriggerCube.Get());
        engine::Ref<DrivableVehicle> car(zone->Vehicle.Get());
        panel->SetActive(true);
        (interactions->*c.watch)();
        // The video is asked for first even when it is not ready; the interstitial follows as the
        // last entry.
        EXPECT_EQ(ads.shown.front(), "video Reward RewardedVideo");
        if (!c.videoReady) {
            EXPECT_EQ(ads.shown.back(), "rvinter Reward RewardLevelComplete");
        }
        EXPECT_TRUE(interactions->*c.mark);
        EXPECT_FALSE(panel->ActiveSelf());
        // The car is assigned at once, but the player needs time to get in, hence the wait for
        // inVehicle below.
        EXPECT_EQ(interactions->LastDrivableVehicle.Get(), car.Get());
        ASSERT_TRUE(FramesUntil(15, kStep, [&] { return interactions->inVehicle; })) << "he gets into the zone's car";
        // Gives the zone's removal time to take effect before the Ref is tested.
        Frames(2, kStep);
        EXPECT_FALSE(cube) << "the offer never returns in this scene";
        interactions->InstantExitVehicle(false);
        // Both rows share one world, so 300 x 0.02 = 6 s pass after the exit before the next car
        // and zone are placed on the same spot.
        Frames(300, kStep);
    }
}

TEST_F(VehicleRewardTest, AnUnwatchedVideoChangesNothing) {
    auto& ads = testing_support::JoinFake<testing_support::RewardedFake>(Services::Current().rewarded);
    // Both ads have to fail, since a watched interstitial alone would still grant the car.
    ads.videoWatched = false, ads.rvInterWatched = false;
    VehicleReward* zone = Zone(VehicleRewardKind::VehicleReward, "SpawnerVehicle");
    panel->SetActive(true);
    interactions->WatchRewardedVideo();
    // Two entries mean that the video and then its fallback were tried, and neither may mark the
    // vehicle or hide the panel.
    EXPECT_EQ(ads.shown.size(), 2u);
    EXPECT_FALSE(interactions->firstVehicleCheck);
    EXPECT_TRUE(panel->ActiveSelf());
    Frames(10, kStep);
    // The zone must survive the following frames too, so the player can try again.
    EXPECT_TRUE(zone->TriggerCube);
    EXPECT_FALSE(interactions->inVehicle);
}

}  // namespace
