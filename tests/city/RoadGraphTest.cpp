/*
 * Turns small hand-made node graphs into road maps and checks the points and links that come out.
 * Nodes are made with At and joined with Link, then PrebuildRoadPoints numbers them depth first
 * and cuts links that are too long, adding the new points at the end of the map. Links in a map
 * are plain indices, so ExpectSound follows each one and looks for its way back. Curing and the
 * repair of older link lists work on the nodes themselves, before a map is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "city/RoadGraph.h"
#include "engine/core/Log.h"
#include "tests/support/WorldFixture.h"

using engine::Vector3;

namespace {

using Nodes = std::vector<std::shared_ptr<Node>>;

// The vector keeps the node alive: links hold their nodes weakly, so a node missing from it would
// vanish once the caller's pointer is gone. An infinite speed means no limit and becomes
// NoSpeedLimit in the map.
std::shared_ptr<Node> At(Nodes& nodes, Vector3 p, float speed = std::numeric_limits<float>::infinity()) {
    auto n = std::make_shared<Node>();
    n->Position = p;
    n->SpeedLimit = speed;
    nodes.push_back(n);
    return n;
}
// The two directions are separate links and may differ in width.
void Link(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b, float ab, float ba) {
    a->NodeLinks.push_back({b, ab});
    b->NodeLinks.push_back({a, ba});
}

// Every link has its way back and none is longer than the limit.
void ExpectSound(const std::vector<RoadMapPoint>& map) {
    for (size_t i = 0; i < map.size(); ++i)
        for (const RoadMapLink& l : map[i].links) {
            // Checked first because the index is used on the next lines. A failed ASSERT leaves
            // this helper but not the test that called it.
            ASSERT_GE(l.index, 0);
            ASSERT_LT(static_cast<size_t>(l.index), map.size());
            const auto& back = map[static_cast<size_t>(l.index)].links;
            EXPECT_TRUE(std::any_of(back.begin(), back.end(), [&](const RoadMapLink& b) { return b.index == static_cast<int>(i); }));
            EXPECT_LE((map[static_cast<size_t>(l.index)].Point - map[i].Point).Magnitude(), RoadMapPreprocessor::NodesMaxDistance + 1e-3f);
        }
}

// One link length and the points expected along it; an empty list means the link stays whole.
struct Split {
    float length;
    std::vector<float> inserted;  // distances from the start of the inserted points
};
class LongLinkTest : public testing_support::WorldTest, public ::testing::WithParamInterface<Split> {};

TEST_P(LongLinkTest, IsCutIntoEqualPiecesWithTheMeanWidthBothWays) {
    Nodes nodes;
    auto a = At(nodes, {0, 0, 0}, 30);
    auto b = At(nodes, {GetParam().length, 0, 0}, 60);
    // Unequal widths on purpose: cut pieces carry the mean, (1 + 3) / 2 = 2, which neither
    // direction had before.
    Link(a, b, 1, 3);
    RoadMapPreprocessor builder;
    auto map = builder.PrebuildRoadPoints(nodes);
    ASSERT_EQ(map.size(), 2 + GetParam().inserted.size());
    ExpectSound(map);
    for (size_t k = 0; k < GetParam().inserted.size(); ++k) {
        // The two ends keep places 0 and 1, and the inserted points follow from 2 on in order of
        // their distance from the start.
        const RoadMapPoint& p = map[2 + k];
        EXPECT_NEAR(p.Point.x, GetParam().inserted[k], 1e-3f);
        EXPECT_EQ(p.SpeedLimit, RoadMapPoint::NoSpeedLimit) << "inserted points carry no limit of their ends";
        for (const RoadMapLink& l : p.links) EXPECT_FLOAT_EQ(l.SpacerLineWidth, 2);
    }
    if (GetParam().inserted.empty()) {
        EXPECT_FLOAT_EQ(map[0].links[0].SpacerLineWidth, 1) << "a short link keeps its own widths";
        EXPECT_FLOAT_EQ(map[1].links[0].SpacerLineWidth, 3);
    } else {
        EXPECT_FLOAT_EQ(map[0].links[0].SpacerLineWidth, 2);
        EXPECT_EQ(map[0].links[0].index, 2) << "the split link is replaced in place";
    }
    EXPECT_FLOAT_EQ(map[0].SpeedLimit, 30);
}
// 50 is the last length left whole and a hair more gives two halves. 120 gives three pieces of 40.
// 100 gives three of 33.3 and not two of 50, although two would keep within the limit.
INSTANTIATE_TEST_SUITE_P(Lengths, LongLinkTest,
                         ::testing::Values(Split{50, {}}, Split{50.0001f, {25.00005f}}, Split{120, {40, 80}}, Split{100, {33.3333f, 66.6667f}}));

TEST(RoadGraph, LinksAreFoundAndMeasuredByTheirNodes) {
    Nodes nodes;
    auto a = At(nodes, {});
    auto b = At(nodes, {1, 0, 0});
    // Two links to the same node, told apart by width, show that the two lookups settle duplicates
    // differently.
    a->NodeLinks = {{b, 1}, {b, 2}};
    EXPECT_FLOAT_EQ(a->GetSpaceLineWidthToNode(b.get()), 1) << "the first link";
    EXPECT_FLOAT_EQ(NodeHelper::FindLink(a->NodeLinks, b.get())->SpacerLineWidth, 2) << "the last link";
    EXPECT_EQ(NodeHelper::FindLink(a->NodeLinks, a.get()), nullptr);
    // A missing link gives width 0, the same answer as a link without width; FindLink tells them
    // apart by its null.
    EXPECT_FLOAT_EQ(a->GetSpaceLineWidthToNode(a.get()), 0);
}

TEST(RoadGraph, CuringDropsSelfAndMissingLinksAndAddsTheWaysBack) {
    Nodes nodes;
    auto a = At(nodes, {});
    auto b = At(nodes, {10, 0, 0});
    {
        auto gone = std::make_shared<Node>();
        // One link to itself, one good link and one to a node that dies at the end of this block,
        // since the link does not keep it alive.
        a->NodeLinks = {{a, 1}, {b, 0.7f}, {gone, 1}};
    }
    RoadMapPreprocessor::CureNodes(nodes);
    ASSERT_EQ(a->NodeLinks.size(), 1u);
    EXPECT_EQ(a->NodeLinks[0].Link.lock(), b);
    ASSERT_EQ(b->NodeLinks.size(), 1u);
    EXPECT_EQ(b->NodeLinks[0].Link.lock(), a);
    // The added way back takes over the width of the link it answers.
    EXPECT_FLOAT_EQ(b->NodeLinks[0].SpacerLineWidth, 0.7f);
}

TEST(RoadGraph, NodesGetPointsDepthFirstAndANodeWithoutLinksNone) {
    Nodes nodes;
    auto a = At(nodes, {0, 0, 0});
    auto lonely = At(nodes, {5, 0, 5});
    auto b = At(nodes, {10, 0, 0});
    auto c = At(nodes, {20, 0, 0});
    Link(a, c, 0.5f, 0.5f);  // a's first neighbour is c: c is visited before b
    Link(c, b, 0.5f, 0.5f);
    RoadMapPreprocessor builder;
    auto map = builder.PrebuildRoadPoints(nodes);
    ASSERT_EQ(map.size(), 3u);
    // One entry per node in the nodes' order: a has point 0, lonely has none and gets -1, b has
    // point 2 and c point 1.
    EXPECT_EQ(builder.NodePointIndices(nodes), (std::vector<int>{0, -1, 2, 1}));
    EXPECT_EQ(map[0].SpeedLimit, RoadMapPoint::NoSpeedLimit);
    ExpectSound(map);
    // Numbered in the nodes' order again.
    std::vector<int> order = {0, 2, 1};
    auto renumbered = ReorderRoadMap(map, order);
    EXPECT_FLOAT_EQ(renumbered[1].Point.x, 10);
    // The links must be renumbered along with the points: with the old index 1, point 0 would lead
    // to b, which has no way back to it.
    ExpectSound(renumbered);
}

TEST(RoadGraph, ALinkToANodeThatGotNoPointIsLeftOutWithAnError) {
    // The log count belongs to the whole process and there is no fixture here to reset it.
    testing_support::ResetProcessState();
    Nodes nodes;
    auto a = At(nodes, {});
    auto b = At(nodes, {10, 0, 0});
    a->NodeLinks.push_back({b, 1});  // one way: b has no links, so no point
    const int errors = engine::Log::Count(engine::LogLevel::Error);
    RoadMapPreprocessor builder;
    auto map = builder.PrebuildRoadPoints(nodes);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_TRUE(map[0].links.empty());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), errors + 1);
}

TEST(RoadGraph, OlderLinkListsBecomeWidthlessLinks) {
    Nodes nodes;
    auto a = At(nodes, {});
    auto b = At(nodes, {10, 0, 0});
    a->Links = {b};
    ProblemFixer(nodes);
    ASSERT_EQ(a->NodeLinks.size(), 1u);
    EXPECT_EQ(a->NodeLinks[0].Link.lock(), b);
    // The older list names nodes and nothing else, so there is no width to carry over.
    EXPECT_FLOAT_EQ(a->NodeLinks[0].SpacerLineWidth, 0);
}

}  // namespace
