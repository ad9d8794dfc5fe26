/*
 * Turns game events into progress for several kinds of achievement. The counting kinds raise a
 * counter towards a target, the list kinds strike entries off a list until it is empty, the taxi
 * runs a clock, and the collections mirror numbers sent by a service. Init writes fresh progress,
 * so it has to come before loading; the list kinds also take their target from the full configured
 * list there, before loading swaps in what is left of it.
 */
#include "missions/Achievements.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "character/Player.h"
#include "common/Services.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/BaseProfile.h"
#include "framework/GameManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleKinds.h"
#include "vehicles/VehicleStatus.h"

namespace {

// A missing vehicle, or one without its specific data, gives None, so callers can compare the
// result without a null check of their own.
VehicleList ModelOf(const DrivableVehicle* vehicle) {
    const VehicleSpecific* specific = vehicle ? vehicle->VehicleSpecificPrefab.Get() : nullptr;
    return specific ? specific->Name : VehicleList::None;
}

// Counts first and compares after: with a target of 10, the call that takes the counter from 9 to
// 10 completes it.
void CountUp(Achievement& a) {
    if (++a.achiveParams.achiveCounter >= a.achiveParams.achiveTarget) a.AchievComplite();
}

// The list kinds keep their list as numbers, in the profile store's array layout.
template <class E>
void StoreList(const std::vector<E>& list, const std::string& name) {
    std::vector<int32_t> numbers;
    // The enum's numeric value is what gets stored, so renumbering VehicleList or DethType would
    // change the meaning of lists already saved.
    for (E e : list) numbers.push_back(static_cast<int32_t>(e));
    BaseProfile::StoreArray(numbers, name);
}

// None when nothing is stored (a missing array or one stored empty): the configured list stays.
template <class E>
std::optional<std::vector<E>> ResolveList(const std::string& name) {
    std::optional<std::vector<int32_t>> numbers;
    try {
        numbers = BaseProfile::ResolveArray<int32_t>(name);
    } catch (const std::exception& e) {
        engine::Log::Error("Achievement list '" + name + "' could not be read (" + e.what() + "); the configured list is kept");
        return std::nullopt;
    }
    if (!numbers) return std::nullopt;
    std::vector<E> list;
    for (int32_t n : *numbers) list.push_back(static_cast<E>(n));
    return list;
}

const char* CauseName(DethType cause) {
    switch (cause) {
        case DethType::None: return "None";
        case DethType::Drowing: return "Drowing";
        case DethType::Falling: return "Falling";
        case DethType::Explosion: return "Explosion";
        case DethType::CarAccident: return "CarAccident";
        case DethType::Shooting: return "Shooting";
    }
    return "None";
}

// Takes one `value` off the list; true when it was on it.
template <class E>
bool TakeOff(std::vector<E>& list, E value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return false;
    // Only the first match goes, so a value listed twice has to happen twice.
    list.erase(it);
    return true;
}

}  // namespace

// ---- the counting kinds

void DieAchievment::PlayerDeadEvent(DethType) { CountUp(*this); }

void GetLevellAchievement::GetLevelEvent(int level) {
    // The level replaces the counter instead of adding to it: reaching level 12 shows 12 of 20.
    achiveParams.achiveCounter = level;
    if (level >= achiveParams.achiveTarget) AchievComplite();
}

void KillAchievement::NpcKilledEvent(engine::Vector3, Faction, HitEntity* victim, HitEntity* killer) {
    // A null killer fails the cast too, so a death without a known killer is not counted.
    if (dynamic_cast<VehicleStatus*>(victim) || !dynamic_cast<Player*>(killer)) return;
    CountUp(*this);
}

void GetStoreAchievement::GetShopEvent() { CountUp(*this); }

void DrownTankAchievement::VehicleDrawingEvent(DrivableVehicle* vehicle) {
    if (dynamic_cast<DrivableTank*>(vehicle)) AchievComplite();
}

// ---- the list kinds

void SuicideAchievment::Init() { achiveParams = SaveLoadAchievmentStruct(false, 0, static_cast<int32_t>(deathYouNeed.size())); }

void SuicideAchievment::SaveAchiev() {
    Achievement::SaveAchiev();
    StoreList(deathYouNeed, achievementName + kListSuffix);
}

void SuicideAchievment::LoadAchiev() {
    if (!LoadParams()) engine::Log::Info("Oops achiveParams");
    // With three ways listed and one done, progress reads 1 of 3 while the stored list holds the
    // two left; loading only one of the pair would make them disagree.
    if (auto list = ResolveList<DethType>(achievementName + kListSuffix)) deathYouNeed = *list;
    else engine::Log::Info("Oops, No dethYouNeed");
}

void SuicideAchievment::PlayerDeadEvent(DethType cause) {
    engine::Log::Info(std::string("deth = ") + CauseName(cause));
    if (!TakeOff(deathYouNeed, cause)) return;
    ++achiveParams.achiveCounter;
    if (deathYouNeed.empty()) AchievComplite();
}

void CarThiefAchievement::Init() { achiveParams = SaveLoadAchievmentStruct(false, 0, static_cast<int32_t>(carsYouNeed.size())); }

void CarThiefAchievement::SaveAchiev() {
    Achievement::SaveAchiev();
    StoreList(carsYouNeed, achievementName + kListSuffix);
}

void CarThiefAchievement::LoadAchiev() {
    if (!LoadParams() && GameManager::ShowDebugs) engine::Log::Info("Oops achiveParams");
    if (achiveParams.isDone) return;
    if (auto list = ResolveList<VehicleList>(achievementName + kListSuffix)) carsYouNeed = *list;
}

void CarThiefAchievement::GetIntoVehicleEvent(DrivableVehicle* vehicle) {
    const VehicleList model = ModelOf(vehicle);
    if (!TakeOff(carsYouNeed, model)) return;
    if (GameManager::ShowDebugs) engine::Log::Info("Dude, You stole my " + std::to_string(static_cast<int>(model)));
    ++achiveParams.achiveCounter;
    if (carsYouNeed.empty()) AchievComplite();
}

// ---- the taxi

void TaxiDriverAchievement::Init() {
    achiveParams = SaveLoadAchievmentStruct(false, 0, static_cast<int32_t>(StartTime));
    timeLeft = StartTime;
}

void TaxiDriverAchievement::SaveAchiev() {
    // Progress is kept as seconds driven, cut to whole ones: 425.5 left is 174.5 driven, stored as
    // 174, and loads back as 426 left.
    achiveParams.achiveCounter = static_cast<int32_t>(StartTime - timeLeft);
    Achievement::SaveAchiev();
}

void TaxiDriverAchievement::LoadAchiev() {
    Achievement::LoadAchiev();
    timeLeft = StartTime - static_cast<float>(achiveParams.achiveCounter);
}

void TaxiDriverAchievement::GetIntoVehicleEvent(DrivableVehicle* vehicle) {
    if (ModelOf(vehicle) == VehicleList::Taxi) isTimerOn = true;
}

void TaxiDriverAchievement::LateUpdate() {
    if (!isTimerOn) return;
    timeLeft -= engine::Time::DeltaTime();
    if (timeLeft > 0) return;
    isTimerOn = false;
    AchievComplite();
}

// ---- the collections

const char* CollectionAchievement::TypeName(CollectionType type) {
    switch (type) {
        case CollectionType::Velmora: return "Velmora";
        case CollectionType::Orvanta: return "Orvanta";
        case CollectionType::Ormelo: return "Ormelo";
    }
    return "None";
}

void CollectionAchievement::Init() {
    achiveParams = SaveLoadAchievmentStruct(false, 0, 0);
    // A second Init resets the progress but must not subscribe again, or each pickup would be
    // counted twice. Without the service the flag stays false, so a later Init can still
    // subscribe.
    if (watching) return;
    ICollectionProgress* collections = Services::Current().collections.Get();
    if (!collections) return;
    watching = true;
    engine::Ref<CollectionAchievement> self(this);
    collections->WatchCollection(
        *this, static_cast<int32_t>(collectionType),
        [self](int32_t total, int32_t taken) {
            if (!self) return;
            self->achiveParams.achiveTarget = total;
            self->achiveParams.achiveCounter = taken;
        },
        [self] {
            // The first callback sets both numbers outright, this one adds a single pickup;
            // neither completes the achievement, which waits for PickUpCollectionEvent.
            if (self) ++self->achiveParams.achiveCounter;
        });
}

void CollectionAchievement::PickUpCollectionEvent(const std::string& collection) {
    if (collection == TypeName(collectionType)) AchievComplite();
}
