#pragma once
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace testing_support {

// A fresh process state and the game scene loaded and stepped two frames.
class GameSceneScenario : public WorldTest {
protected:
    void SetUp() override {
        ResetProcessState();
        WorldTest::SetUp();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2);
    }
};

}  // namespace testing_support
