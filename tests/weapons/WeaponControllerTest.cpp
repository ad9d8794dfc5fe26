/*
 * Checks how a WeaponController equips, selects and fires weapons, and what it writes to the saved
 * loadout. Player() supplies slots 0 (None), 1 (Melee) and 2 (Additional) but leaves the
 * controller uninitialised, so a test that needs Initialization() calls it after arranging the
 * slots. Templates go in wrapped in a WeaponItem. EquipWeapon answers with the id it replaced, 0
 * for a slot that was empty, or -1 when it refuses. PlayerStoreProfile::CurrentLoadout is static
 * state that the loadout checks read back.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "tests/weapons/WeaponsFixture.h"
#include "ui/PlayerStoreProfile.h"
#include "weapons/MeleeWeapon.h"

using namespace weapons_testing;
using engine::Vector3;

namespace {
// Remembers the last hit it took.
class Victim : public HitEntity {
public:
    // Starts negative so that a victim never hit differs from one hit for zero damage.
    float lastDamage = -1;
    int hits = 0;
    void OnHit(DamageType type, HitEntity* owner, float damage, const Vector3& pos, const Vector3& dir, float red) override {
        lastDamage = damage;
        ++hits;
        HitEntity::OnHit(type, owner, damage, pos, dir, red);
    }
};

// Damage is 3, the same as PistolTemplate's, so the expected results differ only by the
// multiplier.
engine::GameObject* MeleeTemplate(const std::string& name) {
    engine::GameObject* t = engine::Templates::Create(name);
    auto* knife = t->AddComponent<MeleeWeapon>();
    knife->Type = WeaponTypes::Melee;
    knife->Damage = 3;
    return t;
}
}  // namespace

class WeaponControllerTest : public WeaponsTest {};

// A player's firearm and every NPC weapon deal ten times their damage; the player's melee weapon
// deals its damage times the melee stat.
TEST_F(WeaponControllerTest, DamageMultiplierByOwnerAndArchetype) {
    // The weapon's 3 damage becomes 3 * 10 = 30, or 3 * 1.5 = 4.5 for the player's knife.
    struct Case {
        const char* name;
        bool player;
        bool melee;
        float expected;
    } cases[] = {
        {"player pistol, damage 3", true, false, 30},
        {"player knife, damage 3, melee stat 1.5", true, true, 4.5f},
        {"npc knife, damage 3", false, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponController* wc = nullptr;
        if (c.player) {
            wc = Player();
        } else {
            // The NPC gets the same slot order as Player() builds, so index 1 is melee and index 2
            // is additional in both branches.
            HitEntity* npc = Body("Npc", {3, 0, 0}, Faction::Gang);
            wc = npc->gameObject().AddComponent<WeaponController>();
            wc->WeaponSet.Slots.push_back(WeaponSlot{WeaponSlotTypes::None, {}, {}, {}, 0});
            wc->WeaponSet.Slots.push_back(WeaponSlot{WeaponSlotTypes::Melee, {}, {}, {}, 0});
            wc->WeaponSet.Slots.push_back(WeaponSlot{WeaponSlotTypes::Additional, {}, {}, {}, 0});
        }
        wc->Initialization();
        // The case name is part of the template name, which keeps the templates of different cases
        // apart.
        engine::GameObject* prefab = c.melee ? MeleeTemplate(std::string("Knife") + c.name) : PistolTemplate(std::string("Pistol") + c.name);
        int slot = c.melee ? 1 : 2;
        ASSERT_EQ(wc->EquipWeapon(WeaponItem{7, engine::Ref<engine::GameObject>(prefab)}, slot, false), c.player ? 0 : 0);
        // Set for the NPC as well: its knife must still deal 30, which shows that the melee stat
        // counts for the player only.
        wc->meleeWeaponDamageMultipler = 1.5f;
        wc->ChooseSlot(slot);
        Weapon* weapon = wc->CurrentWeapon();
        ASSERT_NE(weapon, nullptr);
        // The event has to be bound by now, because the test calls it directly. That leaves out
        // aiming, range and ammunition and checks the damage calculation alone.
        ASSERT_TRUE(weapon->InflictDamageEvent);
        Victim* victim = Body<Victim>(std::string("Victim") + c.name, {0, 0, 20}, Faction::Gang);
        weapon->InflictDamageEvent(*weapon, wc->Owner.Get(), victim, {}, {}, 0);
        EXPECT_FLOAT_EQ(victim->lastDamage, c.expected);
        // The interactions manager lets go of this case's player, so the NPC case does not run
        // with the earlier one still set there.
        interactions->Player = {};
    }
}

TEST_F(WeaponControllerTest, SlotIndicesOutsideTheSetAndLockedSetsAreRefused) {
    WeaponController* wc = Player();
    wc->Initialization();
    WeaponItem pistol{11, engine::Ref<engine::GameObject>(PistolTemplate())};
    // With three slots the valid indices are 0 to 2, so -1 and 3 lie just outside either end and
    // 100 lies far beyond.
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(wc->EquipWeapon(pistol, index, false), -1);
        wc->UnEquipWeapon(index);  // nothing, and no crash
        wc->ChooseSlot(index);
    }
    // A refused equip must not reach the loadout either, otherwise a slot that does not exist
    // would be saved.
    EXPECT_TRUE(PlayerStoreProfile::CurrentLoadout.Weapons.empty());
    // The same pistol and slot are tried locked and then unlocked, so the lock alone explains the
    // refusal.
    wc->LockWeponSet();
    EXPECT_EQ(wc->EquipWeapon(pistol, 2, false), -1);
    EXPECT_TRUE(wc->WeaponSlotIsEmpty(2));
    wc->UnlockWeponSet();
    EXPECT_EQ(wc->EquipWeapon(pistol, 2, false), 0);
    EXPECT_FALSE(wc->WeaponSlotIsEmpty(2));
    // The loadout key is "WeaponSlot" followed by the slot index, and the value is the item's id.
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot2"], 11);
}

// A quest weapon is endless and never reaches the saved loadout, not even through a later save.
TEST_F(WeaponControllerTest, TemporaryEquipStaysOutOfTheSavedLoadout) {
    WeaponController* wc = Player();
    wc->Initialization();
    WeaponItem pistol{11, engine::Ref<engine::GameObject>(PistolTemplate())};
    WeaponItem quest{99, engine::Ref<engine::GameObject>(PistolTemplate("QuestPistol"))};
    ASSERT_EQ(wc->EquipWeapon(pistol, 2, false), 0);
    // The last argument marks the equip as temporary. The result is 11, the id of the pistol that
    // the quest weapon pushes out of the slot.
    EXPECT_EQ(wc->EquipWeapon(quest, 2, true), 11);
    // The ammunition flag is read from the instance in the slot, not from the template.
    auto* instance = dynamic_cast<RangedWeapon*>(wc->WeaponSet.Slots[2].WeaponInstance.Get());
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->IsFiniteAmmo);
    wc->EquipWeapon(WeaponItem{12, engine::Ref<engine::GameObject>(MeleeTemplate("Bat"))}, 1, false);  // saves
    // Loading again makes the checks below read what was stored and not what memory happens to
    // hold. Slot 2 must give 11, the last permanent weapon, although 99 was still equipped when
    // slot 1 was saved.
    PlayerStoreProfile::LoadLoadout();
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot2"], 11);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot1"], 12);
}

TEST_F(WeaponControllerTest, EquippingTheCurrentSlotLeavesTheFistsCurrent) {
    WeaponController* wc = Player();
    engine::GameObject* fists = MeleeTemplate("Fists");
    wc->WeaponSet.Slots[0].WeaponPrefab = engine::Ref<engine::GameObject>(fists);
    // Equipped before Initialization(), so the fists are already in slot 0 when the controller
    // picks its first current weapon.
    wc->EquipWeapon(WeaponItem{1, engine::Ref<engine::GameObject>(fists)}, 0, true);
    wc->Initialization();
    Weapon* fistsInstance = wc->CurrentWeapon();
    ASSERT_NE(fistsInstance, nullptr);
    wc->EquipWeapon(WeaponItem{11, engine::Ref<engine::GameObject>(PistolTemplate())}, 2, false);
    wc->ChooseSlot(2);
    EXPECT_NE(wc->CurrentWeapon(), fistsInstance);
    // Slot 2 is in hand at this moment. Replacing its weapon does not put the new pistol in hand:
    // the controller goes back to the very same fists instance, and slot 2 has to be chosen again
    // to draw the replacement.
    wc->EquipWeapon(WeaponItem{13, engine::Ref<engine::GameObject>(PistolTemplate("Other"))}, 2, false);
    EXPECT_EQ(wc->CurrentWeapon(), fistsInstance);
}

TEST_F(WeaponControllerTest, TargetSlotByWeaponType) {
    WeaponController* wc = Player();
    // One gun serves all cases, with only its Type rewritten. The value 42 is no named type and
    // covers the fallback to Universal.
    auto* gun = engine::GameObject::Create("Gun")->AddComponent<RangedWeapon>();
    struct Case {
        WeaponTypes type;
        WeaponSlotTypes slot;
    } cases[] = {{WeaponTypes::None, WeaponSlotTypes::None},         {WeaponTypes::Melee, WeaponSlotTypes::Melee},
                 {WeaponTypes::Pistol, WeaponSlotTypes::Additional}, {WeaponTypes::Rifle, WeaponSlotTypes::Main},
                 {WeaponTypes::Heavy, WeaponSlotTypes::Heavy},       {WeaponTypes::Shotgun, WeaponSlotTypes::Main},
                 {WeaponTypes::SMG, WeaponSlotTypes::Additional},    {static_cast<WeaponTypes>(42), WeaponSlotTypes::Universal}};
    for (const Case& c : cases) {
        gun->Type = c.type;
        EXPECT_EQ(wc->GetTargetSlot(*gun), c.slot) << static_cast<int>(c.type);
    }
    WeaponSet set;
    set.Slots.resize(2);
    set.Slots[0].WeaponSlotType = WeaponSlotTypes::Universal;
    set.Slots[1].WeaponSlotType = WeaponSlotTypes::Main;
    // Index 0 wins although index 1 is an exact match, because an empty Universal slot also
    // accepts a Main weapon.
    EXPECT_EQ(set.GetEmptySlotOfTypeInt(WeaponSlotTypes::Main), 0);
    // Indices just below and just past the two slots give null, so callers must check the result.
    EXPECT_EQ(set.WeaponInSlot(-1), nullptr);
    EXPECT_EQ(set.WeaponInSlot(2), nullptr);
}

// The request is only recorded; the shooting state repeats the last one; no weapon, no request.
TEST_F(WeaponControllerTest, AttackRecordsTheRequestAndListSelectionWraps) {
    WeaponController* wc = Player();
    wc->Attack();
    EXPECT_EQ(wc->attackTargetParameters.AttackMethod, AttackMethod::None);
    wc->AttackWithWeapon();  // nothing current: nothing happens
    std::vector<Weapon*> list;
    for (int i = 0; i < 3; ++i) {
        auto* w = engine::GameObject::Create("W" + std::to_string(i))->AddComponent<MeleeWeapon>();
        // Initialization() was not called here, so the list holds just these three weapons; the
        // repeated add must leave its size at 3.
        wc->AddWeaponInList(w);
        wc->AddWeaponInList(w);  // once
        list.push_back(w);
    }
    ASSERT_EQ(wc->Weapons.size(), 3u);
    // One step below the first entry wraps round to the last, index 2.
    wc->GetWeapon(-1);
    EXPECT_EQ(wc->CurrentWeapon(), list[2]);
    wc->InitWeapon(0);
    // From index 0 a backward step lands on 2, and the forward step after it wraps from 2 to 0.
    wc->SwitchWeapon(false);
    EXPECT_EQ(wc->currentWeaponIndex, 2);
    wc->SwitchWeapon(true);
    EXPECT_EQ(wc->currentWeaponIndex, 0);
    wc->Attack(Vector3(0, 0, 1));
    EXPECT_EQ(wc->attackTargetParameters.AttackMethod, AttackMethod::AttackByDirection);
    // The value 7 matches no attack method. Overwriting the recorded request with it drives
    // AttackWithWeapon() into its error branch, which logs.
    wc->attackTargetParameters.AttackMethod = static_cast<AttackMethod>(7);
    wc->AttackWithWeapon();
    EXPECT_TRUE(engine::Log::Contains("Unsupported attack method!"));
}
