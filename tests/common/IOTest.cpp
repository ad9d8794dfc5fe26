/*
 * Checks file access confined to the application's data folder, using real files on disk. The
 * fixture points the application at a data folder nested in a scratch folder, so escapes have
 * somewhere real to land and can be detected. The tests go through the IO helpers with relative
 * names, then confirm the outcome with the filesystem library directly. The path text helpers are
 * tested apart, without the fixture, since they only transform strings.
 */
#include "common/IO.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {
namespace fs = std::filesystem;
using camera::IO;

// A data folder of its own inside a scratch folder, so "outside" is a real place to check.
class IOTest : public ::testing::Test {
protected:
    // The process id keeps simultaneous runs apart, and the removal clears leftovers from an
    // earlier run that had the same id. The old data path must be saved before it is replaced,
    // because TearDown restores it.
    void SetUp() override {
        engine::Log::Clear();
        scratch_ = fs::temp_directory_path() / ("io_test_" + std::to_string(::getpid()));
        fs::remove_all(scratch_);
        data_ = scratch_ / "data";
        fs::create_directories(data_);
        previous_ = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(data_.string());
    }
    void TearDown() override {
        engine::Application::SetPersistentDataPath(previous_);
        fs::remove_all(scratch_);
    }
    fs::path scratch_, data_;
    std::string previous_;
};

TEST_F(IOTest, WritesAndReadsTextInsideTheDataFolder) {
    EXPECT_FALSE(IO::ReadTextFile("Config/Camera.json").has_value());  // missing: none, no failure
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
    ASSERT_TRUE(IO::WriteTextFile("Config/Camera.json", "{\"a\":1}"));
    // The Config folder did not exist before, so the write had to create it.
    EXPECT_TRUE(fs::exists(data_ / "Config" / "Camera.json"));
    EXPECT_EQ(IO::ReadTextFile("Config/Camera.json").value(), "{\"a\":1}");
    ASSERT_TRUE(IO::WriteTextFile("Config\\Camera.json", "x"));  // either separator
    EXPECT_EQ(IO::ReadTextFile("Config/Camera.json").value(), "x");
    EXPECT_TRUE(IO::FileExists("Config/Camera.json"));
}

TEST_F(IOTest, PathsLeavingTheDataFolderAreRefused) {
    std::ofstream(scratch_ / "secret.txt") << "keep";
    // This file exists, so a refused read cannot be explained by a missing file.
    const std::string outside = (scratch_ / "secret.txt").string();
    // The second name goes down one level and up two, which ends in the scratch folder; the last
    // one names the data folder itself.
    const char* names[] = {"../secret.txt", "Config/../../secret.txt", "..\\secret.txt", "/etc/passwd", "", "."};
    for (const char* name : names) {
        // Clearing per name keeps a message logged for the previous name from satisfying the check
        // below.
        engine::Log::Clear();
        EXPECT_FALSE(IO::ReadTextFile(name).has_value()) << name;
        EXPECT_FALSE(IO::WriteTextFile(name, "overwritten")) << name;
        EXPECT_FALSE(IO::DeleteFile(name)) << name;
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "data folder")) << name;
    }
    EXPECT_FALSE(IO::ReadTextFile(outside).has_value());
    EXPECT_FALSE(IO::CopyFile(outside, "copy.txt", true));
    // No result is checked for these two calls, so the folder's survival is the evidence that they
    // were refused.
    IO::DeleteDir(".");
    IO::DeleteDir("..");
    EXPECT_TRUE(fs::exists(data_));
    std::ifstream in(scratch_ / "secret.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

TEST_F(IOTest, ALinkOutOfTheDataFolderIsRefused) {
    fs::create_directories(scratch_ / "elsewhere");
    std::error_code ec;
    // With the error code argument a failure is reported instead of thrown, so a system without
    // links skips the test.
    fs::create_directory_symlink(scratch_ / "elsewhere", data_ / "link", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here";
    EXPECT_FALSE(IO::WriteTextFile("link/planted.txt", "x"));
    // Looks at the link's target, where a write that followed the link would have appeared.
    EXPECT_FALSE(fs::exists(scratch_ / "elsewhere" / "planted.txt"));
}

TEST_F(IOTest, CopyDeleteAndRename) {
    ASSERT_TRUE(IO::WriteTextFile("a.txt", "A"));
    ASSERT_TRUE(IO::WriteTextFile("b.txt", "B"));
    EXPECT_FALSE(IO::CopyFile("missing.txt", "c.txt", true));
    EXPECT_FALSE(IO::CopyFile("a.txt", "b.txt", false));  // dst exists, no overwrite
    // The refused copy must also leave the destination's content untouched.
    EXPECT_EQ(IO::ReadTextFile("b.txt").value(), "B");
    EXPECT_TRUE(IO::CopyFile("a.txt", "b.txt", true));
    EXPECT_EQ(IO::ReadTextFile("b.txt").value(), "A");
    EXPECT_TRUE(IO::RenameFile("b.txt", "renamed.txt"));
    EXPECT_FALSE(IO::FileExists("b.txt"));
    EXPECT_TRUE(IO::FileExists("renamed.txt"));
    EXPECT_FALSE(IO::RenameFile("renamed.txt", "../escaped.txt"));
    EXPECT_TRUE(IO::DeleteFile("renamed.txt"));
    EXPECT_FALSE(IO::DeleteFile("renamed.txt"));
    ASSERT_TRUE(IO::WriteTextFile("dir/sub/x.txt", "X"));
    EXPECT_TRUE(IO::CopyDirs("dir", "dir2"));
    EXPECT_EQ(IO::ReadTextFile("dir2/sub/x.txt").value(), "X");
    IO::DeleteDir("dir");
    EXPECT_FALSE(fs::exists(data_ / "dir"));
    IO::DeleteDir("a.txt");  // a file of that name goes instead
    EXPECT_FALSE(IO::FileExists("a.txt"));
}

TEST(IOPathTest, PathTextHelpers) {
    EXPECT_EQ(IO::ConvertFileSeparators("a\\b\\c.txt"), "a/b/c.txt");
    EXPECT_EQ(IO::GetFileName("a\\b/Config.JSON"), "Config.JSON");
    EXPECT_EQ(IO::GetFileNameWithoutExtension("a/b/Config.JSON"), "Config");
    // The extension comes back in lower case with its dot, while the file name above keeps its
    // case.
    EXPECT_EQ(IO::GetExtension("a/b/Config.JSON"), ".json");
    // A dot in a folder name does not start an extension.
    EXPECT_EQ(IO::GetExtension("a.b/noext"), "");
}

}  // namespace
