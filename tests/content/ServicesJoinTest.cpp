/*
 * Checks that the services table is filled once the game scene is loaded, and that it leads to the
 * right objects. The first test compares the table's slots with the list of open ones in both
 * directions, so neither can change without the other. The second asks the same question through
 * the table and of the owner in the scene, and expects equal answers.
 */
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "city/FactionsManager.h"
#include "common/IEvent.h"
#include "common/Services.h"
#include "content/ServicesJoin.h"
#include "missions/GameEventManager.h"
#include "tests/content/GameSceneFixture.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {

using GameSceneServices = testing_support::GameSceneScenario;

// Every join of the game scene is made, or is listed as open with the class it waits for; a
// listed one that is joined by now must leave the list.
TEST_F(GameSceneServices, EverySlotIsJoinedOrOpenOnPurpose) {
    // Both sets hold views, not copies, so the names have to outlive them.
    std::set<std::string_view> open;
    for (int i = 0; i < content::kOpenServiceCount; ++i) open.insert(content::kOpenServices[i].slot);
    std::set<std::string_view> slots;
    for (const ServiceSlotBase* slot : Services::Current().Slots()) {
        slots.insert(slot->Name());
        if (open.count(slot->Name()))
            EXPECT_FALSE(slot->Joined()) << "service " << slot->Name() << " is joined: take it off kOpenServices";
        else
            EXPECT_TRUE(slot->Joined()) << "service " << slot->Name()
                                        << " is left empty: join it in content/ServicesJoin.cpp or list it in kOpenServices";
    }
    // The other direction: a misspelt or outdated entry matches no slot in the loop above and
    // would go unnoticed there.
    for (std::string_view name : open) EXPECT_TRUE(slots.count(name)) << "kOpenServices names no slot " << name;
}

// The joins answer as their owners in the scene do.
TEST_F(GameSceneServices, JoinsReachTheOwnersOfTheScene) {
    Services& table = Services::Current();
    ASSERT_TRUE(GameEventManager::IsInitialized());
    EXPECT_EQ(Services::GameEvents(), GameEventManager::Instance().Event.get());

    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    ASSERT_NE(pim, nullptr);
    // Checked before use, since the lines below call through this pointer.
    ASSERT_NE(table.interactions.Get(), nullptr);
    EXPECT_TRUE(table.interactions.Get()->Present());
    ASSERT_NE(pim->Player.Get(), nullptr) << "the player manager gave the interactions its body";
    EXPECT_EQ(table.interactions.Get()->Player(), pim->Player.Get());
    EXPECT_EQ(table.interactions.Get()->InVehicle(), pim->inVehicle);

    ASSERT_TRUE(FactionsManager::IsInitialized());
    // Compares with the manager's current answer instead of fixed values, so retuning the
    // relations doesn't break the test.
    for (Faction other : {Faction::Police, Faction::Civilian, Faction::Gang})
        EXPECT_EQ(table.factions.Get()->GetRelations(Faction::Player, other), FactionsManager::Instance().GetRelations(Faction::Player, other));
}

}  // namespace
