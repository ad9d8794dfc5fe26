#pragma once
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "tests/support/ProcessState.h"

namespace testing_support {

// A fresh headless World per test, in a process put back to a fresh start.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        driver_ = std::make_unique<engine::Driver>(Settings());
    }
    void TearDown() override { driver_.reset(); }
    virtual engine::WorldSettings Settings() const { return {}; }

    engine::World& world() { return driver_->GetWorld(); }
    void Frames(int n, float dt = 1.0f / 60.0f) { driver_->Frames(n, dt); }
    void Seconds(float s, float dt = 1.0f / 60.0f) { driver_->Seconds(s, dt); }
    // Frames of dt until the condition holds or the time is up; true when it held.
    template <class F>
    bool FramesUntil(float seconds, float dt, F condition) {
        for (float t = 0; t < seconds; t += dt) {
            if (condition()) return true;
            Frames(1, dt);
        }
        return condition();
    }

    std::unique_ptr<engine::Driver> driver_;
};

}  // namespace testing_support
