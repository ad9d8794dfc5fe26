#include "framework/Ticker.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

namespace {

// Polls a ticker from its frame update, as the creature AI does.
class Poller : public engine::Behaviour {
public:
    float interval = 0.05f;
    void Awake() override { ticker.emplace(interval); }
    void Update() override {
        ++frames;
        if (ticker->ProcessReady()) ticks.push_back(frames);
        if (ticker->ProcessReady()) ++secondTrueInOneFrame;
    }
    std::optional<Ticker> ticker;
    int frames = 0;
    int secondTrueInOneFrame = 0;
    std::vector<int> ticks;
};

class TickerTest : public testing_support::WorldTest {
protected:
    Poller* MakePoller(float interval) {
        auto* go = engine::GameObject::Create("poller");
        world().HoldActivation();
        auto* p = go->AddComponent<Poller>();
        p->interval = interval;
        world().ReleaseActivation();
        return p;
    }
};

TEST_F(TickerTest, FirstTickOneIntervalAfterCreationAndTheOvershootIsDropped) {
    Frames(5, 0.02f);  // the ticker starts at the game time of its creation, not at 0
    Poller* p = MakePoller(0.05f);
    Frames(10, 0.02f);
    // 0.06 s per tick at 0.02 s frames: each tick restarts the interval from now.
    EXPECT_EQ(p->ticks, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(p->secondTrueInOneFrame, 0);
}

TEST_F(TickerTest, FollowsScaledGameTime) {
    Poller* p = MakePoller(0.125f);
    engine::Time::SetTimeScale(0);
    Frames(20, 0.03125f);
    EXPECT_TRUE(p->ticks.empty());
    engine::Time::SetTimeScale(0.5f);
    Frames(10, 0.03125f);  // 1/64 s of game time a frame
    EXPECT_EQ(p->ticks, (std::vector<int>{28}));
}

}  // namespace
