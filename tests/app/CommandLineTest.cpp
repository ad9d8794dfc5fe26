/*
 * Checks the command-line parser without starting the game: which number texts it accepts, how
 * many frames a run gets, and what each error says. The tests go through Parse, except the number
 * table, which calls ParseNumber directly.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

namespace {

app::ParseResult Parse(std::vector<const char*> args) {
    // Takes the place of argv[0], so the tests list only the real arguments; `args` is a copy, and
    // the caller's list is unchanged.
    args.insert(args.begin(), "game");
    return app::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, NumbersAreTakenOnlyWhenTheWholeTextIsAFiniteNumberInBounds) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // An empty optional means refused. The upper bound itself passes, as 86400 shows, while
    // 86400.5 does not; 1e30 is finite but out of bounds, and 1e400 is too large for a double.
    const Case cases[] = {
        {"10", 10},      {"0", 0},         {"1.5", 1.5},     {"2e1", 20},       {"86400", 86400},
        {"abc", {}},     {"1x", {}},       {"1e30", {}},     {"inf", {}},       {"-inf", {}},
        {"nan", {}},     {"", {}},         {" 1", {}},       {"1 ", {}},        {"+1", {}},
        {"-1", {}},      {"0x10", {}},     {"86400.5", {}},  {"1e", {}},        {"1e400", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::ParseNumber(c.text, 0, app::kMaxSeconds), c.expected) << '"' << c.text << '"';
}

TEST(CommandLineTest, GoodCommandLineGivesItsOptionsAndFrameCount) {
    auto r = Parse({"--seconds", "2.5", "--frame-time", "0.02"});
    // Stops the test on a parse error, since the frame count would then say nothing; 2.5 s at 0.02
    // s a frame gives 125.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(app::FrameCount(r.options), 125);
    EXPECT_EQ(app::FrameCount(Parse({}).options), 600);
    // The longest run at the shortest frame stays a plain integer count.
    EXPECT_EQ(app::FrameCount(Parse({"--seconds", "86400", "--frame-time", "0.0001"}).options), 864000000);
    EXPECT_TRUE(Parse({"--help"}).options.help);
    EXPECT_FALSE(Parse({}).options.dev);
    EXPECT_TRUE(Parse({"--seconds", "1", "--dev"}).options.dev);
}

TEST(CommandLineTest, EachFaultIsOneLineNamingTheArgument) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::string dir = testing::TempDir() + "/cli-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/file") << "x";
    // The cases keep bare pointers into these strings, so the strings must outlive the table.
    const std::string file = dir + "/file", missing = dir + "/missing";
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--seconds", "abc"}, "--seconds abc is not a number"},
        {{"--seconds", "1e30"}, "--seconds 1e30 is not a number"},
        {{"--frame-time", "0"}, "--frame-time 0 is not a frame time"},
        {{"--frame-time", "inf"}, "--frame-time inf is not a frame time"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--fast"}, "unknown option --fast"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--data", file.c_str()}, "is not a folder"},
        {{"--resources", missing.c_str()}, "does not exist"},
        {{"--resources", file.c_str()}, "is not a folder"},
    };
    for (const Case& c : cases) {
        auto r = Parse(c.args);
        // Looks for a part of the message, because the folder errors may also carry a path that
        // differs from run to run.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(Parse({"--data", missing.c_str()}).ok());  // the store creates its folder
    std::filesystem::remove_all(dir);
}

}  // namespace
