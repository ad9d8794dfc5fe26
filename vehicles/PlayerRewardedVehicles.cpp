// The rewarded vehicles of PlayerInteractionsManager: the watch and success handlers of the four
// VehicleReward zones.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/AdsUtility.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleReward.h"

void PlayerInteractionsManager::WatchRewardedVideo() { WatchRewardedFor(0); }
void PlayerInteractionsManager::WatchRewardedVideoCar() { WatchRewardedFor(1); }
void PlayerInteractionsManager::WatchRewardedVideoCar4() { WatchRewardedFor(2); }
void PlayerInteractionsManager::WatchRewardedVideoCar5() { WatchRewardedFor(3); }
void PlayerInteractionsManager::RewardedVideoSuccessCallback() { RewardedSuccessFor(0); }
void PlayerInteractionsManager::RewardedVideoSuccessCallbackCar() { RewardedSuccessFor(1); }
void PlayerInteractionsManager::RewardedVideoSuccessCallbackCar4() { RewardedSuccessFor(2); }
void PlayerInteractionsManager::RewardedVideoSuccessCallbackCar5() { RewardedSuccessFor(3); }

namespace {
// The zone kind of each family, in the order of the handlers above.
constexpr VehicleRewardKind kFamilyZone[] = {VehicleRewardKind::VehicleReward, VehicleRewardKind::VehicleRewardCar,
                                             VehicleRewardKind::VehicleReward2, VehicleRewardKind::VehicleReward3};
}  // namespace

void PlayerInteractionsManager::WatchRewardedFor(int family) {
    engine::Ref<PlayerInteractionsManager> self(this);
    auto success = [self, family] {
        if (self) self->RewardedSuccessFor(family);
    };
    auto fallback = [success] {
        AdsUtility::showRVInter(Placeholders::Reward, "RewardLevelComplete", success,
                                [] { engine::Log::Info("PlayerInteractionsManager: no rewarded vehicle, neither video nor interstitial"); });
    };
    AdsUtility::showRewardedVideoAds(Placeholders::Reward, "RewardedVideo", success, fallback);
}

void PlayerInteractionsManager::RewardedSuccessFor(int family) {
    // The mark goes first for every family: the Get-In rule must count the vehicle as unlocked
    // while the player is on his way into it.
    if (family == 0) firstVehicleCheck = true, ++count;
    else secondVehicleCheck = true;
    VehicleReward* zone = VehicleReward::instance(kFamilyZone[family]);
    if (zone)
        if (engine::GameObject* panel = zone->RewardedPanel.Get()) panel->SetActive(false);
    if (zone && zone->Vehicle) LastDrivableVehicle = zone->Vehicle.Get();
    GetIntoVehicle();
    if (zone)
        if (engine::GameObject* cube = zone->TriggerCube.Get()) engine::Destroy(cube);
}
