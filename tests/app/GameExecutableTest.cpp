// The game executable run from outside: bad command lines, and store files damaged between runs.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string out, err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("game-exe-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // `shell` goes before the executable: a working folder, the environment.
    GameRun Game(const std::vector<std::string>& args, const std::string& shell = "", const std::string& exe = GAME_EXECUTABLE) {
        std::string command = shell + "'" + exe + "'";
        for (const std::string& a : args) command += " '" + a + "'";
        const std::string out = (dir_ / "out").string(), err = (dir_ / "err").string();
        int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    }
    std::string Data() const { return (dir_ / "data").string(); }
    std::string Store() const { return (dir_ / "data" / "prefs.sqlite").string(); }
    void Sql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    fs::path dir_;
};

TEST_F(GameExecutableTest, BadCommandLinesExitNonZeroWithOneLine) {
    const std::string file = (dir_ / "file").string();
    std::ofstream(file) << "x";
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "abc"},      {"--seconds", "1x"},     {"--seconds", "1e30"},  {"--seconds", "inf"},
        {"--seconds", "-1"},       {"--frame-time", "0"},   {"--frame-time", "nan"}, {"--seconds"},
        {"--data", file},          {"--resources", file},   {"--resources", (dir_ / "none").string()},
        {"--unknown"},             {"--data", file + "/sub"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        GameRun r = Game(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.rfind("game: ", 0), 0u) << r.err;
    }
    // The default data folder under a file: nothing could be saved, so the run does not start.
    GameRun r = Game({"--seconds", "1"}, "env XDG_DATA_HOME='" + file + "' ");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cannot be created"), std::string::npos) << r.err;
}

TEST_F(GameExecutableTest, GoodCommandLineRunsItsFrames) {
    GameRun r = Game({"--seconds", "0.5", "--frame-time", "0.025", "--data", Data()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("frames: 20\n"), std::string::npos) << r.out;
}

// What the store finds at start-up is in the executable's log, and nothing saved is lost.
// The time to the first game frame is reported once the game scene has run a frame, and said to
// be missing when the run never reached it (the start-up scene's few frames).
TEST_F(GameExecutableTest, ReportsTheTimeToTheFirstGameFrame) {
    GameRun game = Game({"--scene", "Game", "--seconds", "0.05", "--data", Data(), "--report-start"});
    EXPECT_EQ(game.exitCode, 0) << game.err;
    const std::regex frame("first game frame: ([0-9]+\\.[0-9]) ms after start, at [0-9]+\\.[0-9]{6} s monotonic\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(game.out, m, frame)) << game.out;
    EXPECT_GT(std::stod(m[1].str()), 0);
    GameRun startup = Game({"--seconds", "0.05", "--data", Data(), "--report-start"});
    EXPECT_EQ(startup.exitCode, 0) << startup.err;
    EXPECT_NE(startup.out.find("first game frame: none\n"), std::string::npos) << startup.out;
    GameRun quiet = Game({"--scene", "Game", "--seconds", "0.05", "--data", Data()});
    EXPECT_EQ(quiet.out.find("first game frame"), std::string::npos) << "only when asked";
}

TEST_F(GameExecutableTest, StoreFileProblemsAreReportedAtStartUp) {
    Sql("CREATE TABLE Prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
        "INSERT INTO Prefs VALUES ('kept', 3, 'from an earlier run');"
        "INSERT INTO Prefs VALUES ('big', 1, 1e20);");
    GameRun r = Game({"--seconds", "0", "--data", Data()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("\"big\" is marked int"), std::string::npos) << r.err;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'kept'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << "the value of the earlier run was lost";
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "from an earlier run");
    sqlite3_finalize(st);
    sqlite3_close(db);

    // A file of another layout is kept aside, named in the log.
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    Sql("CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('x');");
    r = Game({"--seconds", "0", "--data", Data()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("could not be read"), std::string::npos) << r.err;
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir_ / "data")) aside += e.path().filename().string().find(".unreadable-") != std::string::npos;
    EXPECT_EQ(aside, 1);

    // A zero-byte file is a warning, not a silent fresh start.
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    std::ofstream(Store()).close();
    r = Game({"--seconds", "0", "--data", Data()});
    EXPECT_NE(r.err.find("is empty (zero bytes)"), std::string::npos) << r.err;
}

TEST_F(GameExecutableTest, StoreLockedByAnotherProcessIsReadAndSaidNotToPersist) {
    Sql("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES ('kept', 3, 'x'); PRAGMA journal_mode=WAL;");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(Store().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    GameRun r = Game({"--seconds", "0", "--data", Data()});
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("its values were read, but changes will not persist"), std::string::npos) << r.err;
}

// The resources are found from the executable, not the working folder: from a folder without
// them the game scene loads its city, key map, quests and shop as in the checkout.
TEST_F(GameExecutableTest, FindsItsResourcesFromAnyWorkingFolder) {
    GameRun r = Game({"--seconds", "6", "--scene", "Game", "--data", Data()}, "cd '" + dir_.string() + "' && env -u GAME_RESOURCES ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("active scene: Game\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("errors: 0\n"), std::string::npos) << r.err;

    // A resources folder beside a copy of the executable comes before the checkout's: its broken
    // city file is the one reported.
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "resources" / "City");
    std::ofstream(dir_ / "resources" / "City" / "DefaultCity.json") << "{";
    const fs::path copy = dir_ / "bin" / "game";
    std::error_code ec;
    fs::create_hard_link(GAME_EXECUTABLE, copy, ec);
    if (ec) fs::copy_file(GAME_EXECUTABLE, copy);
    r = Game({"--seconds", "6", "--scene", "Game", "--data", Data()}, "cd / && env -u GAME_RESOURCES ", copy.string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("City: resources/City/DefaultCity.json"), std::string::npos) << r.err;
}

// Without resources the game does not run an empty city: one line, and a non-zero exit.
TEST_F(GameExecutableTest, MissingResourcesFolderStopsWithOneLine) {
    for (const std::string& shell : {"GAME_RESOURCES='" + (dir_ / "none").string() + "' ", std::string("GAME_RESOURCES=/dev/null ")}) {
        SCOPED_TRACE(shell);
        GameRun r = Game({"--seconds", "1", "--data", Data()}, shell);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.rfind("game: GAME_RESOURCES=", 0), 0u) << r.err;
    }
}

// A playtest run from outside: a bad script stops before the game starts with one line; a check
// that fails in the running game is one line and a non-zero exit; a good run says PASS.
TEST_F(GameExecutableTest, PlaytestScriptsReportOneLinePerFault) {
    auto script = [&](const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    };
    GameRun bad = Game({"--play", script("bad.json", R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "key": "Q1"}]})"),
                        "--data", Data()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err, "game: " + (dir_ / "bad.json").string() + ": step 1 (frame 1): unknown key 'Q1' (key map names: W, Space, LeftShift, Mouse0, ...)\n");

    GameRun failing = Game({"--play", script("fail.json", R"({"name": "paused", "frames": 30, "steps": [
        {"frame": 20, "check": "the game is paused", "probe": "pause", "equals": true}]})"), "--data", Data()});
    EXPECT_EQ(failing.exitCode, 1);
    EXPECT_NE(failing.out.find("FAIL check 'the game is paused' at frame 20: pause = false, want true\n"), std::string::npos) << failing.out;
    EXPECT_EQ(failing.out.find("FAIL", failing.out.find("FAIL") + 1), failing.out.find("FAILED")) << "one line per failing check";

    GameRun good = Game({"--play", script("good.json", R"({"name": "running", "frames": 30, "steps": [
        {"frame": 20, "check": "the game runs", "probe": "pause", "equals": false}]})"), "--data", Data()});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_NE(good.out.find("PASS 'running': 30 frames, 1 checks, 0 failed, 0 screenshots skipped (headless)"), std::string::npos) << good.out;
}

}  // namespace
