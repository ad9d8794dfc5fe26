/*
 * Gives the catalogue items their behaviour: template figures for weapons and vehicles, paired
 * feature switches for abilities, and timed state for power-ups. Other systems are reached through
 * the service table at each use, so an absent service is tolerated. A power-up gets its times from
 * OnBuy or UpdateItem, enters a shared active list through SwitchOn, is counted down by StepActive
 * and leaves through SwitchOff, which starts its cool-down. The times are also stored in the
 * profile, from which UpdateItem reads them back.
 */
#include "framework/GameItems.h"

#include <algorithm>

#include "common/Services.h"
#include "engine/core/Log.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"
#include "engine/physics/Physics.h"
#include "framework/BaseProfile.h"
#include "framework/TimeManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/Preferences.h"

namespace {

using Feature = ItemServices::Feature;
using Reset = ItemServices::Reset;

Services& Table() { return Services::Current(); }
void SetFeature(Feature feature, bool on) {
    if (IAbilitySwitches* abilities = Table().abilities.Get()) abilities->SetFeature(feature, on);
}
void ResetPlayer(Reset what) {
    if (IAbilitySwitches* abilities = Table().abilities.Get()) abilities->ResetPlayer(what);
}
void ShowControl(const std::string& control, bool shown) {
    // An item with no control named still switches its feature; it just has nothing to show.
    if (IAbilitySwitches* abilities = Table().abilities.Get(); abilities && !control.empty()) abilities->ShowControl(control, shown);
}

// Weak references, so the list keeps no item alive. Entries of destroyed items can stay until the
// next SwitchOff, so every reader must lock and check.
std::vector<std::weak_ptr<GameItemPowerUp>>& ActiveList() {
    static std::vector<std::weak_ptr<GameItemPowerUp>> list;
    return list;
}

}  // namespace

// --- weapons, ammunition, bonuses, vehicles ----------------------------------------------------

void GameItemWeapon::Init() {
    const IItemTemplates* templates = Table().itemTemplates.Get();
    if (!templates) return;
    auto figures = templates->Weapon(WeaponName);
    if (!figures) return;
    // A template can raise the damage but not past DamageLimit.
    maxDamage = std::min(std::max(maxDamage, figures->damage), DamageLimit);
    // Zero means no delay is known yet; without this case the minimum would stay at zero for good.
    minAttackDelay = minAttackDelay == 0 ? figures->attackDelay : std::min(minAttackDelay, figures->attackDelay);
}

void GameItemAmmo::Init() {
    if (IItemTemplates* templates = Table().itemTemplates.Get()) templates->CreateAmmoContainer(*this);
}

bool GameItemBonus::CanBeBought() const {
    // Balance and VIP level cannot be judged before the player's data is up, so every bonus is
    // refused until then.
    if (!PlayerInfoManager::IsInitialized()) return false;
    switch (BonusType) {
        // In 64 bits: a balance near the maximum must not wrap into "room left".
        case BonusTypes::Money:
            return static_cast<int64_t>(PlayerInfoManager::Money()) + BonusValue <= PlayerInfoManager::MoneyMaxValue;
        // Only a step up is sold: at level 2 a bonus of 2 is refused and one of 3 is allowed.
        case BonusTypes::VIP: return PlayerInfoManager::VipLevel() < BonusValue;
        default: return true;
    }
}

bool GameItemBonus::SameParametrWithOther(const std::vector<int32_t>& p) const {
    // The order is type, then value: {1, 500} finds the Money bonus of 500, while {1} finds a
    // Money bonus of any value.
    if (p.size() == 2) return static_cast<int32_t>(BonusType) == p[0] && BonusValue == p[1];
    if (p.size() == 1) return static_cast<int32_t>(BonusType) == p[0];
    return false;
}

void GameItemVehicle::Init() {
    const IItemTemplates* templates = Table().itemTemplates.Get();
    if (!templates) return;
    auto figures = templates->Vehicle(VehiclePrefab);
    if (!figures) return;
    // The two maxima only grow, while Speed and Accelation take this template's figures as they
    // are.
    maxSpeed = std::max(maxSpeed, figures->maxSpeed);
    maxAcceleration = std::max(maxAcceleration, figures->acceleration);
    Speed = figures->maxSpeed;
    Accelation = figures->acceleration;
}

bool GameItemSkin::Occupies(SkinSlot slot) const {
    return std::find(OccupiedSlots.begin(), OccupiedSlots.end(), slot) != OccupiedSlots.end();
}

// The player manager shows the model and stores the choice; without one only the choice is kept.
namespace {
void WearCharacterModel(int32_t index) {
    if (ICharacterModels* models = Services::Current().characterModels.Get()) models->SetCharacterModel(index, true);
    else Preferences::Instance().SetCharacterModelIndex(index);
}
}  // namespace

void GameItemCharacterModel::Activate() { WearCharacterModel(characterModelIndex); }
// Taking a model off puts on model 0, whichever was worn before.
void GameItemCharacterModel::Deactivate() { WearCharacterModel(0); }
void GameItemCharacterModel::OnBuy() { Activate(); }

// --- abilities -------------------------------------------------------------------------------

void GameItemFly::Enable() {
    // One class serves three abilities, and the explosion flag wins if both are set. Disable must
    // test the flags in the same order, or it would switch off a different feature than Enable
    // switched on.
    if (ExplosionInvulnerInFly) {
        SetFeature(Feature::ExplosionImmunityInFly, true);
    } else if (CollisionInvulnerInFly) {
        SetFeature(Feature::CollisionImmunityInFly, true);
    } else {
        SetFeature(Feature::SuperFly, true);
        ShowControl(FlyButton, true);
    }
}

void GameItemFly::Disable() {
    if (ExplosionInvulnerInFly) {
        SetFeature(Feature::ExplosionImmunityInFly, false);
    } else if (CollisionInvulnerInFly) {
        SetFeature(Feature::CollisionImmunityInFly, false);
    } else {
        SetFeature(Feature::SuperFly, false);
        ShowControl(FlyButton, false);
    }
    // Done for all three variants, after the feature is off.
    ResetPlayer(Reset::AnimationController);
    ResetPlayer(Reset::MoveState);
}

void GameItemRope::Enable() {
    // The in-flight variant is a separate feature and has no button of its own, so it returns
    // before the button is touched.
    if (UseInFly) {
        SetFeature(Feature::RopeInFly, true);
        return;
    }
    SetFeature(Feature::Rope, true);
    ShowControl(ShotRopeButton, true);
}

void GameItemRope::Disable() {
    if (UseInFly) {
        SetFeature(Feature::RopeInFly, false);
        return;
    }
    SetFeature(Feature::Rope, false);
    ShowControl(ShotRopeButton, false);
}

void GameItemSuperKick::Enable() {
    SetFeature(Feature::SuperKick, true);
    ShowControl(KickButton, true);
}

void GameItemSuperKick::Disable() {
    SetFeature(Feature::SuperKick, false);
    ShowControl(KickButton, false);
}

void GameItemSuperLanding::Enable() {
    SetFeature(SuperLandingExplosion ? Feature::LandingExplosion : Feature::SuperheroLanding, true);
    // Fall impact is reset both on and off, but only for the landing itself, not for its explosion
    // variant.
    if (!SuperLandingExplosion) ResetPlayer(Reset::FallImpact);
}

void GameItemSuperLanding::Disable() {
    SetFeature(SuperLandingExplosion ? Feature::LandingExplosion : Feature::SuperheroLanding, false);
    if (!SuperLandingExplosion) ResetPlayer(Reset::FallImpact);
}

void GameItemWallClimb::Enable() { SetFeature(Feature::WallClimb, true); }

void GameItemWallClimb::Disable() {
    SetFeature(Feature::WallClimb, false);
    ResetPlayer(Reset::AnimationController);
}

// --- power-ups -------------------------------------------------------------------------------

int64_t GameItemPowerUp::NowFileTime() { return TimeManager::NowFileTime(); }

bool GameItemPowerUp::OnCoolDown(int64_t start, int64_t cooldownSeconds) { return TimeManager::OnCoolDown(start, cooldownSeconds); }

// Start and now are in ticks, the result in whole seconds. With a 60-second cool-down, a start 20
// seconds ago gives 40 and one 90 seconds ago gives -30, so callers must expect negatives.
int64_t GameItemPowerUp::RemainingCooldown(int64_t start, int64_t cooldownSeconds) {
    return (start + cooldownSeconds * TicksPerSecond - NowFileTime()) / TicksPerSecond;
}

// Seconds left over win over the cool-down: a power-up switched off early can be put on again at
// once.
bool GameItemPowerUp::CanBeEquiped() const { return RemainingDuration > 0 || !OnCoolDown(cdStartTime, Cooldawn); }

void GameItemPowerUp::StoreTimes() const {
    BaseProfile::StoreValue<int64_t>(cdStartTime, CoolDownKey());
    BaseProfile::StoreValue<int32_t>(RemainingDuration, DurationKey());
}

// Returns whether the state changed, which lets overrides run their effects once per switch. The
// item must be owned by a shared_ptr; otherwise weak_from_this gives an empty reference and
// StepActive would pass it by.
bool GameItemPowerUp::SwitchOn() {
    if (isActive) return false;
    isActive = true;
    ActiveList().push_back(weak_from_this());
    return true;
}

bool GameItemPowerUp::SwitchOff() {
    if (!isActive) return false;
    // The cool-down starts when the power-up goes off.
    cdStartTime = NowFileTime();
    StoreTimes();
    isActive = false;
    auto& list = ActiveList();
    // Sweeps out the entries of destroyed items along with this one.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::weak_ptr<GameItemPowerUp>& w) {
                                  auto p = w.lock();
                                  return !p || p.get() == this;
                              }),
               list.end());
    return true;
}

void GameItemPowerUp::Activate() { SwitchOn(); }
void GameItemPowerUp::Deactivate() { SwitchOff(); }

void GameItemPowerUp::ResetDuration() {
    const IOwnedItems* owned = Table().ownedItems.Get();
    // The seconds scale with what is held: a Duration of 30 with 3 held gives 90. Without the
    // owned-items service nothing counts as held and the duration is 0.
    int32_t held = owned ? owned->BoughtValue(ID, ShopVariables.gemPrice) : 0;
    // Saturated: a large count must not wrap the seconds negative.
    RemainingDuration = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(Duration) * held, 0, INT32_MAX));
    BaseProfile::StoreValue<int32_t>(RemainingDuration, DurationKey());
}

void GameItemPowerUp::OnBuy() {
    // Backdated by the whole cool-down, so a fresh purchase is ready now: with 60 seconds, the
    // start lies 60 seconds back and 0 remain.
    cdStartTime = NowFileTime() - Cooldawn * TicksPerSecond;
    ResetDuration();
    StoreTimes();
}

void GameItemPowerUp::UpdateItem() {
    const IOwnedItems* owned = Table().ownedItems.Get();
    // An item not owned keeps its fields untouched, and nothing is read from the profile for it.
    if (!owned || !owned->BoughtAlready(*this)) return;
    // A value that went missing reads as the record's default (no cool-down, nothing left), so
    // the refill below gives the bought seconds back.
    auto read = [this](auto& field, const std::string& key, auto fallback) {
        try {
            field = BaseProfile::GetValue<std::decay_t<decltype(field)>>(key);
        } catch (const std::exception&) {
            engine::Log::Error("Power-up " + ShopVariables.Name + ": stored value " + key + " is missing or unreadable; using its default");
            field = fallback;
        }
    };
    read(cdStartTime, CoolDownKey(), int64_t{0});
    read(RemainingDuration, DurationKey(), int32_t{0});
    // Clamped because a start far in the past, such as the fallback 0, can give a negative count
    // too large for 32 bits.
    RemainingCooldawn = static_cast<int32_t>(std::clamp<int64_t>(RemainingCooldown(cdStartTime, Cooldawn), INT32_MIN, INT32_MAX));
    // The refill waits for the cool-down and skips a running power-up, which would otherwise
    // regain its full time at each update.
    if (!isActive && !OnCoolDown(cdStartTime, Cooldawn)) ResetDuration();
}

void GameItemPowerUp::FixedStep(float deltaTime) {
    if (!isActive || Paused) return;
    remainingUpdateCD -= deltaTime;
    // Time is taken off, and stored, once per updateCD instead of at every step. A call takes off
    // one period at most and drops the overshoot, so a long step counts as one period.
    if (remainingUpdateCD <= 0) {
        remainingUpdateCD = updateCD;
        RemainingDuration -= updateCD;
        BaseProfile::StoreValue<int32_t>(RemainingDuration, DurationKey());
    }
    // Tested at every step, so a power-up activated with nothing left goes off at its first step.
    if (RemainingDuration <= 0) Deactivate();
}

// The result is a copy, so callers may switch power-ups off while walking it. The raw pointers own
// nothing and should not be kept.
std::vector<GameItemPowerUp*> GameItemPowerUp::ActivePowerUps() {
    std::vector<GameItemPowerUp*> out;
    for (auto& w : ActiveList())
        if (auto p = w.lock()) out.push_back(p.get());
    return out;
}

// Unlike SwitchOff, this starts no cool-down and stores nothing; the remaining seconds stay as
// last written.
void GameItemPowerUp::ClearActivePowerUps() {
    // Items outlive the scene: one left marked on could never be switched on again.
    for (auto& w : ActiveList())
        if (auto p = w.lock()) p->isActive = false;
    ActiveList().clear();
}

void GameItemPowerUp::StepActive(float deltaTime) {
    // A snapshot: a power-up that runs out leaves the list while it is walked.
    std::vector<std::shared_ptr<GameItemPowerUp>> live;
    for (auto& w : ActiveList())
        if (auto p = w.lock()) live.push_back(std::move(p));
    // The shared pointers keep each item alive through the pass. One that an earlier item switched
    // off is still visited, but its isActive test makes the step do nothing.
    for (auto& p : live) p->FixedStep(deltaTime);
}

// --- the body swap ---------------------------------------------------------------------------

bool GameItemPlayerChanger::CanBeEquiped() const {
    if (RemainingDuration <= 0 && OnCoolDown(cdStartTime, Cooldawn)) return false;
    // A swap already running needs no room, so the rays are skipped.
    if (isActive) return true;
    const IBodySwap* swap = Table().bodySwap.Get();
    auto pose = swap ? swap->Player() : std::nullopt;
    if (!pose) return false;
    // Lifted slightly along the player's up, so that the level rays do not run along the ground.
    const engine::Vector3 origin = pose->position + pose->up * 0.05f;
    const engine::Vector3& s = ModelSizeVector;
    // Across the whole size on each side: a wall to the right or in front blocks as well as one
    // to the left or behind.
    struct Ray {
        engine::Vector3 from, direction;
        float length;
    };
    // With s.x = 1.5 the first ray starts 1.5 to the left and runs 3 to the right, covering both
    // sides in one cast. Upward only the height above the origin is tested.
    const Ray rays[] = {
        {origin - pose->right * s.x, pose->right, 2 * s.x},
        {origin, pose->up, s.y},
        {origin - pose->forward * s.z, pose->forward, 2 * s.z},
    };
    for (const Ray& r : rays)
        if (engine::Physics::Raycast(r.from, r.direction, r.length, pose->obstacleLayers)) return false;
    return !pose->dead;
}

void GameItemPlayerChanger::Activate() {
    if (!SwitchOn()) return;
    // Earlier swaps end before the new body is put on; the other way round, their
    // RestorePlayerBody would undo it. This item is already in the list by now, hence the test
    // against `this`.
    for (GameItemPowerUp* other : ActivePowerUps()) {
        auto* changer = dynamic_cast<GameItemPlayerChanger*>(other);
        if (changer && changer != this) changer->Deactivate();
    }
    if (IBodySwap* swap = Table().bodySwap.Get()) swap->SwitchPlayerBody(NewPlayerPrefab);
}

void GameItemPlayerChanger::Deactivate() {
    // The body is restored only if this swap was on, so a repeated call, or one after
    // ClearActivePowerUps, leaves the current body alone.
    if (!SwitchOff()) return;
    if (IBodySwap* swap = Table().bodySwap.Get()) swap->RestorePlayerBody();
}
