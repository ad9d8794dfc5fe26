/*
 * Checks what equipping an item does to the loadout, to the meshes and accessories on a character
 * rig, and to linked abilities, bonuses and power-ups. Tests register items, call the static
 * StuffManager functions, and read the outcome from the current loadout, the rig's renderers or
 * the manager concerned. The loadout holds item IDs under string keys, with 0 for an empty slot,
 * and the objects behind the IDs come from the registry, so items are registered before they are
 * used. Equipping clothes, an accessory or a weapon again in the same place takes it off, so the
 * number of calls matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/render/Mesh.h"
#include "tests/support/ServiceFakes.h"
#include "tests/ui/UiFixture.h"
#include "ui/PlayerAbilityManager.h"
#include "ui/PowerUpTimeStatus.h"
#include "ui/ShopItems.h"
#include "ui/StuffHelper.h"

namespace {

// The slots are used only for skin types. The compile-time branch is needed because the other item
// classes have no OccupiedSlots member, and for them the argument is ignored.
template <class T>
std::shared_ptr<T> Make(int32_t id, ItemsTypes type, std::vector<SkinSlot> slots = {}) {
    auto item = std::make_shared<T>();
    item->ID = id;
    item->Type = type;
    item->ShopVariables.Name = "item" + std::to_string(id);
    if constexpr (std::is_base_of_v<GameItemSkin, T>) item->OccupiedSlots = std::move(slots);
    return item;
}

class Stuff : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Counters();
        engine::GameObject::Create("Profile")->AddComponent<PlayerStoreProfile>();
        engine::GameObject* body = engine::GameObject::Create("Body");
        // BuildRig puts the StuffHelper on the body, so the component can be fetched only after
        // this call.
        StuffHelper::BuildRig(*body, nullptr);
        rig = body->GetComponent<StuffHelper>();
        manager = engine::GameObject::Create("Stuff")->AddComponent<StuffManager>();
        // Links the manager to this rig by hand, so that equipping through the static functions
        // shows up on the renderers the tests inspect.
        manager->CurrentHelper = engine::Ref<StuffHelper>(rig);
    }
    template <class T>
    T* Add(std::shared_ptr<T> item) {
        T* raw = item.get();
        ItemsManager::Instance().Add(std::move(item));
        return raw;
    }
    // A slot without an item reads as 0, whether it was emptied or never filled.
    int32_t Worn(const char* key) { return PlayerStoreProfile::CurrentLoadout.Skin[key]; }
    engine::SkinnedMeshRenderer& Renderer(SkinSlot slot) { return *rig->GetRenderer(slot); }
    StuffHelper* rig = nullptr;
    StuffManager* manager = nullptr;
};

// A jacket on Body and Arms over a shirt on Body and gloves on Hands: the shirt goes with its
// accessory and ability, the gloves stay; taking the jacket off brings the defaults back.
TEST_F(Stuff, TheJacketOverTheShirtAndTheDefaultsRestored) {
    auto* shirtDefault = Add(Make<GameItemClothes>(90, ItemsTypes::Clothes, {SkinSlot::Body}));
    shirtDefault->SkinMesh = "Cylinder";
    auto* armsDefault = Add(Make<GameItemClothes>(91, ItemsTypes::Clothes, {SkinSlot::Arms}));
    // An item marked this way switches its slot's renderer off when the defaults return, instead
    // of drawing a mesh.
    armsDefault->HideByDefault = true;
    rig->DefaultClotheses = {90, 91};
    auto* cap = Add(Make<GameItemAccessory>(23, ItemsTypes::Accessory, {SkinSlot::Hat}));
    auto* kick = Add(Make<GameItemSuperKick>(60, ItemsTypes::Ability));
    auto* shirt = Add(Make<GameItemClothes>(21, ItemsTypes::Clothes, {SkinSlot::Body}));
    // The accessory goes on together with the shirt, while the test equips the related ability
    // itself. Both have to leave when the shirt does.
    shirt->RelatedAccesories = {23};
    shirt->RelatedAbilitys = {60};
    auto* gloves = Add(Make<GameItemClothes>(22, ItemsTypes::Clothes, {SkinSlot::Hands}));
    auto* jacket = Add(Make<GameItemClothes>(20, ItemsTypes::Clothes, {SkinSlot::Body, SkinSlot::Arms}));
    jacket->SkinMesh = "Cube";

    StuffManager::EquipItem(shirt, false);
    StuffManager::EquipItem(gloves, false);
    StuffManager::EquipAbility(kick, 0);
    EXPECT_EQ(Worn("HatID"), 23);
    ASSERT_TRUE(PlayerAbilityManager::IsAbilityAdded(kick));
    EXPECT_EQ(StuffManager::GetSkinConflicts(jacket), std::vector<GameItemSkin*>{});  // same first slot as the shirt

    StuffManager::EquipItem(jacket, false);
    EXPECT_EQ(Worn("BodyID"), 20);
    // The jacket's ID is stored under both slots it occupies. The gloves survive because Hands is
    // not among them.
    EXPECT_EQ(Worn("ArmsID"), 20);
    EXPECT_EQ(Worn("HandsID"), 22);
    EXPECT_EQ(Worn("HatID"), 0);
    EXPECT_FALSE(PlayerAbilityManager::IsAbilityAdded(kick));
    EXPECT_TRUE(Renderer(SkinSlot::Body).Enabled());
    EXPECT_EQ(Renderer(SkinSlot::Body).SharedMesh(), engine::Mesh::Find("Cube"));
    // The jacket covers Arms but its mesh is drawn only at its first slot, Body, so the Arms
    // renderer goes off.
    EXPECT_FALSE(Renderer(SkinSlot::Arms).Enabled());
    (void)cap;

    StuffManager::EquipItem(jacket, false);  // equipped: taken off
    // The slots become empty: the shirt that the jacket replaced does not come back.
    EXPECT_EQ(Worn("BodyID"), 0);
    EXPECT_EQ(Worn("ArmsID"), 0);
    EXPECT_TRUE(Renderer(SkinSlot::Body).Enabled());
    EXPECT_EQ(Renderer(SkinSlot::Body).SharedMesh(), engine::Mesh::Find("Cylinder"));
    EXPECT_FALSE(Renderer(SkinSlot::Arms).Enabled());  // its default hides by default
    // Saved at once.
    PlayerStoreProfile::LoadLoadout();
    EXPECT_EQ(Worn("HandsID"), 22);
    EXPECT_EQ(Worn("BodyID"), 0);
}

TEST_F(Stuff, AnAccessoryIsDrawnOnceAtItsFirstSlot) {
    // An empty builder is enough for the prefab name to resolve, and no asset is needed.
    engine::Templates::Register("TestMask", [](engine::GameObject&) {});
    auto* mask = Add(Make<GameItemAccessory>(24, ItemsTypes::Accessory, {SkinSlot::Mask, SkinSlot::Glass}));
    mask->ModelPrefab = "TestMask";
    StuffManager::EquipItem(mask, false);
    EXPECT_EQ(rig->GetPlaceholder(SkinSlot::Mask)->ChildCount(), 1);
    EXPECT_EQ(rig->GetPlaceholder(SkinSlot::Glass)->ChildCount(), 0);
    StuffManager::EquipItem(mask, false);
    // No frame runs after the second call, so the model has to leave the placeholder at once and
    // not at the end of a frame.
    EXPECT_EQ(rig->GetPlaceholder(SkinSlot::Mask)->ChildCount(), 0);
}

// A weapon sits in one slot at a time: going from slot 1 to slot 3 empties slot 1, and choosing
// slot 3 again takes the weapon off.
TEST_F(Stuff, AWeaponIntoItsOwnSlotComesOffIntoAnotherItMoves) {
    auto* pistol = Add(Make<GameItemWeapon>(1, ItemsTypes::Weapon));
    auto& weapons = PlayerStoreProfile::CurrentLoadout.Weapons;
    StuffManager::EquipWeapon(pistol, 1, false);
    EXPECT_EQ(weapons["WeaponSlot1"], 1);
    StuffManager::EquipWeapon(pistol, 3, false);
    EXPECT_EQ(weapons["WeaponSlot1"], 0);
    EXPECT_EQ(weapons["WeaponSlot3"], 1);
    StuffManager::EquipWeapon(pistol, 3, false);
    EXPECT_EQ(weapons["WeaponSlot3"], 0);
    EXPECT_FALSE(StuffManager::AlredyEquiped(pistol));
    // A negative slot and an item of another kind are refused.
    StuffManager::EquipWeapon(pistol, -1, false);
    auto* cap = Add(Make<GameItemAccessory>(23, ItemsTypes::Accessory, {SkinSlot::Hat}));
    StuffManager::EquipWeapon(cap, 2, false);
    // count is used because reading with [] would create the missing key and hide whether the
    // refused call had written one.
    EXPECT_EQ(weapons.count("WeaponSlot-1"), 0u);
    EXPECT_EQ(weapons.count("WeaponSlot2"), 0u);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Trying to proceed unknown item as weapon."));
}

// The bonus pays out as soon as it is equipped. The balance is reset to 1000 for each VIP level,
// so both must end at 1000 + 500; a VIP multiplier would show at level 3.
TEST_F(Stuff, AMoneyBonusAddsExactlyItsValueAtAnyVipLevel) {
    auto bonus = Make<GameItemBonus>(70, ItemsTypes::Bonus);
    bonus->BonusType = BonusTypes::Money;
    bonus->BonusValue = 500;
    GameItemBonus* b = Add(bonus);
    for (int vip : {0, 3}) {
        PlayerInfoManager::SetVipLevel(vip);
        PlayerInfoManager::SetMoney(1000);
        StuffManager::EquipItem(b, true);
        EXPECT_EQ(PlayerInfoManager::Money(), 1500) << vip;
    }
}

// Both abilities name skin 30. Taking one off must leave the skin while the other still uses it,
// and only the last one removes it.
TEST_F(Stuff, ASkinSharedWithAnotherEquippedAbilityStays) {
    Add(Make<GameItemClothes>(30, ItemsTypes::Clothes, {SkinSlot::Body}));
    auto* fly = Add(Make<GameItemFly>(61, ItemsTypes::Ability));
    fly->RelatedSkins = {30};
    auto* climb = Add(Make<GameItemWallClimb>(62, ItemsTypes::Ability));
    climb->IsActive = false;
    climb->RelatedSkins = {30};
    StuffManager::EquipAbility(fly, 0);
    StuffManager::EquipAbility(climb, 4);
    EXPECT_EQ(Worn("BodyID"), 30);
    StuffManager::UnequipAbility(fly, true);
    EXPECT_EQ(Worn("BodyID"), 30);
    StuffManager::UnequipAbility(climb, true);
    EXPECT_EQ(Worn("BodyID"), 0);
    // Slots outside the arrays are refused.
    EXPECT_FALSE(PlayerAbilityManager::AddAbility(fly, 3));
    EXPECT_FALSE(PlayerAbilityManager::AddAbility(climb, 5));
}

// The jacket fills two slots but its stats count once: stat 2 is 5 + 2 = 7 and not 12, and stat 3
// stays 1.5.
TEST_F(Stuff, EquipAllRebuildsTheSavedOutfitAndTheBonuses) {
    auto jacket = Make<GameItemClothes>(20, ItemsTypes::Clothes, {SkinSlot::Body, SkinSlot::Arms});
    jacket->StatAttributes = {{2, 5.0f}, {3, 1.5f}};
    auto hat = Make<GameItemAccessory>(23, ItemsTypes::Accessory, {SkinSlot::Hat});
    hat->StatAttributes = {{2, 2.0f}};
    Add(jacket);
    Add(hat);
    auto& skin = PlayerStoreProfile::CurrentLoadout.Skin;
    // The IDs are written straight into the loadout, as after a load. EquipAll must not treat them
    // as already worn and toggle them off, which the checks on BodyID and HatID would show.
    skin["BodyID"] = skin["ArmsID"] = 20;
    skin["HatID"] = 23;
    std::map<int32_t, float> applied;
    testing_support::JoinFake<testing_support::StatBonusesFake>(Services::Current().statBonuses).apply =
        [&](const std::map<int32_t, float>& bonus) { applied = bonus; };
    StuffManager::EquipAll();
    EXPECT_EQ(skin["BodyID"], 20);
    EXPECT_EQ(skin["HatID"], 23);
    EXPECT_EQ(applied, (std::map<int32_t, float>{{2, 7.0f}, {3, 1.5f}}));
}

// From 60 seconds up the text shows whole minutes, so 150 gives "2m". Below that it shows whole
// seconds in two digits, cut and not rounded: 59.5 gives "59". Negative time reads "00".
TEST_F(Stuff, TimerTextAndFill) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{150, "2m"}, {60, "1m"}, {59.5f, "59"}, {5.2f, "05"}, {-1, "00"}};
    for (const Case& c : cases) EXPECT_EQ(PowerUpTimeStatusItem::TimerTextFor(c.seconds), c.text) << c.seconds;
    // The fill is the elapsed share, 1 - remaining / duration, kept within 0 and 1. With 90 of 60
    // seconds left it would be -0.5 and becomes 0; with -2 left it would exceed 1 and becomes 1.
    EXPECT_FLOAT_EQ(PowerUpTimeStatusItem::FillFor(30, 60), 0.5f);
    EXPECT_FLOAT_EQ(PowerUpTimeStatusItem::FillFor(90, 60), 0.0f);
    EXPECT_FLOAT_EQ(PowerUpTimeStatusItem::FillFor(10, 0), 1.0f);  // no division by 0
    EXPECT_FLOAT_EQ(PowerUpTimeStatusItem::FillFor(-2, 60), 1.0f);
    GameItemPowerUp p;
    p.ShopVariables.Description = "Faster";
    EXPECT_EQ(PowerUpTimeStatusItem::DescriptionFor(p, 75), "Faster (01:15)");
}

// Removing entries while walking the tracked list can skip the neighbour of a removed one. Two
// power-ups ending in the same check would expose that, and both the list and the status map have
// to end up empty.
TEST_F(Stuff, TwoPowerUpsEndingInTheSameCheckLeaveThePanelTogether) {
    auto* a = Add(Make<GameItemPowerUp>(40, ItemsTypes::PowerUp));
    auto* b = Add(Make<GameItemPowerUp>(41, ItemsTypes::PowerUp));
    engine::GameObject* row = engine::Templates::Create("StatusRow");
    row->AddComponent<PowerUpTimeStatusItem>();
    auto* panel = engine::GameObject::Create("Status")->AddComponent<PowerUpTimeStatusPanel>();
    panel->StatusItemPrefab = engine::Ref<engine::GameObject>(row);
    for (GameItemPowerUp* p : {a, b}) {
        p->RemainingDuration = 3;
        StuffManager::EquipItem(p, true);
    }
    Frames(1, 0.02f);
    panel->Check();
    EXPECT_EQ(panel->trackedPowerUps, (std::vector<int32_t>{40, 41}));
    // 3.5 seconds is past the duration of 3 for both.
    Seconds(3.5f, 0.02f);  // both run out together
    EXPECT_FALSE(a->isActive);
    EXPECT_FALSE(b->isActive);
    panel->Check();
    EXPECT_TRUE(panel->trackedPowerUps.empty());
    EXPECT_TRUE(panel->powerUpToStatus.empty());
}

// A garment taken off with nothing by default under it leaves its slot bare; a ragdoll's rig that
// wakes later dresses itself from the loadout and becomes the manager's ragdoll rig.
TEST_F(Stuff, BareSlotsAfterTakingOffAndARagdollRigDressedWhenItWakes) {
    auto* hoodie = Add(Make<GameItemClothes>(24, ItemsTypes::Clothes, {SkinSlot::Body, SkinSlot::Arms}));
    hoodie->SkinMesh = "Cube";
    StuffManager::EquipItem(hoodie, false);
    ASSERT_TRUE(Renderer(SkinSlot::Body).Enabled());
    StuffManager::EquipItem(hoodie, false);
    EXPECT_EQ(Worn("BodyID"), 0);
    EXPECT_FALSE(Renderer(SkinSlot::Body).Enabled()) << "no default under it: nothing drawn";

    engine::GameObject* ragdoll = engine::GameObject::Create("Ragdoll");
    // The ragdoll is switched off before its rig is built, so that the rig first becomes active at
    // SetActive(true) below, with DressOnEnable already set.
    ragdoll->SetActive(false);
    StuffHelper::BuildRig(*ragdoll, nullptr);
    auto* ragdollRig = ragdoll->GetComponent<StuffHelper>();
    ragdollRig->DressOnEnable = true;
    // Only the live rig is dressed by this call. The sleeping one has to take the hoodie from the
    // loadout when it wakes.
    StuffManager::EquipItem(hoodie, false);
    EXPECT_EQ(manager->CurrentHelperRagdoll.Get(), nullptr);
    ragdoll->SetActive(true);
    EXPECT_EQ(manager->CurrentHelperRagdoll.Get(), ragdollRig);
    EXPECT_TRUE(ragdollRig->GetRenderer(SkinSlot::Body)->Enabled());
    EXPECT_EQ(ragdollRig->GetRenderer(SkinSlot::Body)->SharedMesh(), engine::Mesh::Find("Cube"));
    EXPECT_FALSE(rig->DressOnEnable) << "the live rig is the scene's to set";
}

TEST_F(Stuff, TheCatalogueHoldsEveryKind) {
    // Starts from an empty registry, so the kinds counted below come from the catalogue alone.
    ItemsManager::DestroyInstance();
    ASSERT_GT(ItemCatalogue::LoadIntoRegistry(), 0u);
    ItemsManager& registry = ItemsManager::Instance();
    std::set<ItemsTypes> kinds;
    for (int32_t id : registry.Order()) kinds.insert(registry.GetItem(id)->Type);
    for (ItemsTypes t : {ItemsTypes::Weapon, ItemsTypes::PatronContainer, ItemsTypes::Clothes, ItemsTypes::Accessory, ItemsTypes::Ability,
                         ItemsTypes::Pack, ItemsTypes::Bonus, ItemsTypes::PowerUp, ItemsTypes::Vehicle, ItemsTypes::CharacterModel,
                         ItemsTypes::Property})
        EXPECT_TRUE(kinds.count(t)) << static_cast<int>(t);
    // The type value alone does not prove that the right class was built, so two entries are
    // checked by cast. Items 51 and 60 must keep these classes in the catalogue.
    EXPECT_NE(dynamic_cast<GameItemPlayerChanger*>(registry.GetItem(51)), nullptr);
    EXPECT_NE(dynamic_cast<GameItemFly*>(registry.GetItem(60)), nullptr);
}

}  // namespace
