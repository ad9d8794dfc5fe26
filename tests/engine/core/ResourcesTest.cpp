/*
 * Checks what loading a text resource by name gives for a normal, an oversized and a missing file
 * and for a folder. Each test points the resources path at its own temporary directory, with
 * process-wide state reset before and after it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::Resources;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        engine::Application::SetResourcesPath(dir_.Path().string());
    }
    void TearDown() override { testing_support::ResetProcessState(); }
    testing_support::TempDir dir_;
};

TEST_F(ResourcesTest, AFileAboveTheSizeBoundIsRefusedBeforeItIsRead) {
    {
        // Sparse: the size is what is checked, so the test writes one byte at the end.
        std::ofstream big(dir_.File("Big.json"), std::ios::binary);
        // Seeking to the bound and writing one byte gives a size of kMaxTextBytes + 1, the
        // smallest that is over it.
        big.seekp(static_cast<std::streamoff>(Resources::kMaxTextBytes));
        big.put('}');
    }
    std::ofstream(dir_.File("Small.json")) << R"({"ok": true})";
    Log::Clear();
    // A refused file gives an empty string and logs an error, while a missing one gives nullopt
    // and logs none, so the error count below stays at 1.
    EXPECT_EQ(Resources::LoadText("Big"), std::string());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "MiB a resource may be"));
    EXPECT_EQ(Resources::LoadText("Small"), std::string(R"({"ok": true})"));
    EXPECT_EQ(Resources::LoadText("Missing"), std::nullopt);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

TEST_F(ResourcesTest, AFolderUnderAResourceNameIsNoText) {
    std::filesystem::create_directories(dir_.Path() / "Folder.json");
    // The folder bears the .json name that is looked up, so a match on the name alone is not
    // enough.
    EXPECT_EQ(Resources::LoadText("Folder"), std::nullopt);
}

}  // namespace
