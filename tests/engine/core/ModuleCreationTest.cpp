/*
 * Checks that a world can make one module while it is still making another: NeedsFirst asks the
 * current world for FirstNeeded in its constructor. Both append to the shared phases vector at
 * FrameBegin, so a single frame shows the order in which the world calls them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/WorldFixture.h"

namespace {

std::vector<std::string> phases;

class FirstNeeded : public engine::WorldModule {
public:
    void OnPhase(engine::FramePhase p) override {
        if (p == engine::FramePhase::FrameBegin) phases.push_back("first");
    }
    int value = 7;
};

// Asks for another module while it is being made.
class NeedsFirst : public engine::WorldModule {
public:
    NeedsFirst() : first(engine::World::Current().Module<FirstNeeded>()) {}
    void OnPhase(engine::FramePhase p) override {
        if (p == engine::FramePhase::FrameBegin) phases.push_back("second");
    }
    FirstNeeded& first;
};

class ModuleCreationTest : public testing_support::WorldTest {};

TEST_F(ModuleCreationTest, AModuleMayMakeAnotherModuleInItsConstructor) {
    phases.clear();
    NeedsFirst& second = world().Module<NeedsFirst>();
    // Must hand back the module the constructor already made, not a second one.
    FirstNeeded& first = world().Module<FirstNeeded>();
    EXPECT_EQ(&second.first, &first);
    EXPECT_EQ(world().FindModule<NeedsFirst>(), &second);
    EXPECT_EQ(first.value, 7);
    Frames(1);
    // FirstNeeded comes first because its construction ended inside that of NeedsFirst, although
    // NeedsFirst was requested first.
    EXPECT_EQ(phases, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
