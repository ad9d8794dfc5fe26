/*
 * Runs a SectorManager in a small simulated world and checks which grid sectors it keeps active
 * around the camera. A test places the viewer and creates the manager through Manager(), then lets
 * physics steps pass with Frames() or Move(). The manager recomputes at the first step and again
 * when its period has run out, which at 2 s and 0.02 s per step is step 101, so the step counts
 * here are tied to that rhythm. Activation and deactivation events are collected by Listen() in
 * the journal, which is compared with the manager's own list.
 */
#include "framework/SectorManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/framework/SectorFixture.h"
#include "tests/support/Matchers.h"

namespace {
using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

class SectorManagerTest : public sector_testing::SectorTest {
protected:
    // One inner vector for each event, so a test can check how many events came as well as which
    // sectors they carried. An event with an empty list still counts as an entry.
    struct Journal {
        std::vector<std::vector<int32_t>> activated, deactivated;
    };
    // Empties the journal and then subscribes, so only events raised after this call are recorded.
    // It needs a manager that already exists.
    Journal Listen(SectorManager& m) {
        journal = {};
        m.AddOnActivateListener([this](const std::vector<int32_t>& s) { journal.activated.push_back(s); });
        m.AddOnDeactivateListener([this](const std::vector<int32_t>& s) { journal.deactivated.push_back(s); });
        return journal;
    }
    Journal journal;
};

// The index is x + 10 * z, counted from the corner at (-500, -500), and y plays no part. For (250,
// 0, -250), x = 750 / 100 = 7 and z = 250 / 100 = 2, which gives 27. Positions off the grid and
// NaN give -1.
TEST_F(SectorManagerTest, SectorIndexTable) {
    SectorManager* m = Manager(Vector3(0, 0, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector3 at;
        int32_t sector;
    } cases[] = {
        {{-499, 7, -499}, 0},   {{499, -3, 499}, 99}, {{250, 0, -250}, 27}, {{600, 0, 0}, -1},
        {{0, 0, -501}, -1},     {{-500, 0, -500}, 0}, {{500, 0, 500}, -1},  // the far edge is no cell
        {{nan, 0, 0}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(m->GetSector(c.at), c.sector) << c.at.x << "," << c.at.z;
    EXPECT_EQ(m->SectorByCoords(7, 2), 27);
    // Each coordinate is checked on its own: without that, (10, 0) would give 10, the valid index
    // of cell (0, 1).
    EXPECT_EQ(m->SectorByCoords(10, 0), -1);
    EXPECT_EQ(m->SectorByCoords(0, -1), -1);
    int32_t x = 0, z = 0;
    m->GetSectorCoords(27, x, z);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(z, 2);
    EXPECT_FLOAT_EQ(m->DistanceInSectors(0, 34), 5.0f);  // (0,0) to (4,3)
    EXPECT_THAT(m->GetSectorCenter(27), testing_support::VectorNear(Vector3(250, 0, -250), 1e-4f));
    EXPECT_FLOAT_EQ(m->SectorCount(), 100);
}

// With the manager at (1000, 50, 1000) the grid spans 500..1500 on x and z, so the world origin is
// off it. The start point keeps the manager's height of 50. The manager has to be moved before the
// component is added.
TEST_F(SectorManagerTest, GridFollowsTheManagersPosition) {
    camera->transform().SetPosition(Vector3(1000, 0, 1000));
    auto* go = engine::GameObject::Create("SectorManager");
    go->transform().SetPosition(Vector3(1000, 50, 1000));
    auto* m = go->AddComponent<SectorManager>();
    EXPECT_EQ(m->GetSector(Vector3(501, 0, 501)), 0);
    EXPECT_EQ(m->GetSector(Vector3(0, 0, 0)), -1);
    EXPECT_THAT(m->StartPoint(), testing_support::VectorNear(Vector3(500, 50, 500), 1e-4f));
}

// ElementsAre pins the order too: columns by rising x, within a column by rising z, cells off the
// grid left out, and the sector itself last. An invalid index gives an empty list.
TEST_F(SectorManagerTest, AroundSectorsAtCornersEdgesAndInside) {
    SectorManager* m = Manager(Vector3(0, 0, 0));
    EXPECT_THAT(m->GetAroundSectors(0), ElementsAre(10, 1, 11, 0));
    EXPECT_THAT(m->GetAroundSectors(5), ElementsAre(4, 14, 15, 6, 16, 5));
    EXPECT_THAT(m->GetAroundSectors(55), ElementsAre(44, 54, 64, 45, 65, 46, 56, 66, 55));
    EXPECT_THAT(m->GetAroundSectors(100), IsEmpty());
    EXPECT_THAT(m->GetAroundSectors(-1), IsEmpty());
    for (int32_t corner : {0, 9, 90, 99}) EXPECT_EQ(m->GetAroundSectors(corner).size(), 4u) << corner;
    for (int32_t edge : {5, 50, 59, 95}) EXPECT_EQ(m->GetAroundSectors(edge).size(), 6u) << edge;
}

TEST_F(SectorManagerTest, StartsWithTheBlockAroundTheViewerWithoutEvents) {
    SectorManager* m = Manager(Vector3(50, 0, 50));  // sector 55
    Listen(*m);
    Frames(1, 0.02f);  // the first recomputation: still in its sector, nothing changes
    EXPECT_EQ(m->ViewerSector(), 55);
    EXPECT_THAT(m->ActiveSectors(), ElementsAre(44, 54, 64, 45, 65, 46, 56, 66, 55));
    EXPECT_THAT(journal.activated, IsEmpty());
    // The viewer's sector is listed twice.
    std::vector<int32_t> all = m->GetAllActiveSectors();
    EXPECT_EQ(all.size(), 10u);
    EXPECT_EQ(std::count(all.begin(), all.end(), 55), 2);
    // The NonAlloc form appends without clearing: the -7 stays in front and the ten entries
    // follow, hence 11.
    std::vector<int32_t> mine{-7};
    m->GetAllActiveSectorsNonAlloc(mine);
    EXPECT_EQ(mine.size(), 11u);
    EXPECT_EQ(mine.front(), -7);
    EXPECT_FLOAT_EQ(m->UpdateTime(), 2.0f);
}

TEST_F(SectorManagerTest, TheFirstRecomputationSeesNoSpeed) {
    // Far from the origin: measured from (0, 0, 0) the first speed would be several hundred.
    SectorManager* m = Manager(Vector3(-450, 0, 450));
    Frames(1, 0.02f);
    EXPECT_EQ(m->ViewerVelocity().Magnitude(), 0.0f);
    EXPECT_FALSE(m->IsExtraSectors());
    EXPECT_FLOAT_EQ(m->UpdateTime(), 2.0f);
}

// At step 101 the viewer has moved 20 x 0.02 x 100 = 40 units in 2 s, so the measured speed is 20,
// above the limit of 15 for extra sectors.
TEST_F(SectorManagerTest, LookAheadAtSpeed) {
    SectorManager* m = Manager(Vector3(95, 0, 50));  // sector 55, 5 units from 56
    Listen(*m);
    Move(Vector3(20, 0, 0), 101);  // the second recomputation, 2 s later, at x = 135
    EXPECT_EQ(m->ViewerSector(), 56);
    EXPECT_TRUE(m->IsExtraSectors());
    EXPECT_FLOAT_EQ(m->DynamicSectorSize(), 200);
    // Columns 5 to 8 are the block around 56 joined with the one around 57. Before the move
    // columns 4 to 6 were active, so 7 and 8 are new and 4 is dropped; the shared columns appear
    // in neither event.
    std::vector<int32_t> expected;
    for (int32_t z = 4; z <= 6; ++z)
        for (int32_t x = 5; x <= 8; ++x) expected.push_back(x + z * 10);
    EXPECT_THAT(m->ActiveSectors(), UnorderedElementsAreArray(expected));
    ASSERT_EQ(journal.activated.size(), 1u);
    EXPECT_THAT(journal.activated[0], UnorderedElementsAreArray({47, 57, 67, 48, 58, 68}));
    ASSERT_EQ(journal.deactivated.size(), 1u);
    EXPECT_THAT(journal.deactivated[0], UnorderedElementsAreArray({44, 54, 64}));
    EXPECT_NEAR(m->UpdateTime(), 0.4f, 1e-4f);  // 2 / (20 x 0.2 + 1)
}

TEST_F(SectorManagerTest, PeriodShortensWithSpeed) {
    struct Case {
        float speed, period;
    } cases[] = {{0.05f, 2.0f}, {5, 1.0f}, {15, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // A new world for each speed, so that no manager or measured position carries over. The
        // calls stay paired: the framework's own SetUp is undone first, and its final TearDown
        // ends the last world made here.
        TearDown();
        SetUp();
        SectorManager* m = Manager(Vector3(10, 0, 10));
        Move(Vector3(0, 0, c.speed), 101);
        EXPECT_NEAR(m->UpdateTime(), c.period, 1e-3f);
        EXPECT_FALSE(m->IsExtraSectors());  // 15 is not above 15
    }
}

TEST_F(SectorManagerTest, OffTheGridNothingIsActive) {
    SectorManager* m = Manager(Vector3(700, 0, 0));
    Listen(*m);
    Frames(1, 0.02f);
    EXPECT_EQ(m->ViewerSector(), -1);
    EXPECT_THAT(m->ActiveSectors(), IsEmpty());
    EXPECT_FALSE(m->IsInActiveSector(Vector3(900, 0, 0)));
    EXPECT_FALSE(m->IsInActiveSector(Vector3(50, 0, 50)));
    // Coming back onto the grid (a jump: fast, so the block ahead at 58 comes too) activates
    // the block there.
    camera->transform().SetPosition(Vector3(450, 0, 0));
    Frames(100, 0.02f);
    EXPECT_EQ(m->ViewerSector(), 59);
    ASSERT_FALSE(journal.activated.empty());
    EXPECT_THAT(journal.activated.back(), ::testing::IsSupersetOf(m->GetAroundSectors(59)));
    // Sector 47 is in column 7, which the block around 59 does not reach, so its presence proves
    // that the block ahead was added.
    EXPECT_THAT(journal.activated.back(), ::testing::Contains(47));
    EXPECT_TRUE(m->IsInActiveSector(Vector3(450, 0, 0)));
    EXPECT_FALSE(m->IsInActiveSector(Vector3(-450, 0, 0)));
}

// The refresh takes two recomputations. The one at step 101 drops the whole block and raises no
// activation event; the next one, with the viewer still in 55, brings the block back.
TEST_F(SectorManagerTest, DeathRefreshDeactivatesAllThenReactivatesTheBlock) {
    SectorManager* m = Manager(Vector3(50, 0, 50));
    Frames(1, 0.02f);
    Listen(*m);
    m->PlayerDieEvent();
    Frames(100, 0.02f);
    ASSERT_EQ(journal.deactivated.size(), 1u);
    EXPECT_THAT(journal.deactivated[0], UnorderedElementsAreArray(m->GetAroundSectors(55)));
    EXPECT_THAT(journal.activated, IsEmpty());
    EXPECT_THAT(m->ActiveSectors(), IsEmpty());
    Frames(100, 0.02f);
    ASSERT_EQ(journal.activated.size(), 1u);
    EXPECT_THAT(journal.activated[0], UnorderedElementsAreArray(m->GetAroundSectors(55)));
    // The second recomputation also raises a deactivation event, with an empty list, so listeners
    // have to accept one.
    EXPECT_THAT(journal.deactivated.back(), IsEmpty());
}

// The viewer goes from 55 to 56, which changes the block, so a listener still attached would have
// been called. The first manager stays the instance and the second never fills its list.
TEST_F(SectorManagerTest, ASecondManagerStaysIdleAndListenersOfDestroyedOwnersAreDropped) {
    SectorManager* m = Manager(Vector3(50, 0, 50));
    auto* second = engine::GameObject::Create("Second")->AddComponent<SectorManager>();
    EXPECT_EQ(&SectorManager::Instance(), m);
    auto* owner = engine::GameObject::Create("Owner");
    int calls = 0;
    m->AddOnActivateListener(*owner, [&](const std::vector<int32_t>&) { ++calls; });
    engine::DestroyImmediate(owner);
    camera->transform().SetPosition(Vector3(150, 0, 50));
    Frames(101, 0.02f);
    EXPECT_EQ(m->ViewerSector(), 56);
    EXPECT_EQ(calls, 0);
    EXPECT_THAT(second->ActiveSectors(), IsEmpty());
}

TEST_F(SectorManagerTest, WithoutAManagerInstanceFailsByName) {
    try {
        SectorManager::Instance();
        FAIL() << "no throw";
    } catch (const engine::NotInitialized& e) {
        EXPECT_STREQ(e.what(), "SectorManager is not initialized");
    }
}

}  // namespace
