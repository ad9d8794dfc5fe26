#include "engine/core/Log.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using engine::Log;
using engine::LogLevel;

// A service callback logs from its own thread while the game reads the log: every copy read is
// whole (no torn entry), and the writer's entries all arrive.
TEST(LogTest, EntriesReadWhileAnotherThreadLogsAreWholeCopies) {
    Log::Clear();
    constexpr int kWrites = 30000;  // enough to pass the kept bound and trim the list several times
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i) Log::Info("service message " + std::to_string(i));
        done = true;
    });
    size_t reads = 0;
    while (!done || reads == 0) {
        for (const auto& entry : Log::Entries()) ASSERT_EQ(entry.text.rfind("service message ", 0), 0u) << entry.text;
        ASSERT_LE(Log::EntryCount(), Log::kMaxKeptEntries);
        ++reads;
    }
    writer.join();
    EXPECT_EQ(Log::Count(LogLevel::Info), kWrites);
    EXPECT_EQ(Log::Entries().back().text, "service message " + std::to_string(kWrites - 1));
    Log::Clear();
}
