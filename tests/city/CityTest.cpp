/*
 * Tests the city's rules on small hand-made data and on the shipped resources: road maps and lane
 * geometry, the game event channel, faction relations, spawn mixes and traffic lights. The fixture
 * resets the process-wide state and supplies a traffic manager with empty maps, so the road tests
 * pass their own map to each call. Components that read their settings when enabled are built on
 * an inactive object, or disabled, and switched on once filled in. Several tests count logged
 * errors, so an unrelated error would fail them too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "character/HitEntity.h"
#include "city/FactionsManager.h"
#include "city/GameEvent.h"
#include "city/RoadMaps.h"
#include "city/SpawnMixes.h"
#include "city/TrafficLight.h"
#include "city/TrafficManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "framework/BaseListScriptable.h"
#include "framework/BaseProfile.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

RoadMapPoint P(Vector3 at, std::vector<int32_t> links, int lanes = 2) {
    RoadMapPoint p;
    p.Point = at;
    for (int32_t i : links) p.links.push_back({i, 0.5f});
    p.LineCount = lanes;
    return p;
}

class CityTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::ResetProcessState();
        // The maps may follow the component, as long as they are set before the first frame starts
        // the manager.
        traffic = GameObject::Create("Traffic")->AddComponent<TrafficManager>();
        // Empty maps: a manager that starts without one logs an error the tests here do not count.
        traffic->m_RoadMapCars = std::make_shared<RoadMap>();
        traffic->m_RoadMapPedestrian = std::make_shared<RoadMap>();
    }
    TrafficManager* traffic = nullptr;
};

// ---- road map ----

TEST_F(CityTest, ACorruptMapIsMendedWithOneErrorNamingIt) {
    RoadMap map;
    map.Add(P({0, 0, 0}, {1, 7, -1, 0}));  // out of range, negative, itself
    map.Add(P({10, 0, 0}, {0, 2}));
    map.Add(P({20, 0, 0}, {}));  // linked to, but without links of its own
    map.Add(P({30, 0, 0}, {2}, 0));  // only leads to the empty point
    // The 5 matches the links dropped: 7, -1 and 0 at point 0, then the link to point 2 at points
    // 1 and 3. Point 3's lane count is raised from 0 to 1 without adding to it.
    EXPECT_EQ(ValidateRoadMap(map, "Test/Broken"), 5);
    EXPECT_EQ(map[0].links.size(), 1u);
    EXPECT_EQ(map[1].links.size(), 1u) << "the link to the empty point is dropped";
    EXPECT_TRUE(map[3].links.empty());
    EXPECT_EQ(map[3].LineCount, 1);
    ASSERT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
    EXPECT_NE(engine::Log::Entries().back().text.find("Test/Broken"), std::string::npos);
    // The route arrives at point 2, which has no links, so there is nowhere to go on to and the
    // call reports false.
    int32_t from = 3, to = 2, line = 1;
    EXPECT_FALSE(TrafficManager::GetNextRoute(map, from, to, line)) << "a point without links is no route";
    EXPECT_EQ(TrafficManager::BestDestinationPoint(map, 2), -1);
}

TEST_F(CityTest, PointsThatAreNotFiniteAreCutOffWithTheirIndicesKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RoadMap map;
    map.Add(P({0, 0, 0}, {1, 2}));
    map.Add(P({nan, 0, 0}, {0, 2}));  // not a place
    map.Add(P({20, 0, 0}, {0, 1}));
    map.Add(P({30, 0, 0}, {2}));
    // Point 3 is itself a valid place; its only link is dropped for its infinite width.
    map[3].links[0].SpacerLineWidth = std::numeric_limits<float>::infinity();
    engine::Log::Clear();
    ValidateRoadMap(map, "Test/NaN");
    // Links are indices, so taking point 1 out of the list would shift points 2 and 3 and turn
    // sound links into wrong ones. It stays in place without links instead.
    EXPECT_EQ(map.Count(), 4);
    EXPECT_TRUE(map[1].links.empty());
    EXPECT_TRUE(map[3].links.empty());
    for (int i : {0, 2}) {
        ASSERT_EQ(map[i].links.size(), 1u) << i;
        EXPECT_NE(map[i].links[0].index, 1) << "no link leads to the cut-off point";
    }
    ASSERT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
    EXPECT_NE(engine::Log::Entries().back().text.find("not finite"), std::string::npos);
}

TEST_F(CityTest, TheShippedCarMapIsSoundAndEveryRouteStaysOnIt) {
    auto map = LoadRoadMap(kCarsRoadMapResource);
    ASSERT_GT(map->Count(), 100);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
    int32_t from = 81, to = map->Item(81).links[0].index, line = 1;
    // GetNextRoute changes its arguments: the old `to` becomes `from`, and `to` and `line`
    // describe the next stretch. Feeding them back in walks one unbroken route, and each step
    // checks that the lane exists at the point ahead and that the stretch is not too long.
    for (int i = 0; i < 2000; ++i) {
        int32_t before = to;
        ASSERT_TRUE(TrafficManager::GetNextRoute(*map, from, to, line));
        EXPECT_EQ(from, before);
        EXPECT_GE(line, 1);
        EXPECT_LE(line, map->Item(to).LineCount);
        EXPECT_LE((Vector3(map->Item(to).Point) - Vector3(map->Item(from).Point)).Magnitude(), TrafficManager::NodesMaxDistance + 1e-3f);
    }
}

TEST_F(CityTest, RouteChoiceAtACrossingNeverTurnsBackButADeadEndDoes) {
    RoadMap map;
    map.Add(P({0, 0, 0}, {1, 2, 3, 4}));  // a crossing
    map.Add(P({-30, 0, 0}, {0}));
    map.Add(P({30, 0, 0}, {0}));
    map.Add(P({0, 0, 30}, {0}));
    map.Add(P({0, 0, -30}, {0}));
    int seen[5] = {};
    for (int i = 0; i < 400; ++i) {
        // Set anew in each pass, because the call moves them on: the car comes from point 1 and is
        // about to reach the crossing at 0.
        int32_t from = 1, to = 0, line = 1;
        TrafficManager::GetNextRoute(map, from, to, line);
        ++seen[to];
        EXPECT_NE(to, 1);
    }
    // 400 draws over three exits give about 133 each, so 50 leaves ample room for chance while
    // still catching an exit that is hardly drawn.
    EXPECT_GT(seen[2], 50);
    EXPECT_GT(seen[3], 50);
    EXPECT_GT(seen[4], 50);
    // Point 1 links only to 0, where the route comes from, so the rule against turning back has to
    // give way.
    int32_t from = 0, to = 1, line = 2;
    TrafficManager::GetNextRoute(map, from, to, line);
    EXPECT_EQ(to, 0) << "a dead end turns back";
}

TEST_F(CityTest, LanesKeepRightOfTravelAndChangeByLaneCount) {
    RoadMap map;
    map.Add(P({0, 0, 0}, {1}, 2));
    map.Add(P({0, 0, 40}, {0, 2}, 2));
    map.Add(P({0, 0, 80}, {1, 3}, 1));  // fewer lanes ahead
    map.Add(P({0, 0, 120}, {2}, 3));
    Vector3 s, e;
    // The lane centre lies at spacer + lane width x (lane - 0.5). With a width of 3 that is 0.5 +
    // 1.5 = 2 for lane 1 and 0.5 + 4.5 = 5 for lane 2. The ends are also raised 0.5 above the road
    // point.
    traffic->CalcTargetPoint(map, 0, 1, 1, s, e);
    EXPECT_NEAR(s.x, 0.5f + 1.5f, 1e-4f) << "travelling +z, right is +x: spacer 0.5 + half a lane";
    EXPECT_NEAR(s.y, 0.5f, 1e-4f);
    traffic->CalcTargetPoint(map, 0, 1, 2, s, e);
    EXPECT_NEAR(s.x, 0.5f + 4.5f, 1e-4f);
    int32_t from = 0, to = 1, line = 2;
    // From point 1 the only way on without turning back is point 2, which has one lane, so lane 2
    // becomes 1.
    TrafficManager::GetNextRoute(map, from, to, line);
    EXPECT_EQ(line, 1) << "entering a point with fewer lanes clips the lane";
    // Point 3 has three lanes against one at point 2, so the lane is drawn at random; the repeats
    // check its range, not how the draws are spread.
    for (int i = 0; i < 50; ++i) {
        from = 1, to = 2, line = 1;
        TrafficManager::GetNextRoute(map, from, to, line);
        EXPECT_GE(line, 1);
        EXPECT_LE(line, 3) << "more lanes ahead draw a new lane";
    }
}

TEST_F(CityTest, AUTurnPointHasAFiniteNormal) {
    RoadMap map;
    // Both links of each point lead to the same neighbour, so the two directions coincide and give
    // no bend to take a normal from. The normal must still have length 1, since a NaN here would
    // spread into the lane ends.
    map.Add(P({0, 0, 0}, {1, 1}));
    map.Add(P({0, 0, 20}, {0, 0}));
    float r = 0;
    Vector3 n = TrafficManager::LineNormal(map, 0, 1, r);
    EXPECT_NEAR(n.Magnitude(), 1, 1e-5f);
    EXPECT_EQ(r, 1);
    Vector3 s, e;
    traffic->CalcTargetPoint(map, 0, 1, 1, s, e);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(e.x));
}

// The turn factor widens lanes at bends: 1 on a straight, sqrt 2 at a right angle, 1 at a point
// without exactly two links; a bent lane end lies w + L (k - 0.5) r from the point.
TEST_F(CityTest, ARightAngleBendWidensTheLaneBySqrtTwo) {
    struct Case {
        const char* label;
        std::vector<Vector3> ahead;  // the points linked from (0, 0, 40) besides the one behind
        float turn;
    } cases[] = {
        {"straight", {{0, 0, 80}}, 1},
        {"right angle", {{40, 0, 40}}, std::sqrt(2.0f)},
        {"dead end", {}, 1},
        {"crossing", {{40, 0, 40}, {-40, 0, 40}}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        RoadMap map;
        std::vector<int32_t> links = {0};
        // Link 0 is the point behind; the points ahead are added after the first two and so start
        // at index 2. For the crossing this gives the links {0, 2, 3}.
        for (size_t i = 0; i < k.ahead.size(); ++i) links.push_back(static_cast<int32_t>(i + 2));
        map.Add(P({0, 0, 0}, {1}));
        map.Add(P({0, 0, 40}, links));
        for (const Vector3& at : k.ahead) map.Add(P(at, {1}));
        float r = 0;
        (void)TrafficManager::LineNormal(map, 1, 0, r);
        EXPECT_NEAR(r, k.turn, 1e-5f);
        // Only a point with exactly two links is measured. At the crossing the lane end is also
        // pulled back along the road, so its distance would not follow the formula.
        if (k.ahead.size() != 1) continue;
        Vector3 s, e;
        traffic->CalcTargetPoint(map, 0, 1, 1, s, e);
        // Measured as a distance because at a bend the end moves in both x and z. The 0.5 in y
        // cancels the lift of the lane ends. The straight gives 0.5 + 1.5 = 2, the right angle 0.5
        // + 1.5 x 1.414 = 2.62.
        EXPECT_NEAR(Vector3::Distance(e, Vector3(0, 0.5f, 40)), 0.5f + 3 * 0.5f * k.turn, 1e-4f);
    }
}

// Car lane ends are pulled back from a crossroad (3 or more links) by (RoadLineSize +
// OffsetFromCrossRoadPoint) x its lane count, never from a point with two links.
TEST_F(CityTest, LaneEndsArePulledBackOnlyFromCrossroads) {
    // With a lane width of 3 this makes 4 per lane: 8 for two lanes and 4 for one. A fourth link
    // adds nothing.
    traffic->OffsetFromCrossRoadPoint = 1;
    struct Case {
        int links;
        int lanes;
        float pullBack;
    } cases[] = {{2, 2, 0}, {3, 2, 8}, {4, 2, 8}, {3, 1, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.links << " links, " << k.lanes << " lanes");
        RoadMap map;
        std::vector<int32_t> links = {0};
        for (int i = 1; i < k.links; ++i) links.push_back(i + 1);
        map.Add(P({0, 0, 0}, {1}));
        map.Add(P({0, 0, 40}, links, k.lanes));
        // The first point ahead lies straight on, so the case with two links has no bend and any
        // change in z could come only from a pull-back.
        const Vector3 ahead[] = {{0, 0, 80}, {40, 0, 40}, {-40, 0, 40}};
        for (int i = 1; i < k.links; ++i) map.Add(P(ahead[i - 1], {1}));
        Vector3 s, e;
        traffic->CalcTargetPoint(map, 0, 1, 1, s, e);
        EXPECT_NEAR(e.z, 40 - k.pullBack, 1e-4f);
        EXPECT_NEAR(s.z, 0, 1e-4f) << "a point with one link pulls nothing back";
        // The sidewalk map pulls back by its own lane width only.
        traffic->CalcTargetSidewalkPoint(map, 0, 1, 1, s, e);
        // OffsetFromCrossRoadPoint is 1 here, so adding it to the sidewalk by mistake would show
        // as one more unit per lane.
        EXPECT_NEAR(e.z, 40 - (k.links >= 3 ? traffic->SideWalkLineSize * k.lanes : 0), 1e-4f);
    }
}

// ---- game event channel ----

TEST_F(CityTest, EventListenersRunNewestFirstOnceEachAndOnlyWhileEnabled) {
    auto channel = std::make_shared<GameEvent>();
    std::string order;
    auto listen = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        // The listener registers when it is enabled, so the channel and the response are filled in
        // while the object is off.
        go->SetActive(false);
        auto* l = go->AddComponent<GameEventListener>();
        l->Event = channel;
        l->Response.Add([&order, name] { order += name; });
        go->SetActive(true);
        return l;
    };
    // A raise without listeners must simply do nothing.
    channel->Raise();
    GameEventListener* a = listen("A");
    GameEventListener* b = listen("B");
    // A is registered already. The second call must neither add it twice nor make it the newest,
    // hence "BA" and not "BAA" or "AB".
    channel->RegisterListener(*a);
    channel->Raise();
    EXPECT_EQ(order, "BA");
    b->gameObject().SetActive(false);
    channel->Raise();
    EXPECT_EQ(order, "BAA");
    // Enabling B again registers it as the newest, so it runs before A once more.
    b->gameObject().SetActive(true);
    // B takes itself off the list in the middle of the raise. A, which comes after it in the walk,
    // must still get its turn, which is the final "A".
    b->Response.Add([&] { channel->UnregisterListener(*b); });
    channel->Raise();
    EXPECT_EQ(order, "BAABA") << "unregistering during a raise keeps the walk";
}

// ---- factions ----

class FactionsTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        GameObject* holder = GameObject::Create("Factions");
        // The relation tables have to be in place before the manager is enabled, so it is built on
        // an inactive object.
        holder->SetActive(false);
        factions = holder->AddComponent<FactionsManager>();
        factions->m_RelationManager = RelationManager::Load(kRelationManagerResource);  // the game's tables
        holder->SetActive(true);
        listener = GameObject::Create("Stars")->AddComponent<GameEventListener>();
        // This object is active, so the component is enabled as soon as it is added, still without
        // a channel. Switching it off and on again registers it with the channel set below.
        listener->SetEnabled(false);
        listener->Event = factions->m_RelationChangeEvent;
        listener->Response.Add([this] { ++changes; });
        listener->SetEnabled(true);
    }
    FactionsManager* factions = nullptr;
    GameEventListener* listener = nullptr;
    int changes = 0;
};

TEST_F(FactionsTest, PolicePressureRisesToHostileThenCalmsAfterTwentyQuietSeconds) {
    factions->CommitedACrime();
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -1);
    EXPECT_EQ(factions->WantedStars(), 0);
    EXPECT_EQ(factions->GetRelations(Faction::Player, Faction::Police), Relations::Neutral);
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Civilian), -1) << "civilians stand with the police";
    // One crime changes two relations, police and civilians, and each of them raises the event.
    EXPECT_GE(changes, 2);
    // Thirteen crimes in all at one point each would reach -13, so this also shows the floor at
    // -10.
    for (int i = 0; i < 12; ++i) factions->CommitedACrime();
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -10) << "no further change once hostile";
    EXPECT_EQ(factions->WantedStars(), 5);
    // Just short of the 20 quiet seconds, so nothing may have calmed yet.
    Seconds(19.5f, 0.02f);
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -10);
    // 30 seconds in all, 10 of them past the quiet time: -10 rises by half a point a second to -5.
    // The tolerance allows for one half-point step more or less.
    Seconds(10.5f, 0.02f);
    EXPECT_NEAR(factions->GetPlayerRelationsValue(Faction::Police), -5, 0.51f);
    // Now 25 seconds of calming would give 12.5 points, more than the 10 needed, so the value has
    // to be held at 0.
    Seconds(15, 0.02f);
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police), 0) << "calming stops at 0";
}

TEST_F(FactionsTest, AVictimCountsOncePerLifeAndOnlyWhenThePoliceProtectIt) {
    auto* civilian = GameObject::Create("Walker")->AddComponent<HitEntity>();
    civilian->Faction = Faction::Civilian;
    auto* gangster = GameObject::Create("Gangster")->AddComponent<HitEntity>();
    gangster->Faction = Faction::Gang;
    // Of the three attacks only the first counts: the second hits the same victim, and the police
    // do not stand up for a gangster. The total stays at -1.
    factions->PlayerAttackHuman(civilian);
    factions->PlayerAttackHuman(civilian);
    factions->PlayerAttackHuman(gangster);
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -1);
}

TEST_F(FactionsTest, SavedRelationsSkipIgnoredFactionsAndMismatchedArraysReadTheShorter) {
    factions->ChangePlayerRelations(Faction::Gang, -4.0f);
    factions->ChangePlayerRelations(Faction::Mafia, 3.0f);
    factions->ChangePlayerRelations(Faction::Police, -6.0f);
    factions->SavePlayerRelations();
    auto saved = BaseProfile::ResolveArray<int32_t>(FactionsManager::PlayerRelationsFactionsArrayName);
    ASSERT_TRUE(saved);
    for (int32_t f : *saved) EXPECT_NE(static_cast<Faction>(f), Faction::Police);
    // Factions and values are paired by position: Gang with -4, Police with -7, and Mafia with
    // nothing, as the value array is one shorter. The mismatch is the one error counted at the
    // end.
    const std::vector<int32_t> written = {static_cast<int32_t>(Faction::Gang), static_cast<int32_t>(Faction::Police),
                                          static_cast<int32_t>(Faction::Mafia)};
    BaseProfile::StoreArray(written, FactionsManager::PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(std::vector<float>{-4.0f, -7.0f}, FactionsManager::PlayerRelationsValuesArrayName);
    // Police and Mafia were changed in memory above, so the zeros below also show that loading
    // does not leave the old values standing.
    factions->LoadPlayerRelations();
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Gang), -4);
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police), 0) << "ignored on load";
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Mafia), 0) << "no value saved for it";
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
}

// A pair the tables lack is answered Neutral and added once, in the order first asked; asking the
// other way round finds it.
TEST_F(FactionsTest, AMissingFactionPairIsAddedAsNeutralOnFirstUse) {
    const size_t before = factions->NpcRelationsTable.size();
    EXPECT_EQ(factions->GetRelations(Faction::Mafia, Faction::Yakuza), Relations::Neutral);
    ASSERT_EQ(factions->NpcRelationsTable.size(), before + 1);
    // A reference into the table, good only while the table does not grow. The calls after it ask
    // for pairs that are already known.
    const NpcRelations& added = factions->NpcRelationsTable.back();
    EXPECT_EQ(added.FirstFaction, Faction::Mafia);
    EXPECT_EQ(added.SecondFaction, Faction::Yakuza);
    EXPECT_EQ(added.TheirRelations, Relations::Neutral);
    EXPECT_EQ(factions->GetNPCRelations(Faction::Yakuza, Faction::Mafia), Relations::Neutral);
    EXPECT_EQ(factions->GetRelations(Faction::Civilian, Faction::Police), Relations::Friendly);
    EXPECT_EQ(factions->NpcRelationsTable.size(), before + 1) << "known pairs add nothing";
}

// ---- spawn mixes ----

TEST_F(CityTest, MixesNormaliseAverageAndBlendByDistance) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    PrefabDistribution ab{{{a, 1}, {b, 2}}};
    PrefabDistribution n = ab.Normalize();
    // 1 : 2 becomes percentages rounded to two decimals, which still add up to 100.
    EXPECT_FLOAT_EQ(n.Chances[0].Percent, 33.33f);
    EXPECT_FLOAT_EQ(n.Chances[1].Percent, 66.67f);
    // A object missing from one mix counts as 0 there: A gets (50 + 100) / 2 = 75.
    PrefabDistribution avg = PrefabDistribution::AverageDistribution({PrefabDistribution{{{a, 50}, {b, 50}}}, PrefabDistribution{{{a, 100}}}});
    EXPECT_FLOAT_EQ(avg.Chances[0].Percent, 75);
    // The nearer mix weighs more: at distances 1 and 3 the shares are 75 and 25.
    PrefabDistribution blend = PrefabDistribution::AverageDistanceDistribution(
        {{PrefabDistribution{{{a, 100}}}, 1.0f}, {PrefabDistribution{{{b, 100}}}, 3.0f}});
    EXPECT_FLOAT_EQ(blend.Chances[0].Percent, 75);
    EXPECT_FLOAT_EQ(blend.Chances[1].Percent, 25);
    PrefabDistribution none = PrefabDistribution::AverageDistanceDistribution({});
    EXPECT_TRUE(none.Chances.empty()) << "no markers: no pedestrians there";
    EXPECT_EQ(none.GetRandomPrefab(), nullptr);
    CopsSpawnLists cops{{{}, {}, {}}};
    // Star 0 shares the list of star 1, and a count past the end takes the last list.
    EXPECT_EQ(cops.GetListByStar(0), cops.GetListByStar(1));
    EXPECT_EQ(cops.GetListByStar(9), &cops.m_Details[2]);
}

// Drawn by weight: {A 1, B 1, C 2} gives about a quarter, a quarter and a half; a weight of 0
// before others is never drawn.
TEST_F(CityTest, RandomPrefabIsDrawnByWeight) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    // A fixed seed makes the draws repeat from run to run. With 8000 of them a share of one half
    // strays by about 0.006, so the tolerance of 0.02 leaves room without hiding a wrong weight.
    engine::Random::InitState(51);
    struct Case {
        PrefabDistribution mix;
        std::vector<float> shares;
    } cases[] = {
        {PrefabDistribution{{{a, 1}, {b, 1}, {c, 2}}}, {0.25f, 0.25f, 0.5f}},
        {PrefabDistribution{{{a, 0}, {b, 3}, {c, 1}}}, {0, 0.75f, 0.25f}},
        {PrefabDistribution{{{a, 5}}}, {1, 0, 0}},
    };
    const int draws = 8000;
    for (const Case& k : cases) {
        std::map<GameObject*, int> seen;
        for (int i = 0; i < draws; ++i) ++seen[k.mix.GetRandomPrefab()];
        // Looking up a, b and c adds missing entries with a count of 0, but no null key, so the
        // null check below still speaks only of the draws.
        GameObject* objects[] = {a, b, c};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[objects[i]] / float(draws), k.shares[i], 0.02f) << i;
        EXPECT_EQ(seen.count(nullptr), 0u);
    }
}

// The car's own entry decides the seated driver; a car without one, or a drawn template without
// a DummyDriver, gets the default driver.
TEST_F(CityTest, VehicleDriverComesFromTheCarsEntryElseTheDefault) {
    auto* weights = GameObject::Create("Drivers")->AddComponent<VehicleDriversWeight>();
    auto* fallback = GameObject::Create("Default")->AddComponent<DummyDriver>();
    weights->DefaultDriver = engine::Ref<DummyDriver>(fallback);
    GameObject* sedan = GameObject::Create("Sedan");
    GameObject* van = GameObject::Create("Van");
    GameObject* bus = GameObject::Create("Bus");
    auto* grandma = GameObject::Create("Grandma")->AddComponent<DummyDriver>();
    GameObject* bare = GameObject::Create("NoDriver");
    weights->VehicleDistributions = {
        VehicleDistribution{engine::Ref<GameObject>(sedan), PrefabDistribution{{{&grandma->gameObject(), 1}}}},
        VehicleDistribution{engine::Ref<GameObject>(van), PrefabDistribution{{{bare, 1}}}},
        VehicleDistribution{engine::Ref<GameObject>(sedan), PrefabDistribution{{{bare, 1}}}},  // the first entry wins
    };
    // The three ways to the default follow: the van's entry draws a template without a driver, the
    // bus has no entry, and a null car matches none.
    EXPECT_EQ(weights->GetVehicleDriver(sedan), grandma);
    EXPECT_EQ(weights->GetVehicleDriver(van), fallback);
    EXPECT_EQ(weights->GetVehicleDriver(bus), fallback);
    EXPECT_EQ(weights->GetVehicleDriver(nullptr), fallback);
}

// ---- traffic lights ----

struct LightProbe {
    TrafficLight* light;
    // Indexed by the colour's value: 0 red, 1 yellow, 2 green.
    GameObject* lamps[3];
};

LightProbe MakeLight(const char* name, bool redFirst, bool active = true) {
    GameObject* go = GameObject::Create(name);
    // Kept off until the colours and lamps are listed, because the light takes up its cycle when
    // enabled and would find an empty list.
    go->SetActive(false);
    auto* light = go->AddComponent<TrafficLight>();
    light->RedFirst = redFirst;
    LightProbe probe{light, {}};
    const float times[3] = {10, 2, 10};
    for (int i = 0; i < 3; ++i) {
        probe.lamps[i] = GameObject::Create(std::string(name) + "_" + std::to_string(i), &go->transform());
        light->LightAndObjects.push_back({static_cast<TrafficLightColor>(i), times[i], {probe.lamps[i]}});
    }
    go->SetActive(active);
    return probe;
}

TEST_F(CityTest, LightsCycleBackAndForthAndALateLightJoinsInStep) {
    LightProbe a = MakeLight("A", true);
    LightProbe b = MakeLight("B", false);
    // One way through the colours, with half of each end colour: 5 red + 2 yellow + 5 green = 12.
    // The other halves belong to the way back, so the whole pattern repeats after 24 seconds.
    EXPECT_FLOAT_EQ(a.light->CycleTime(), 12);
    EXPECT_EQ(a.light->CurrentColor(), TrafficLightColor::Red);
    EXPECT_EQ(b.light->CurrentColor(), TrafficLightColor::Green);
    EXPECT_TRUE(a.lamps[0]->ActiveSelf());
    EXPECT_FALSE(a.lamps[2]->ActiveSelf());
    // Expected colours of A each second (Red 5, Yellow 2, Green 5 + 5, Yellow 2, Red 5 + 5 ...).
    const char* expected = "RRRRRYYGGGGGGGGGGYYRRRRRRRRRRYY";
    LightProbe late{};
    Seconds(0.5f, 0.02f);  // sample between the changes
    for (int t = 0; t < 31; ++t) {
        char c = "RYG"[static_cast<int>(a.light->CurrentColor())];
        EXPECT_EQ(c, expected[t]) << "at " << t << ".5 s";
        // At 13.5 s A is green. A light that began its own cycle on being enabled would show red
        // here, so agreement means both follow a common time.
        if (t == 13) late = MakeLight("Late", true);  // enabled inside the green's second half
        // Compared up to the last sample, so the late light also has to change together with A at
        // 17, 19 and 29 seconds.
        if (late.light) {
            EXPECT_EQ(late.light->CurrentColor(), a.light->CurrentColor()) << "at " << t << ".5 s";
        }
        Seconds(1, 0.02f);
    }
}

TEST_F(CityTest, ALightWithoutTimeStaysOffWithOneError) {
    GameObject* go = GameObject::Create("Dead");
    go->SetActive(false);
    auto* light = go->AddComponent<TrafficLight>();
    // A single colour lasting 0 seconds makes a cycle of no length, which cannot be stepped
    // through.
    light->LightAndObjects.push_back({TrafficLightColor::Red, 0, {}});
    go->SetActive(true);
    // Runs 50 frames, so an error logged on each update instead of once would show in the count.
    Seconds(1, 0.02f);
    EXPECT_FALSE(light->Cycling());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
}

}  // namespace
