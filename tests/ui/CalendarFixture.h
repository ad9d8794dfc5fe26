#pragma once
#include <optional>

#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"
#include "tests/ui/UiFixture.h"

// A UI test on a wall clock only the test moves, in a fixed time zone, with the player's counters.
class CalendarTest : public UiTest {
protected:
    explicit CalendarTest(int offsetMinutes = 0) : offsetMinutes_(offsetMinutes) {}
    void SetUp() override {
        UiTest::SetUp();
        engine::WallClock::SetFixedOffsetMinutes(offsetMinutes_);
        engine::WallClock::SetNowSource([this] { return now_; });
        Counters();
    }
    void TearDown() override {
        UiTest::TearDown();
        engine::WallClock::SetNowSource({});
        engine::WallClock::SetFixedOffsetMinutes(std::nullopt);
    }
    void SetClock(engine::DateTime local) { now_ = local.ToUniversalTime().ticks; }
    int64_t now_ = 0;

private:
    int offsetMinutes_;
};
