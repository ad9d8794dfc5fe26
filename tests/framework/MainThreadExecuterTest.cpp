/*
 * Checks frame by frame how the executer drains its queue and stays single. Make attaches one to a
 * new object, Run queues callbacks, and nothing queued runs until Frames advances the world.
 * Instance gives the first executer made, and a later one takes its own object away.
 */
#include "framework/MainThreadExecuter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Scene.h"
#include "tests/support/WorldFixture.h"

namespace {

class MainThreadExecuterTest : public testing_support::WorldTest {
protected:
    MainThreadExecuter* Make(const char* name = "Executer") {
        return engine::GameObject::Create(name)->AddComponent<MainThreadExecuter>();
    }
};

TEST_F(MainThreadExecuterTest, InstanceIsNoneBeforeAnyExecuterExists) {
    EXPECT_EQ(MainThreadExecuter::Instance(), nullptr);
    MainThreadExecuter* e = Make();
    EXPECT_EQ(MainThreadExecuter::Instance(), e);
}

TEST_F(MainThreadExecuterTest, RunsFivePerFrameInQueueOrder) {
    MainThreadExecuter* e = Make();
    std::vector<int> ran;
    std::vector<size_t> perFrame;
    for (int i = 0; i < 12; ++i) e->Run([&ran, i] { ran.push_back(i); });
    for (int f = 0; f < 4; ++f) {
        const size_t before = ran.size();
        Frames(1);
        perFrame.push_back(ran.size() - before);
    }
    // At most five of the twelve callbacks run in a frame: 5, 5, then the last 2, and the fourth
    // frame finds the queue empty.
    EXPECT_EQ(perFrame, (std::vector<size_t>{5, 5, 2, 0}));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(MainThreadExecuterTest, ACallbackThatThrowsIsLoggedAndNotRunAgain) {
    MainThreadExecuter* e = Make();
    int throws = 0, after = 0;
    e->Run([&] {
        ++throws;
        throw std::runtime_error("runnable failed");
    });
    e->Run([&] { ++after; });
    // More frames than two callbacks need, so a throwing one left in the queue would be counted
    // again.
    Frames(3);
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Exception, "runnable failed"));
}

TEST_F(MainThreadExecuterTest, TheFirstSurvivesSceneLoadsAndALaterOneRemovesItsObject) {
    engine::SceneManager::Register("MainThreadExecuterTest_Next", -1, [](engine::Scene) {});
    MainThreadExecuter* first = Make("First");
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> second(Make("Second")->gameObject());
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(MainThreadExecuter::Instance(), first);

    engine::Ref<MainThreadExecuter> kept(first);
    world().Scenes().LoadScene("MainThreadExecuterTest_Next");
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(MainThreadExecuter::Instance(), first);
}

}  // namespace
