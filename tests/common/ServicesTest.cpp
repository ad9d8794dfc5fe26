/*
 * Checks that the service table reports its unfilled slots by name, and that filling one removes
 * just that name from the report. The test then replaces the world and looks the table up again.
 */
#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/Services.h"
#include "tests/support/WorldFixture.h"

namespace {

using ServicesTable = testing_support::WorldTest;

struct Reloading final : IPlayerWeaponState {
    bool PlayerWeaponReloading() const override { return true; }
};

// The table belongs to its World: a join lasts as long as the World, and a new World starts empty.
TEST_F(ServicesTable, NamesTheEmptySlotsOfItsWorldOnly) {
    Services& table = Services::Current();
    const std::vector<std::string_view> all = table.Empty();
    ASSERT_EQ(all.size(), table.Slots().size());
    EXPECT_NE(std::find(all.begin(), all.end(), "playerWeapon"), all.end());
    EXPECT_EQ(table.playerWeapon.Get(), nullptr);

    // Ownership of the implementation passes to the table here.
    table.playerWeapon.Join(std::make_unique<Reloading>());
    ASSERT_NE(table.playerWeapon.Get(), nullptr);
    EXPECT_TRUE(table.playerWeapon.Get()->PlayerWeaponReloading());
    const std::vector<std::string_view> left = table.Empty();
    EXPECT_EQ(left.size(), all.size() - 1);
    EXPECT_EQ(std::find(left.begin(), left.end(), "playerWeapon"), left.end());

    // Rebuilds the world by hand within one test. The reference taken earlier belongs to the old
    // world, so the table must be fetched anew.
    TearDown();
    SetUp();
    EXPECT_EQ(Services::Current().playerWeapon.Get(), nullptr) << "a new World has a table of its own";
}

}  // namespace
