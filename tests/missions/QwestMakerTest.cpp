/*
 * Turns small authoring trees, written as JSON text, into quest objects and checks the resulting
 * quests, tasks and weak links between them. Tests that need a complete hub wrap their quest nodes
 * with Tree, and the fixture's Rebuild parses the text, finds the maker node and runs QwestMaker
 * on it. One test sends the built quests on through Document and ReadQwests, which holds the
 * written and the read format together. The last test goes round both helpers because it needs
 * trees without a hub or a container.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "missions/GameEventManager.h"
#include "missions/QwestMaker.h"
#include "missions/Qwest.h"
#include "missions/SpontaneousQuests.h"
#include "missions/Tasks.h"
#include "tests/support/WorldFixture.h"

namespace {

// The hub, the maker and its container around the given quest nodes.
std::string Tree(const std::string& quests, const std::string& extra = "") {
    // Both arguments are pasted into JSON arrays as they are. `quests` has to be a comma-separated
    // list with no comma at its end, while a non-empty `extra` follows the maker among the hub's
    // children and must bring its own leading comma.
    return R"({"name": "GameEventManager", "component": "GameEventManager", "children": [
        {"name": "Marks", "children": [{"name": "MarkA"}, {"name": "MarkB"}]},
        {"name": "QwestMaker", "component": "QwestMaker", "children": [{"name": "Qwests", "children": [)" +
           quests + "]}]}" + extra + "]}";
}

class QwestMakerTest : public testing_support::WorldTest {
protected:
    // EXPECT is used because gtest's ASSERT macros return without a value and don't compile in a
    // function that returns one. A tree without a maker therefore yields an empty list, and the
    // size check in the calling test stops it there.
    std::vector<std::shared_ptr<Qwest>> Rebuild(const std::string& text) {
        tree = AuthoringObject::FromJson(text);
        const AuthoringObject* maker = QwestMaker::FindMaker(*tree);
        EXPECT_NE(maker, nullptr);
        return maker ? QwestMaker::Rebuild(*maker) : std::vector<std::shared_ptr<Qwest>>{};
    }
    // Owned by the fixture so that the nodes stay alive after Rebuild returns. The next assignment
    // frees the former tree, and with it node pointers taken from it.
    std::unique_ptr<AuthoringObject> tree;
};

TEST_F(QwestMakerTest, TasksWithoutLinksLeadNowhereAndTheNodeFieldsAreMapped) {
    auto quests = Rebuild(Tree(R"({"name": "Job", "component": "QwestNode", "position": [1, 2, 3],
        "fields": {"QwestTitle": "A job", "MMMark": "MarkB", "TimerValue": 30, "AdditionalPointRadius": 1.5},
        "children": [
          {"name": "A", "component": "DriveToPointTaskNode", "position": [5, 0, 5], "fields": {"TaskText": "Drive", "VehicleName": "Taxi", "DialogData": "d"}},
          {"name": "B", "component": "CollectItemTaskNode", "fields": {"ItemCount": 3, "TagetFaction": "Civilian"}},
          {"name": "C", "component": "TaskNode", "fields": {"TaskText": "not copied"}}]})"));
    ASSERT_EQ(quests.size(), 1u);
    const Qwest& q = *quests[0];
    EXPECT_EQ(q.Name, "Job");
    EXPECT_EQ(q.QwestTitle, "A job");
    // The field holds a name and the quest holds an index: Marks lists MarkA, then MarkB, so MarkB
    // becomes 1.
    EXPECT_EQ(q.MMMarkId, 1) << "the mark's place in its list";
    EXPECT_FLOAT_EQ(q.TimerValue, 30);
    EXPECT_FLOAT_EQ(q.StartPosition.z, 3) << "the node itself without a start transform";
    EXPECT_FLOAT_EQ(q.AdditionalStartPointRadius, 1.5f);
    ASSERT_EQ(q.TasksList.size(), 3u);
    // `quests` keeps the tasks alive through this loop, so an expired weak pointer here means a
    // link that was not set, not a target that has died.
    for (const auto& task : q.TasksList) {
        EXPECT_TRUE(task->NextTask.expired()) << "unset node links replace the chaining";
        EXPECT_TRUE(task->PrevTask.expired());
    }
    // The cast gives null unless the node's component chose this very task class, so the assertion
    // below must come before the members are read.
    auto* drive = dynamic_cast<DriveToPointTask*>(q.TasksList[0].get());
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->TaskText, "Drive");
    EXPECT_EQ(drive->DialogData, "d");
    EXPECT_EQ(drive->SpecificVehicleName, "Taxi");
    EXPECT_FLOAT_EQ(drive->PointPosition.x, 5) << "the node's own position without a point transform";
    auto* collect = dynamic_cast<CollectItemsTask*>(q.TasksList[1].get());
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->InitialCountToCollect, 3);
    EXPECT_EQ(collect->TargetFaction, Faction::Civilian);
    // The JSON gives this node a TaskText as well, so the empty string shows that the value was
    // left out, not that there was none.
    EXPECT_EQ(q.TasksList[2]->TaskText, "") << "the plain node copies nothing";
}

TEST_F(QwestMakerTest, FollowUpsComeAfterTheirParentsAndInactiveOnesAreSkipped) {
    // Six quest nodes go in. Hidden is inactive and takes UnderHidden with it, although that node
    // is not marked inactive itself, so four quests come out.
    auto quests = Rebuild(Tree(R"(
        {"name": "One", "component": "QwestNode", "children": [
          {"name": "Two", "component": "QwestNode", "children": [{"name": "Three", "component": "QuestNodeBuyItem",
             "fields": {"BuyItemReward": {"isBuyRewardActive": true, "rewardItemID": 7}}}]},
          {"name": "Hidden", "component": "QwestNode", "active": false, "children": [{"name": "UnderHidden", "component": "QwestNode"}]}]},
        {"name": "Four", "component": "QwestNode"})"));
    ASSERT_EQ(quests.size(), 4u);
    // The order is depth first: One, then its descendants Two and Three, and only then the sibling
    // Four.
    EXPECT_EQ(quests[0]->Name, "One");
    EXPECT_EQ(quests[1]->Name, "Two");
    EXPECT_EQ(quests[2]->Name, "Three");
    EXPECT_EQ(quests[3]->Name, "Four");
    // Comparing shared pointers tests identity, so the parent has to be the very object in the
    // list and not an equal one.
    EXPECT_EQ(quests[2]->ParentQwest.lock(), quests[1]) << "two levels deep, its parent is the follow-up above it";
    EXPECT_EQ(quests[1]->ParentQwest.lock(), quests[0]);
    // One has two quest children in the JSON, but the inactive one does not enter its tree.
    ASSERT_EQ(quests[0]->QwestTree.size(), 1u);
    auto* buy = dynamic_cast<QuestForBuyItem*>(quests[2].get());
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->buyItemReward.rewardItemID, 7);
}

TEST_F(QwestMakerTest, TheDocumentIsTheOneTheGameReads) {
    // Spot sits beside the maker under the hub, and the tasks refer to it by name. The literal
    // position of 9, 9, 9 is there to lose against Spot, because the load-from-transform field is
    // set.
    auto quests = Rebuild(Tree(R"({"name": "Job", "component": "QwestNode", "children": [
          {"name": "Meet", "component": "ReachPointTaskNode", "fields": {"TaskText": "Meet", "NextTask": "Count", "PointPosition": "Spot"}},
          {"name": "Count", "component": "CounterTaskNode", "fields": {"Counts": 2, "ReturnTask": "Meet", "PrevTask": "Meet"}},
          {"name": "Go", "component": "TeleportPlayerToPositionTaskNode",
           "fields": {"m_LoadPositionFromTargetTransform": true, "m_TargetPoint": "Spot", "m_TargetPositon": [9, 9, 9]}},
          {"name": "Next", "component": "QwestNode"}]})",
                               R"(,{"name": "Spot", "position": [4, 0.2, 6], "rotation": [0, 0.7071068, 0, 0.7071068]})"));
    ASSERT_EQ(quests.size(), 2u);
    // From here on the checks look at the objects read back from the document, so a value dropped
    // on either side of the round trip fails them.
    auto read = GameEventManager::ReadQwests(QwestMaker::Document(quests));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->ParentQwest.lock(), read[0]) << "the follow-up is the parent's, not a copy";
    ASSERT_EQ(read[0]->TasksList.size(), 3u);
    auto* meet = dynamic_cast<ReachPointTask*>(read[0]->TasksList[0].get());
    auto* count = dynamic_cast<CounterTask*>(read[0]->TasksList[1].get());
    auto* go = dynamic_cast<TeleportPlayerToPositionTask*>(read[0]->TasksList[2].get());
    ASSERT_TRUE(meet && count && go);
    EXPECT_FLOAT_EQ(meet->PointPosition.z, 6);
    // The links are compared with the tasks of the same read quest, which proves they were
    // resolved to the new objects and not to those in `quests`.
    EXPECT_EQ(meet->NextTask.lock().get(), count);
    EXPECT_EQ(count->PrevTask.lock().get(), meet);
    EXPECT_EQ(count->ReturnTask.lock().get(), meet);
    EXPECT_EQ(count->TaskChecksCount, 2);
    EXPECT_FLOAT_EQ(go->targetPosition.x, 4) << "taken from the target transform";
    // This is the last of Spot's four rotation numbers. The tolerance allows for rounding.
    EXPECT_NEAR(go->targetRotarion.w, 0.7071068f, 1e-5f);
}

TEST_F(QwestMakerTest, ALinkIntoAnotherQuestFailsNamingBothNodes) {
    try {
        // B exists, but under Two, while the link to it starts in One. The failure thus shows that
        // a name is resolved within its own quest.
        Rebuild(Tree(R"({"name": "One", "component": "QwestNode", "children": [
              {"name": "A", "component": "ReachPointTaskNode", "fields": {"NextTask": "B"}}]},
            {"name": "Two", "component": "QwestNode", "children": [{"name": "B", "component": "ReachPointTaskNode"}]})"));
        // Reached only if Rebuild returned normally. An exception of another type is not caught
        // here and fails the test too.
        FAIL() << "the link leaves its quest";
    } catch (const TaskNodeLinkError& e) {
        const std::string text = e.what();
        // With 0 as the position, rfind can match only at the start, so this is a prefix test.
        // What stands between the brackets is left open.
        EXPECT_EQ(text.rfind("TaskNode-Task corresponding failed One->A(", 0), 0u) << text;
        EXPECT_NE(text.find(")-B("), std::string::npos) << text;
    }
}

TEST_F(QwestMakerTest, AMissingHubOrContainerIsLoggedAndBuildsNothing) {
    engine::Log::Clear();
    // The maker has a child here, which leaves the absent hub as the thing to complain about.
    tree = AuthoringObject::FromJson(R"({"name": "Scene", "children": [{"name": "QwestMaker", "component": "QwestMaker", "children": [{"name": "Q"}]}]})");
    EXPECT_TRUE(QwestMaker::Rebuild(*QwestMaker::FindMaker(*tree)).empty());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "GameEventManager not found"));
    // Now the hub is present, under another name but with its component, and the maker has no
    // children to serve as the container. The log is not cleared in between, which is harmless
    // because the two messages differ.
    tree = AuthoringObject::FromJson(R"({"name": "Hub", "component": "GameEventManager", "children": [{"name": "QwestMaker", "component": "QwestMaker"}]})");
    EXPECT_TRUE(QwestMaker::Rebuild(*QwestMaker::FindMaker(*tree)).empty());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "QwestContainer not found"));
    // Two numbers are not filled up to three: a short vector is an error of the same type as text
    // that is no JSON.
    EXPECT_THROW(AuthoringObject::FromJson(R"({"name": "X", "position": [1, 2]})"), std::runtime_error);
    EXPECT_THROW(AuthoringObject::FromJson("not json"), std::runtime_error);
}

}  // namespace
