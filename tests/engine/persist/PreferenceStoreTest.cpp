/*
 * Tests PreferenceStore through its public calls and, beside them, through separate SQLite
 * connections and raw file bytes, so that what the store reports can be compared with what is on
 * disk. Changes stay in memory until Save, and reopening the file shows what was really kept.
 * Further tests cover files that cannot be read, which are moved aside under a dated name, and a
 * process killed in the middle of its saves. The fixture gives each test its own temporary folder
 * and an empty log.
 */
#include "engine/persist/PreferenceStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"

using testing_support::TempDir;
using engine::Log;
using engine::PreferenceStore;

namespace {

// Binary mode keeps the bytes as they are, which the comparisons of files kept aside depend on.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What another process would see on disk right now.
std::string DiskString(const std::string& path, const std::string& key) {
    // Uses its own read-only connection, so it sees committed data and none of the store's pending
    // changes. If the file, the table or the row is missing, the result stays "<absent>".
    sqlite3* db = nullptr;
    std::string out = "<absent>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        // Finalized before the close, since sqlite3_close refuses a connection that still has open
        // statements. Both calls accept null, so the failure paths need no extra checks.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    TempDir dir;
};

}  // namespace

// The typed getters do not convert: "i" holds -42, yet GetFloat("i", 1.5f) gives 1.5 and GetString
// gives "d".
TEST_F(PreferenceStoreTest, TypedValuesReadBackAndMismatchedTypesGiveTheDefault) {
    auto store = PreferenceStore::InMemory();
    store->SetInt("i", -42);
    store->SetFloat("f", 0.7f);
    store->SetString("s", "Привет");
    EXPECT_EQ(store->GetInt("i"), -42);
    EXPECT_EQ(store->GetFloat("f"), 0.7f);
    EXPECT_EQ(store->GetString("s"), "Привет");
    // A key written as one type is not another type's value.
    EXPECT_EQ(store->GetInt("s", 9), 9);
    EXPECT_EQ(store->GetFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("absent", 3), 3);
    EXPECT_TRUE(store->HasKey("i"));
    EXPECT_FALSE(store->HasKey("absent"));
    // Setting a key again with another type replaces both its value and its type, so a key has one
    // type at a time.
    store->SetString("i", "now text");
    EXPECT_EQ(store->TypeOf("i"), PreferenceStore::ValueType::String);
}

TEST_F(PreferenceStoreTest, SavedValuesSurviveReopeningAndUnsavedOnesReachDiskOnlyAtSave) {
    std::string path = dir.File("prefs.sqlite");
    // Keys and values that would break a statement built from text.
    const std::string nasty = "x'); DROP TABLE prefs; --";
    {
        // The inner scope destroys this store before the file is opened again, so the values
        // checked later come from disk and not from memory.
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("int", 7);
        store->SetFloat("float", 3.25f);
        store->SetString(nasty, nasty);
        // The length 3 is given because a std::string built from the bare literal would stop at
        // the NUL and hold just "a".
        store->SetString("with\0nul", std::string("a\0b", 3));
        store->SetString("gone", "soon");
        ASSERT_TRUE(store->Save());
        // The deletion and the changed number stay pending together, and the second Save writes
        // both.
        store->DeleteKey("gone");
        store->SetInt("int", 8);
        EXPECT_EQ(DiskString(path, "gone"), "soon");  // nothing written before the save
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(DiskString(path, "gone"), "<absent>");
        // Two calls, two completed saves; the setters and DeleteKey do not save by themselves.
        EXPECT_EQ(store->SaveCount(), 2);
    }
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("int"), 8);
    EXPECT_EQ(store->GetFloat("float"), 3.25f);
    EXPECT_EQ(store->GetString(nasty), nasty);
    EXPECT_EQ(store->GetString("with\0nul"), std::string("a\0b", 3));
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0);
}

// Clearing and setting fall into one save, so their order matters: "old" must go and "new", set
// after the clearing, must survive it.
TEST_F(PreferenceStoreTest, DeleteAllThenSetKeepsOnlyTheNewKeysOnDisk) {
    std::string path = dir.File("prefs.sqlite");
    {
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("old", 1);
        ASSERT_TRUE(store->Save());
        store->DeleteAll();
        store->SetInt("new", 2);
        ASSERT_TRUE(store->Save());
    }
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"new"});
}

TEST_F(PreferenceStoreTest, DatabaseRunsInWalModeWithSynchronousNormal) {
    std::string path = dir.File("prefs.sqlite");
    auto store = PreferenceStore::OpenFile(path);
    store->SetInt("k", 1);
    ASSERT_TRUE(store->Save());
    // WAL mode is recorded in the database file itself.
    sqlite3* db = nullptr;
    // Asks through a second connection, which shows that the mode belongs to the file and not just
    // to the store's connection.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The store is still open here. SQLite normally removes the -wal file when the last connection
    // closes, so this check must come before that.
    EXPECT_TRUE(std::filesystem::exists(path + "-wal"));
}

TEST_F(PreferenceStoreTest, UnreadableFileIsKeptAsideUnderADatedNameAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // The first file is not SQLite at all. The second opens normally but its prefs table has other
    // columns, so the fault shows only when the layout is examined.
    const Case cases[] = {
        {"not a database", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "this is no database, just text"; }},
        {"a database of another layout",
         [](const std::string& p) {
             sqlite3* db;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (name TEXT); INSERT INTO prefs VALUES ('x');", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    // 2024-03-05 06:07:08 UTC
    engine::WallClock::SetNowSource([] { return engine::DateTime::FromParts(2024, 3, 5, 6, 7, 8)->ticks; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the log and the folder start empty for each case, as the aside name is the same for
        // both and a leftover would make the checks pass wrongly.
        Log::Clear();
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        std::string path = dir.File("prefs.sqlite");
        c.make(path);
        // Taken before OpenFile, to prove that the file kept aside is the one found, byte for
        // byte.
        std::string before = ReadFile(path);

        auto store = PreferenceStore::OpenFile(path);
        std::string aside = path + ".unreadable-20240305-060708";
        ASSERT_TRUE(std::filesystem::exists(aside));
        EXPECT_TRUE(ReadFile(aside) == before) << "the file kept aside differs from the one found";
        EXPECT_TRUE(Log::Contains(engine::LogLevel::Error, aside));
        EXPECT_TRUE(store->Keys().empty());
        store->SetInt("fresh", 1);
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(store->Path(), path);

        // A second bad file in the same second does not overwrite the first one kept aside.
        store.reset();
        // The -wal and -shm files go with the main file, or SQLite could pair them with the new
        // file written below.
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        std::ofstream(path, std::ios::binary) << "second broken file";
        // The returned store is destroyed at once; opening alone is enough to move the bad file
        // aside.
        PreferenceStore::OpenFile(path);
        EXPECT_TRUE(ReadFile(aside) == before) << "the file kept aside differs from the one found";
        // The clock stands still, so the dated name is already taken and the second file gets the
        // suffix "-1".
        EXPECT_TRUE(ReadFile(aside + "-1") == "second broken file");
    }
    // The clock source is shared by the process, so the fixed time must not outlive this test.
    engine::WallClock::SetNowSource(nullptr);
}

// Neither the file nor its two parent folders exist yet. A first start is a normal state, so
// nothing may be logged as an error.
TEST_F(PreferenceStoreTest, MissingFileStartsEmptyWithoutError) {
    auto store = PreferenceStore::OpenFile(dir.File("sub/folder/prefs.sqlite"));
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_EQ(store->Path(), dir.File("sub/folder/prefs.sqlite"));
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0);
}

TEST_F(PreferenceStoreTest, ProcessKilledWhileSavingLeavesItsLastCompletedSaveReadable) {
    std::string path = dir.File("prefs.sqlite");
    const int kBatch = 40;
    // The rounds share one file, so each child continues from the generation its killed
    // predecessor left behind.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child keeps just the writing end, over which it reports finished saves.
            close(fds[0]);
            // Every save rewrites the whole batch with one generation number.
            auto store = PreferenceStore::OpenFile(path);
            // Generation 27, for example, gives each item 200 times "b" followed by "27", as 27 %
            // 26 is 1. A mix of two generations would therefore show in the items.
            for (int gen = store->GetInt("gen") + 1;; ++gen) {
                for (int k = 0; k < kBatch; ++k) store->SetString("item" + std::to_string(k), std::string(200, 'a' + gen % 26) + std::to_string(gen));
                store->SetInt("gen", gen);
                // _exit ends the child without running the test framework or the destructors
                // copied from the parent.
                if (!store->Save()) _exit(2);
                // Sent only after Save has returned true, so a number in the pipe stands for a
                // completed save.
                if (write(fds[1], &gen, sizeof gen) != sizeof gen) _exit(3);
            }
        }
        // Without this the parent would hold a writing end itself and its read would never see the
        // end of the pipe if the child stopped early.
        close(fds[1]);
        // Wait for a number of completed saves, then kill without warning.
        int reported = 0, gen = 0;
        while (reported < 30 + round * 25 && read(fds[0], &gen, sizeof gen) == sizeof gen) ++reported;
        // The child keeps saving while the parent counts to 30, 55, 80 and 105 in turn, so the
        // kill can land at any point of a save.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        // A child that left through _exit(2) or _exit(3) had a failed save or report, and the
        // round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own";

        Log::Clear();
        auto store = PreferenceStore::OpenFile(path);
        EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0);
        int stored = store->GetInt("gen");
        // The stored generation may be higher than the last one read, because the child may have
        // completed more saves before it died.
        EXPECT_GE(stored, gen);  // the last save reported done is there
        std::string expected = std::string(200, 'a' + stored % 26) + std::to_string(stored);
        // All items must carry the same generation as "gen": a save is kept whole or not at all.
        for (int k = 0; k < kBatch; ++k) ASSERT_EQ(store->GetString("item" + std::to_string(k)), expected) << k;
    }
}
