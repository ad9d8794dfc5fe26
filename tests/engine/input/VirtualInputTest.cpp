/*
 * Checks the input registry that game code reads by name, going through its static functions and
 * the handles that registration returns. Axes and buttons can be added by registering them or by
 * writing to their name, while reading a name leaves the registry as it was. The button tests step
 * whole frames through the world fixture, because down and up are edges tied to the frame count.
 * Registered names belong to the running world, so the fixture's driver decides how long they
 * last. Refused calls are counted through the error log.
 */
#include "engine/input/VirtualInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::VirtualInput;

class VirtualInputTest : public testing_support::WorldTest {};

TEST_F(VirtualInputTest, UnknownNamesReadAsRestAndAreNotRegisteredByReading) {
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonUp("Jump"));
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FALSE(VirtualInput::ButtonExists("Jump"));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(VirtualInputTest, AxesAreRegisteredWrittenAndRemovedAtRunTime) {
    auto stick = VirtualInput::RegisterAxis("Horizontal");
    ASSERT_TRUE(stick);
    stick->Update(0.5f);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);

    // A second control with the same name is refused and cannot remove the first one's axis.
    EXPECT_EQ(VirtualInput::RegisterAxis("Horizontal"), nullptr);
    // This axis is built outside the registry under a name already taken. Once it is refused, its
    // Update and Remove must act on itself alone, so the registered axis keeps 0.5.
    auto wheel = std::make_shared<engine::VirtualAxis>("Horizontal");
    EXPECT_FALSE(VirtualInput::RegisterVirtualAxis(wheel));
    wheel->Update(-1);
    wheel->Remove();
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
    // One error comes from each refused registration, by name and by object.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2);

    stick->Remove();
    EXPECT_FALSE(VirtualInput::AxisExists("Horizontal"));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0);

    VirtualInput::SetAxis("MapZoom", 2);  // writing by name registers
    EXPECT_TRUE(VirtualInput::AxisExists("MapZoom"));
    // A NaN written to an axis reads back as 0, not as the earlier 2, so it cannot spread into
    // movement code.
    VirtualInput::SetAxis("MapZoom", std::nanf(""));
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("MapZoom"), 0);
    VirtualInput::UnregisterVirtualAxis("MapZoom");
    EXPECT_FALSE(VirtualInput::AxisExists("MapZoom"));
}

TEST_F(VirtualInputTest, ButtonDownAndUpLastExactlyOneFrame) {
    struct Frame {
        bool held, down, up;
    };
    std::vector<Frame> seen;
    // Steps one frame before sampling, so a press or release made between two calls shows up in
    // the next entry of seen.
    auto look = [&] {
        Frames(1);
        seen.push_back({VirtualInput::GetButton("Fire"), VirtualInput::GetButtonDown("Fire"), VirtualInput::GetButtonUp("Fire")});
    };
    VirtualInput::SetButtonDown("Fire");
    look();
    look();
    VirtualInput::SetButtonDown("Fire");  // pressing a held button again changes nothing
    look();
    VirtualInput::SetButtonUp("Fire");
    look();
    look();
    VirtualInput::SetButtonUp("Fire");  // a free button does not go up again
    look();
    // Columns are held, down, up. The second press leaves row 2 without a down, and the second
    // release leaves row 5 without an up.
    const bool expected[][3] = {{true, true, false}, {true, false, false}, {true, false, false},
                                {false, false, true}, {false, false, false}, {false, false, false}};
    // Asserted rather than expected, because the loop indexes expected with the positions of seen.
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].held, expected[i][0]) << "frame " << i;
        EXPECT_EQ(seen[i].down, expected[i][1]) << "frame " << i;
        EXPECT_EQ(seen[i].up, expected[i][2]) << "frame " << i;
    }
}

// A HUD button pressing "Jump" from its Update, and readers before and after it.
class JumpReader : public engine::Behaviour {
public:
    void Update() override {
        if (VirtualInput::GetButtonDown("Jump")) downFrames.push_back(engine::Time::FrameCount());
    }
    std::vector<long long> downFrames;
};
class JumpPresser : public engine::Behaviour {
public:
    void Update() override {
        if (engine::Time::FrameCount() == 2) VirtualInput::SetButtonDown("Jump");
    }
};

TEST_F(VirtualInputTest, APressMadeDuringUpdatesIsDownForTheWholeNextFrame) {
    auto* go = engine::GameObject::Create("hud");
    // Components are added in the order reader, presser, reader. The press happens in frame 2, and
    // both readers must see it in frame 3 only, so the result doesn't depend on which side of the
    // presser a reader sits.
    auto* before = go->AddComponent<JumpReader>();
    go->AddComponent<JumpPresser>();
    auto* after = go->AddComponent<JumpReader>();
    Frames(4);
    EXPECT_EQ(before->downFrames, (std::vector<long long>{3}));
    EXPECT_EQ(after->downFrames, (std::vector<long long>{3}));
}

TEST_F(VirtualInputTest, EachWorldStartsWithNoNames) {
    VirtualInput::RegisterAxis("Vertical");
    VirtualInput::SetButtonDown("Fire");
    // The old driver is destroyed first. Assigning directly would construct the new one while the
    // old one still existed.
    driver_.reset();
    driver_ = std::make_unique<engine::Driver>();
    EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
    EXPECT_FALSE(VirtualInput::ButtonExists("Fire"));
    EXPECT_NE(VirtualInput::RegisterAxis("Vertical"), nullptr);
}

TEST_F(VirtualInputTest, NamelessEntriesAreRefused) {
    EXPECT_EQ(VirtualInput::RegisterButton(""), nullptr);
    EXPECT_FALSE(VirtualInput::RegisterVirtualAxis(nullptr));
    VirtualInput::SetButtonDown("");
    EXPECT_FALSE(VirtualInput::ButtonExists(""));
    // The empty button name, the null axis and the press on an empty name account for one error
    // each.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 3);
}

}  // namespace
