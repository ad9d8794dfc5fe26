// Store files damaged or blocked from outside: the saved values are never lost or changed in
// silence, and a save that cannot reach the disk says so.
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
using testing_support::TempDir;
#include "engine/core/Log.h"
#include "engine/persist/PreferenceStore.h"

using engine::Log;
using engine::LogLevel;
using engine::PreferenceStore;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Returns void because the ASSERT macros leave the function with a plain return. A failed open
// therefore ends this helper but not the test that called it.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and has to go back through its own free function, which
    // accepts null.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A store file saved and closed by the store itself (the WAL folded into the main file).
void SaveStore(const std::string& path, const std::map<std::string, std::string>& values) {
    // The store is destroyed on return, so callers can read or change the main file directly
    // afterwards.
    auto store = PreferenceStore::OpenFile(path);
    for (auto& [key, value] : values) store->SetString(key, value);
    ASSERT_TRUE(store->Save());
}

// Files kept aside under the tag, their -wal/-shm companions not counted.
int CountFiles(const fs::path& dir, const std::string& part) {
    int n = 0;
    for (auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Adds the condition itself, which counts as 1 or 0.
        n += name.find(part) != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm");
    }
    return n;
}

// Each test gets its own folder, and path() names the one store file used in it.
class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    std::string path() const { return dir.File("prefs.sqlite"); }
    TempDir dir;
};

}  // namespace

// SQLite resolves table names without regard to case, so the probe must too; a table of another
// layout (or no table of ours beside others) is not ours to add to.
TEST_F(StoreFaultTest, TableIsFoundAsSqliteNamesItAndAnotherLayoutIsKeptAside) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        // Tells which result is expected: the values are read without an error, or the store
        // starts empty and the file is kept aside.
        bool readable;
    };
    const Case cases[] = {
        {"table created as Prefs (older layout without checksums)",
         [](const std::string& p) {
             // This table has three columns, while the rows inserted by later tests have four. The
             // older form must stay readable, under the differently written name too.
             Sql(p, "CREATE TABLE Prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                    "INSERT INTO Prefs VALUES ('gold', 3, 'saved');");
         },
         true},
        {"one flipped byte in the schema's table name",
         [](const std::string& p) {
             SaveStore(p, {{"gold", "saved"}});
             // With writable_schema on, SQLite allows direct edits of its schema table. "s" and
             // "S" differ in a single bit, so this imitates damage that leaves the name valid.
             Sql(p, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET name = 'prefS' WHERE name = 'prefs';");
         },
         true},
        {"PREFS with other columns",
         [](const std::string& p) { Sql(p, "CREATE TABLE PREFS (key TEXT, kind INTEGER, value); INSERT INTO PREFS VALUES ('gold', 3, 'x');"); },
         false},
        {"only a table of another name",
         [](const std::string& p) {
             // The layout is right but the name is not. Taking the file over would mix the store's
             // data into a database that belongs to something else.
             Sql(p, "CREATE TABLE preft (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                    "INSERT INTO preft VALUES ('gold', 3, 'saved');");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        // The folder is rebuilt for each case, so the count of files kept aside starts from zero.
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        c.make(path());
        std::string before = ReadBytes(path());
        {
            auto store = PreferenceStore::OpenFile(path());
            if (c.readable) {
                EXPECT_EQ(store->GetString("gold"), "saved");
                EXPECT_EQ(Log::Count(LogLevel::Error), 0);
            } else {
                // The values must not leak from a table that was refused, even where it has a row
                // for "gold".
                EXPECT_TRUE(store->Keys().empty());
                EXPECT_TRUE(Log::Contains(LogLevel::Error, "could not be read"));
                ASSERT_EQ(CountFiles(dir.Path(), ".unreadable-"), 1);
            }
            // Saving must work after either outcome, on the file taken over or on the new one.
            store->SetString("gold", "later");
            ASSERT_TRUE(store->Save());
        }
        // The later save is what the next run reads.
        Log::Clear();
        // Opening again without errors shows that the save left a layout the store accepts, so the
        // file is not put aside a second time.
        EXPECT_EQ(PreferenceStore::OpenFile(path())->GetString("gold"), "later");
        EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    }
}

// Rows the store did not write as they stand: each is logged by key, reads as missing, never
// hides another row, and the next save replaces it.
TEST_F(StoreFaultTest, RowsOfForeignOrMismatchedTypesAreLoggedAndReplacedByTheNextSave) {
    struct Case {
        const char* what;
        const char* insert;
        const char* key;
        const char* logged;
    };
    // SQLite does not hold a column to its declared type, so such rows can really exist. A blob
    // key and a text key are different values even with equal bytes, so both fit under one primary
    // key. 1e20 is beyond 64 bits and 5000000000 beyond 32, and neither may be cut down to an int.
    // The last row carries type 9, which the store does not know.
    const Case cases[] = {
        {"a binary key beside the text key", "INSERT INTO prefs VALUES (X'676f6c64', 3, 'hidden', 0)", "gold", "not text"},
        {"an integer of 1e20", "INSERT INTO prefs VALUES ('big', 1, 1e20, 0)", "big", "\"big\" is marked int"},
        {"an integer over 32 bits", "INSERT INTO prefs VALUES ('big', 1, 5000000000, 0)", "big", "\"big\" is marked int"},
        {"text marked int", "INSERT INTO prefs VALUES ('big', 1, 'seven', 0)", "big", "\"big\" is marked int"},
        {"a blob marked text", "INSERT INTO prefs VALUES ('big', 3, X'00ff', 0)", "big", "\"big\" is marked text"},
        {"an unknown type", "INSERT INTO prefs VALUES ('big', 9, 1, 0)", "big", "\"big\" has an unknown type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        // The store creates the table and one good row first, and the bad row is then added behind
        // its back.
        SaveStore(path(), {{"gold", "text"}});
        Sql(path(), c.insert);
        {
            auto store = PreferenceStore::OpenFile(path());
            EXPECT_TRUE(Log::Contains(LogLevel::Error, c.logged));
            // In the first case the foreign row claims the same name with the value 'hidden'; the
            // real text must win.
            EXPECT_EQ(store->GetString("gold"), "text");
            // The default 7 and the missing key show that a bad row is treated as absent, not as
            // zero.
            EXPECT_EQ(store->GetInt("big", 7), 7);
            EXPECT_FALSE(store->HasKey("big"));
            // Changes just "gold", yet the save must also remove the bad row, which the checks
            // after reopening confirm.
            store->SetString("gold", "new");
            ASSERT_TRUE(store->Save());
        }
        Log::Clear();
        auto store = PreferenceStore::OpenFile(path());
        EXPECT_EQ(store->GetString("gold"), "new");
        EXPECT_EQ(Log::Count(LogLevel::Error), 0) << "the bad row is still in the file";
        EXPECT_EQ(store->Keys(), std::vector<std::string>{"gold"});
    }
}

TEST_F(StoreFaultTest, FlippedByteInsideAKeyOrValueIsReportedByKeyAndTheFileCopiedAsideOnce) {
    const std::string value = "the-value-" + std::string(40, 'v');
    // The first pass damages the key and the second the value of the same row.
    for (const std::string& target : {std::string("the-key-kkkkkkkkkkkkkkkk"), value}) {
        SCOPED_TRACE(target);
        Log::Clear();
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        SaveStore(path(), {{"the-key-kkkkkkkkkkkkkkkk", value}, {"other", "intact"}});
        std::string bytes = ReadBytes(path());
        size_t at = bytes.find(target);
        ASSERT_NE(at, std::string::npos);
        // Turns "the-key-" into "the-kay-" and "the-value-" into "the-velue-". The result is still
        // valid text and the database structure is untouched, so neither SQLite nor a type check
        // would notice; the row's content itself has to be verified.
        bytes[at + 5] ^= 0x04;
        WriteBytes(path(), bytes);
        {
            auto store = PreferenceStore::OpenFile(path());
            EXPECT_EQ(store->GetString("other"), "intact");
            // The key may be missing, but if it is present its value must be the original one.
            EXPECT_FALSE(store->HasKey("the-key-kkkkkkkkkkkkkkkk") && store->GetString("the-key-kkkkkkkkkkkkkkkk") != value);
            EXPECT_TRUE(Log::Contains(LogLevel::Error, "is damaged"));
            EXPECT_EQ(store->Keys().size(), 1u);  // the damaged row is not read, under either key
            ASSERT_EQ(CountFiles(dir.Path(), ".damaged-"), 1);
            EXPECT_TRUE(store->Save());  // the damaged row goes; its copy stays aside
        }
        Log::Clear();
        auto store = PreferenceStore::OpenFile(path());
        EXPECT_EQ(Log::Count(LogLevel::Error), 0);
        // Still one copy: the cleaned file opens without an error and is not copied aside again.
        EXPECT_EQ(CountFiles(dir.Path(), ".damaged-"), 1);
    }
}

// Random single bytes flipped anywhere past the file header: a value read is either the value
// saved or the open logged an error. Nothing changes without a word.
TEST_F(StoreFaultTest, RandomFlippedBytesNeverChangeAValueSilently) {
    std::map<std::string, std::string> saved;
    // The values differ in length, letter and number; key2, for example, holds 22 times "c"
    // followed by 15838. A value that ended up under another key would be recognised.
    for (int i = 0; i < 40; ++i) saved["key" + std::to_string(i)] = std::string(20 + i, char('a' + i % 26)) + std::to_string(i * 7919);
    SaveStore(path(), saved);
    const std::string pristine = ReadBytes(path());
    // A fixed seed gives the same sequence on every run, so a failing trial can be repeated.
    std::mt19937 random(12345);
    int noticed = 0;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        std::string bytes = pristine;
        // The SQLite header takes the first 100 bytes, so positions run from 100 to the last byte
        // of the file.
        size_t at = 100 + random() % (bytes.size() - 100);
        // The mask lies between 1 and 255 and is never 0, so the byte really changes in each
        // trial.
        bytes[at] ^= static_cast<char>(1 + random() % 255);
        WriteBytes(path(), bytes);
        Log::Clear();
        auto store = PreferenceStore::OpenFile(path());
        // Read right after the open, before any value is fetched: the damage has to be reported at
        // that point.
        bool logged = Log::Count(LogLevel::Error) + Log::Count(LogLevel::Warning) > 0;
        noticed += logged;
        for (const std::string& key : store->Keys()) {
            auto it = saved.find(key);
            // A damaged key may turn up under a new name only if something was logged.
            ASSERT_TRUE(it != saved.end() || logged) << "a key appeared in silence: " << key << " (byte " << at << ")";
            if (it != saved.end()) {
                // Holds even when something was logged: a message does not excuse a wrong value
                // under a known key.
                ASSERT_EQ(store->GetString(key), it->second) << "byte " << at;
            }
        }
        if (!logged) {
            // Without a message nothing may be missing either. Some flips hit unused bytes and
            // change nothing, which is why silence is allowed at all.
            ASSERT_EQ(store->Keys().size(), saved.size()) << "a key vanished in silence (byte " << at << ")";
        }
    }
    // Guards the test itself: if no trial was noticed, the loop would have proved nothing about
    // detection.
    EXPECT_GT(noticed, 0);
}

TEST_F(StoreFaultTest, StoreLockedByAnotherWriterGivesItsValuesAndSavesReportFailure) {
    SaveStore(path(), {{"gold", "saved"}});
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &holder), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode shuts
    // readers out too, so the store has to cope with a file it cannot use in the normal way.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        auto store = PreferenceStore::OpenFile(path());
        EXPECT_EQ(store->GetString("gold"), "saved");
        EXPECT_FALSE(store->Writable());
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "changes will not persist"));
        store->SetString("gold", "lost");
        // The new value lives in memory only, and Save must return false instead of claiming
        // success.
        EXPECT_FALSE(store->Save());
        // The failed save adds no message of its own, so repeated saves would not fill the log.
        EXPECT_EQ(Log::Count(LogLevel::Error), 1) << "said once, at open";
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // With the lock gone the file still holds "saved"; the refused change has left no trace.
    EXPECT_EQ(PreferenceStore::OpenFile(path())->GetString("gold"), "saved");
}

// Run as an unprivileged user in a child process, since permissions do not bind root.
TEST_F(StoreFaultTest, StoreInAReadOnlyFolderGivesItsValuesAndSavesReportFailure) {
    SaveStore(path(), {{"gold", "saved"}});
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no unprivileged user to run as";
    // Done after the first save, which needs the folder writable. The file itself can still be
    // read by everyone, but no -wal or -shm file can be created beside it.
    chmod(dir.Path().c_str(), 0555);
    chmod(path().c_str(), 0644);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only root can and must change its user. If the folder is still writable afterwards, code
        // 10 tells the parent that the condition could not be set up.
        if ((getuid() == 0 && setuid(nobody->pw_uid) != 0) || access(dir.Path().c_str(), W_OK) == 0) _exit(10);
        Log::Clear();
        auto store = PreferenceStore::OpenFile(path());
        // Failures are passed on as exit codes, because a failed EXPECT in the child would not be
        // seen by the parent's test run.
        if (store->GetString("gold") != "saved") _exit(1);
        if (store->Writable() || !Log::Contains(LogLevel::Error, "changes will not persist")) _exit(2);
        store->SetString("gold", "lost");
        if (store->Save()) _exit(3);
        // Leaves without destructors, so the child does not try to remove the temporary folder
        // that the parent still uses.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Restored before any assertion can end the test, so that the folder can be cleaned up.
    chmod(dir.Path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "the folder stays writable for this user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: value not read, 2: not reported, 3: save claimed success";
    EXPECT_EQ(PreferenceStore::OpenFile(path())->GetString("gold"), "saved");
}

TEST_F(StoreFaultTest, ZeroByteFileIsAWarningAndNaNFloatsSurviveASave) {
    // SQLite takes an empty file for a new database without complaint, so lost content would pass
    // unnoticed; the store has to warn about it itself.
    WriteBytes(path(), "");
    {
        auto store = PreferenceStore::OpenFile(path());
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "is empty (zero bytes)"));
        // SQLite turns a NaN bound as a floating-point number into NULL, so it takes special care
        // to bring it back as a NaN.
        store->SetFloat("nan", std::nanf(""));
        store->SetFloat("inf", -INFINITY);
        EXPECT_TRUE(store->Save());
    }
    Log::Clear();
    auto store = PreferenceStore::OpenFile(path());
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_EQ(store->GetFloat("inf"), -INFINITY);
    // After the save the file is no longer empty, and the unusual floats must not be taken for
    // damaged rows.
    EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Warning), 0);
}
