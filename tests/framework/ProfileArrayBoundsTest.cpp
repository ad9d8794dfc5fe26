// A stored array count read from a real store file is never trusted as a loop bound.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/BaseProfile.h"

using engine::Log;
using engine::LogLevel;

namespace {

// One damaged count. The text in what becomes part of the test's name, so it may hold only
// letters, digits and underscores; elementsStored is how many elements are really written beside
// the count.
struct BadCount {
    const char* what;
    int32_t count;
    int elementsStored;
};

class ProfileArrayBoundsTest : public ::testing::TestWithParam<BadCount> {
protected:
    void SetUp() override {
        Log::Clear();
        // SQLite keeps its write-ahead log and shared memory in these side files. One left by an
        // earlier run could bring old content into a new database.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    }
    void TearDown() override {
        // The store is closed before its files are deleted, so nothing is still open on them or
        // written to them afterwards.
        engine::PlayerPrefs::Close();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    }
    // The count and elements as a file left by an earlier run (or damaged since) holds them.
    void WriteFile(const BadCount& c) {
        engine::PlayerPrefs::Use(engine::PreferenceStore::OpenFile(path_));
        // Elements and count are written separately because StoreArray would store a count that
        // fits. For BeyondStored this gives Keys0 = 10, Keys1 = 11 and a count of 3, with no
        // Keys2.
        for (int i = 0; i < c.elementsStored; ++i) BaseProfile::StoreValue<int32_t>(10 + i, "Keys" + std::to_string(i));
        BaseProfile::StoreValue<int32_t>(c.count, "KeysLength");
        // Closing and opening again makes the test read the values from the file.
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Use(engine::PreferenceStore::OpenFile(path_));
    }
    // The process id keeps test processes that run at the same time from sharing a file.
    std::string path_ = testing::TempDir() + "/profile-bounds-" + std::to_string(getpid()) + ".sqlite";
};

}  // namespace

TEST_P(ProfileArrayBoundsTest, CountIsAnUnreadableValueLoggedAndReadAsEmpty) {
    const BadCount& c = GetParam();
    WriteFile(c);
    // A bad count gives no value at all, unlike a negative one, which gives an empty array.
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Keys"), std::nullopt);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "v1_3_KeysLength could not be read"));
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("KeysLength"), 0);
    // The reset's loop ends at once, and appending starts a fresh array.
    BaseProfile::ClearArray<int32_t>("Keys");
    // The bad count reads as 0, so 99 goes to Keys0 and the count becomes 1, which replaces the
    // damaged one in the file.
    BaseProfile::StoreLastElementOfArray<int32_t>(99, "Keys");
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Keys"), std::vector<int32_t>{99});
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Use(engine::PreferenceStore::OpenFile(path_));
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("KeysLength"), 1);
}

// The cases are the largest int, a count over the bound of 65535, and a count within the bound
// that claims one element more than is stored.
INSTANTIATE_TEST_SUITE_P(Counts, ProfileArrayBoundsTest,
                         ::testing::Values(BadCount{"IntMax", 2147483647, 0},
                                           BadCount{"AboveBound", 70000, 0}, BadCount{"BeyondStored", 3, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ProfileArrayBounds, ACountMatchingTheStoredElementsReads) {
    engine::PlayerPrefs::UseInMemory();
    BaseProfile::StoreArray<int32_t>({1, 2, 3}, "Ok");
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Ok"), (std::vector<int32_t>{1, 2, 3}));
    engine::PlayerPrefs::Close();
}

TEST(ProfileArrayBounds, ANegativeCountReadsAsAnEmptyArrayAndAppendingStartsAtTheFirstElement) {
    engine::PlayerPrefs::UseInMemory();
    Log::Clear();
    BaseProfile::StoreValue<int32_t>(-5, "KeysLength");
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Keys"), std::vector<int32_t>{});
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("KeysLength"), -5) << "read, not rewritten";
    // With -5 treated as 0, the element lands at Keys0 instead of at a negative index, and no
    // error is logged.
    BaseProfile::StoreLastElementOfArray<int32_t>(7, "Keys");
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Keys"), std::vector<int32_t>{7});
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    engine::PlayerPrefs::Close();
}

TEST(ProfileArrayBounds, AnArrayAtItsBoundRefusesOneMoreElementAndKeepsWhatIsStored) {
    engine::PlayerPrefs::UseInMemory();
    const int32_t bound = 65535;
    // The highest index at the bound is 65534. Storing just that element and the count is enough
    // for the count to be accepted, without writing the other 65534.
    BaseProfile::StoreValue<int32_t>(1, "Keys" + std::to_string(bound - 1));
    BaseProfile::StoreValue<int32_t>(bound, "KeysLength");
    Log::Clear();
    BaseProfile::StoreLastElementOfArray<int32_t>(2, "Keys");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "is not stored"));
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("KeysLength"), bound);
    EXPECT_FALSE(BaseProfile::HasKey("Keys" + std::to_string(bound)));

    BaseProfile::StoreArray<int32_t>({1, 2, 3}, "Ok");
    Log::Clear();
    // 65536 elements are one too many. The refusal comes before anything is written, so the three
    // old elements and their count stay whole.
    BaseProfile::StoreArray<int32_t>(std::vector<int32_t>(bound + 1, 0), "Ok");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "is not stored"));
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("Ok"), (std::vector<int32_t>{1, 2, 3}));
    engine::PlayerPrefs::Close();
}
