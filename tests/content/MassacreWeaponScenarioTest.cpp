// A massacre task lends the player its weapon and gives his own back, in the game scene.
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "missions/Tasks.h"
#include "tests/content/GameSceneFixture.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponController.h"

namespace {

// Drives a MassacreTask by hand against the game scene's player: the start puts a lent weapon into
// a slot and locks the weapon set, and the finish undoes both. The test first looks for an item
// whose weapon differs from what its slot holds, so that the swap and the return can be told
// apart.
class MassacreWeaponScenario : public testing_support::GameSceneScenario {};

TEST_F(MassacreWeaponScenario, TheTaskEquipsItsWeaponLockedAndReturnsTheOwnOneAtTheEnd) {
    WeaponController* controller = WeaponController::PlayerController();
    ASSERT_NE(controller, nullptr);
    // A weapon item whose weapon the player does not carry in its slot.
    int lent = 0, slot = -1;
    engine::GameObject* lentTemplate = nullptr;
    for (int32_t id : ItemsManager::Instance().Order()) {
        auto* item = ItemsManager::Instance().GetItemAs<GameItemWeapon>(id);
        engine::GameObject* templ = item ? engine::Templates::Get(item->WeaponName) : nullptr;
        const Weapon* weapon = templ ? templ->GetComponent<Weapon>() : nullptr;
        if (!weapon) continue;
        // A negative s means the set has no slot of the type this weapon goes to. A weapon already
        // in that slot is passed over too, since lending it would change nothing the checks could
        // see.
        const int s = controller->WeaponSet.FirstSlotOfType(controller->GetTargetSlot(*weapon));
        if (s < 0 || controller->WeaponSet.WeaponInSlot(s) == templ) continue;
        lent = id, slot = s, lentTemplate = templ;
        break;
    }
    ASSERT_GT(lent, 0) << "the shop sells weapons";
    // Taken before TaskStart replaces the slot's content, as the pointer to compare with at the
    // end.
    engine::GameObject* own = controller->WeaponSet.WeaponInSlot(slot);

    MassacreTask task;
    task.WeaponItemID = lent;
    task.TaskStart();
    EXPECT_EQ(controller->WeaponSet.WeaponInSlot(slot), lentTemplate);
    EXPECT_TRUE(controller->SlotIsTemporary(slot));
    EXPECT_TRUE(controller->WeaponSet.Locked) << "the lent weapon stays in hand";
    task.Finished();
    EXPECT_FALSE(controller->WeaponSet.Locked);
    EXPECT_FALSE(controller->SlotIsTemporary(slot));
    EXPECT_EQ(controller->WeaponSet.WeaponInSlot(slot), own) << "the player's own weapon is back";
}

}  // namespace
