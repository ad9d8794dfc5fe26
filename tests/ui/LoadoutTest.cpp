/*
 * Checks the player's loadout as a plain record and then its trip through stored preferences. The
 * record tests cover its starting keys, the text form of weapon slots and the lists of ids read
 * out of it. The profile tests work on the static CurrentLoadout: they fill it, save it, replace
 * or spoil one side, and load it back. Since that record is shared, each test sets the values it
 * depends on.
 */
#include <gtest/gtest.h>

#include "framework/BaseProfile.h"
#include "framework/ZelvanSerializier.h"
#include "tests/ui/UiFixture.h"
#include "ui/Loadout.h"

using Game::Shop::Loadout;

TEST(Loadout, NewRecordHasTheSkinKeysAtZeroAndZeroedPowers) {
    Loadout l;
    EXPECT_EQ(l.Skin.size(), 23u);
    for (auto& [key, id] : l.Skin) EXPECT_EQ(id, 0) << key;
    // Asked with count because indexing would insert a missing key and hide its absence.
    EXPECT_TRUE(l.Skin.count("UpperLegsID") && l.Skin.count("LowerLegsID"));
    EXPECT_TRUE(l.Weapons.empty());
    EXPECT_EQ(l.ActiveSuperpowers, std::vector<int32_t>(3, 0));
    EXPECT_EQ(l.PasiveSuperpowers, std::vector<int32_t>(5, 0));
}

TEST(Loadout, WeaponKeysInDecimal) {
    EXPECT_EQ(Loadout::KeyFromWeaponSlot(12), "WeaponSlot12");
    EXPECT_EQ(Loadout::WeaponSlotFromKey("WeaponSlot12"), 12);
    // A slot needs the prefix and a number after it; a letter, nothing at all or another prefix
    // gives an empty result.
    EXPECT_FALSE(Loadout::WeaponSlotFromKey("WeaponSlotX"));
    EXPECT_FALSE(Loadout::WeaponSlotFromKey("WeaponSlot"));
    EXPECT_FALSE(Loadout::WeaponSlotFromKey("Other3"));
}

TEST(Loadout, EquippedSkinsAreDistinctInKeyOrder) {
    Loadout l;
    l.Skin["HatID"] = 7;
    l.Skin["HeadID"] = 7;
    l.Skin["BodyID"] = 3;
    // The 7 worn twice is listed once and the zeros are left out. Key order is the record's own:
    // in alphabetical order BodyID's 3 would come first.
    EXPECT_EQ(l.GetEquipedSkinIDs(), (std::vector<int32_t>{7, 3}));
    l.Weapons[Loadout::KeyFromWeaponSlot(2)] = 9;
    auto all = l.AllValues();
    // Unlike the equipped list, this one keeps zeros and repeats: 23 skin values and one weapon,
    // with the weapon last. The superpowers are not in it.
    ASSERT_EQ(all.size(), 24u);
    EXPECT_EQ(all.back(), 9);
}

class StoreProfile : public UiTest {};

TEST_F(StoreProfile, JsonRoundTripKeepsSlotTwelveAndTheSkins) {
    PlayerStoreProfile::CurrentLoadout.Weapons[Loadout::KeyFromWeaponSlot(12)] = 44;
    PlayerStoreProfile::CurrentLoadout.Skin["LowerLegsID"] = 21;
    PlayerStoreProfile::CurrentLoadout.ActiveSuperpowers[2] = 8;
    PlayerStoreProfile::SaveLoadout();
    std::string stored = engine::PlayerPrefs::GetString(BaseProfile::Key("Loadout"));
    EXPECT_NE(stored.find("\"WeaponSlot12\":44"), std::string::npos) << stored;
    // Wiped in memory, so the values checked after loading can come only from the stored text.
    PlayerStoreProfile::CurrentLoadout = Loadout();
    PlayerStoreProfile::LoadLoadout();
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Weapons["WeaponSlot12"], 44);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Skin["LowerLegsID"], 21);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.ActiveSuperpowers[2], 8);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Skin.size(), 23u);
}

TEST_F(StoreProfile, LoadingAfterAClearOrACorruptValueGivesAFreshRecord) {
    // The last text is valid JSON but not an object, so parsing alone is not enough to accept a
    // record.
    for (const char* stored : {"", "{not json", "42"}) {
        // Cleared in each pass, or the warning of an earlier one would satisfy the check.
        engine::Log::Clear();
        // Both the saved and the current record hold 5 before the load, so the 0 afterwards shows
        // that neither was kept.
        PlayerStoreProfile::CurrentLoadout.Skin["HatID"] = 5;
        PlayerStoreProfile::SaveLoadout();
        if (*stored) engine::PlayerPrefs::SetString(BaseProfile::Key("Loadout"), stored);
        else PlayerStoreProfile::ClearLoadout();
        PlayerStoreProfile::LoadLoadout();
        EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Skin["HatID"], 0) << stored;
        EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Cant find saved loadout. Creating new one.")) << stored;
    }
}

TEST_F(StoreProfile, TheProfileInstanceThrowsWhenMissing) {
    EXPECT_THROW(PlayerStoreProfile::Instance(), engine::NotInitialized);
    // No frame is run: adding the component is enough for Instance to find it.
    engine::GameObject::Create("P")->AddComponent<PlayerStoreProfile>();
    EXPECT_NO_THROW(PlayerStoreProfile::Instance());
}
