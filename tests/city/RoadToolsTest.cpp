/*
 * Exercises the tools that edit a road graph: linking by hand, undo, markers joined by their
 * numbers, and the graph file. The hand tools work on nodes in place and report through the log,
 * so many checks read the last log line; the state is reset before each test to keep old lines
 * out. Markers become a map directly, while a file is read into nodes that are repaired before
 * they are written again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "city/RoadGraphFile.h"
#include "city/RoadMapTools.h"
#include "engine/core/Log.h"
#include "tests/support/ProcessState.h"

using engine::Vector3;

namespace {

class RoadToolsTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetProcessState(); }
    // Entries are kept oldest first, so the newest is at the back; an empty log gives an empty
    // string.
    std::string LastLog() const {
        auto entries = engine::Log::Entries();
        return entries.empty() ? "" : entries.back().text;
    }
};

TEST_F(RoadToolsTest, LinkingByHandAddsAndDeletesWithItsMessages) {
    auto a = std::make_shared<Node>(), b = std::make_shared<Node>();
    a->Name = "A", b->Name = "B";
    TrafficNodeClick click;
    click.sourceNode = a, click.linkedNode = b;
    click.sourceNodeIsSet = click.linkedNodeIsSet = true;
    click.newLink.SpacerLineWidth = 1.5f;
    click.CreateLink();
    ASSERT_EQ(a->NodeLinks.size(), 1u);
    EXPECT_FLOAT_EQ(a->NodeLinks[0].SpacerLineWidth, 1.5f);
    EXPECT_EQ(LastLog(), "New link added in: A to: B");
    EXPECT_FALSE(click.sourceNodeIsSet) << "the selection is cleared";
    // CreateLink cleared the flag but a is still held as the source, so setting the flag is enough
    // to select it again.
    click.sourceNodeIsSet = true;
    click.DeleteLink();
    EXPECT_TRUE(a->NodeLinks.empty());
    EXPECT_EQ(LastLog(), "Last link in: Awas been deleted.");
    click.DeleteLink();
    EXPECT_EQ(LastLog(), "A don't have links.");
}

TEST_F(RoadToolsTest, UndoTakesBackTheNewestNodeAndNothingWithoutOne) {
    TrafficPointClick place;
    place.CtrlZ();
    EXPECT_TRUE(place.tmpArray.empty());
    auto car = std::make_shared<Node>(), walk = std::make_shared<Node>(), last = std::make_shared<Node>();
    // Oldest first. The kind stored with each node decides which selection an undo falls back to.
    place.tmpArray = {{car, TrafficPointClick::VehicleNodes}, {walk, TrafficPointClick::PedestrianNodes}, {last, TrafficPointClick::VehicleNodes}};
    last->NodeLinks.push_back({car, 0});
    place.ClearLastLinks();
    EXPECT_TRUE(last->NodeLinks.empty());
    // Takes off last, leaving walk as the newest, and its kind makes it the pedestrian selection.
    // The next undo takes off walk and leaves car for the vehicles.
    place.CtrlZ();
    EXPECT_EQ(place.PedestrainNode, walk);
    place.CtrlZ();
    EXPECT_EQ(place.CarsNode, car);
}

TEST_F(RoadToolsTest, MarkersLinkByTheirNumbersAndANameThatIsNoNumberIsLoggedAndLeftOut) {
    RoadMapGenerator generator;
    // Markers 0 and 1 are 40 apart and link. The gate is nearer, yet without a number it gets no
    // link, though it still has its point in the map; the marker at 200 is out of reach.
    generator.Points = {{"0", Vector3(0, 0, 0)}, {"1", Vector3(40, 0, 0)}, {"gate", Vector3(20, 0, 0)}, {"2", Vector3(200, 0, 0)}};
    const int errors = engine::Log::Count(engine::LogLevel::Error);
    auto map = generator.CreatPath();
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), errors + 1);
    EXPECT_NE(LastLog().find("\"gate\""), std::string::npos);
    ASSERT_EQ(map.size(), 4u);
    ASSERT_EQ(map[0].links.size(), 1u);
    EXPECT_EQ(map[0].links[0].index, 1);
    EXPECT_TRUE(map[3].links.empty()) << "nothing within 50";
    EXPECT_FLOAT_EQ(map[0].SpeedLimit, 3.5f);
    // Numbered, the same markers all link.
    Rename rename;
    rename.Run({&generator});
    EXPECT_EQ(generator.Points[2].name, "2");
    // The gate is now number 2, so the first marker links to both neighbours, at 40 and at 20.
    EXPECT_EQ(generator.CreatPath()[0].links.size(), 2u);
    generator.Points[0].name = "x";
    rename.Run({&generator});
    EXPECT_EQ(generator.Points[0].name, "x") << "numbering runs once";
}

TEST_F(RoadToolsTest, AGraphFileReadsBackAndRepairsOlderLinks) {
    const std::string text =
        R"({"nodes":[{"name":"a","position":{"x":0,"y":0,"z":0},"LineCount":2,"SpeedLimit":3.4028235e38,"links":[],"oldLinks":[1]},)"
        R"({"name":"b","position":{"x":30,"y":0,"z":0},"LineCount":1,"SpeedLimit":50,"links":[{"to":7,"SpacerLineWidth":1}],"oldLinks":[]}]})";
    auto nodes = NodesFromFile(ReadRecordFile<NodeGraphFile>(text));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_TRUE(std::isinf(nodes[0]->SpeedLimit));
    EXPECT_TRUE(nodes[1]->NodeLinks.empty()) << "a link to no node is left out";
    // The order matters: the older link of a must become a real link first, or curing would find
    // nothing to answer with a way back from b.
    ProblemFixer(nodes);
    RoadMapPreprocessor::CureNodes(nodes);
    NodeGraphFile back = ReadRecordFile<NodeGraphFile>(WriteRecordFile(FileFromNodes(nodes)));
    ASSERT_EQ(back.nodes[1].links.size(), 1u);
    // b came in with one link, to a node 7 that does not exist; the link written out is the way
    // back to a, number 0.
    EXPECT_EQ(back.nodes[1].links[0].to, 0);
    EXPECT_FLOAT_EQ(back.nodes[1].SpeedLimit, 50);
}

}  // namespace
