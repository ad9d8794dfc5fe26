// A playtest's frames are the wall clock: the interstitial's gap after an ad waits on game time,
// however long each frame takes on the machine that plays it.
#include <cstdio>

#include "engine/play/PlayRunner.h"
#include "tests/services/AdsTestSupport.h"

namespace {

class PlaytestClockTest : public ads_test::AdsTest {};

TEST_F(PlaytestClockTest, TheInterstitialGapOpensAfterItsSecondsOfFramesOnASlowMachine) {
    Quillora& facade = StartGame();
    AdvanceWallClock(1);  // the remote values opened the gate by exactly its gap: one more second
    ASSERT_TRUE(facade.ShowInterestitial(Placeholders::GamePlay, "Inters Ad"));
    Seconds(3);  // it closes by itself
    ASSERT_FALSE(facade.canShowInterBecauseOfTimeCheck());

    engine::play::Script script;
    script.frameTime = 0.25f;
    const int gapFrames = static_cast<int>(facade.adTimerInter / script.frameTime);
    ASSERT_GT(gapFrames, 0);
    script.frames = gapFrames + 4;
    engine::play::ProbeRegistry probes;
    engine::play::RunnerOptions options;
    options.out = std::tmpfile();
    {
        engine::play::PlayRunner runner(std::move(script), probes, options);
        while (!runner.Done()) {
            runner.BeforeFrame();
            AdvanceWallClock(2);  // a loaded machine: every frame takes two seconds
            Frames(1, 0.25f);
            runner.AfterFrame();
            if (runner.Frame() <= gapFrames) {
                ASSERT_FALSE(facade.canShowInterBecauseOfTimeCheck()) << "open after " << runner.Frame() << " frames";
            }
        }
        EXPECT_TRUE(facade.canShowInterBecauseOfTimeCheck()) << "still closed " << runner.Frame() << " frames on";
    }
    std::fclose(options.out);
}

}  // namespace
