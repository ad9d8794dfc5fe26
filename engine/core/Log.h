#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
};

// The engine's log. Texts are kept exactly as given (UTF-8). Every entry is counted and kept in a
// bounded in-memory list that tests read; the application adds a stderr (and optional file) sink.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Extra sinks; the returned id removes the sink again.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Writes every entry to stderr (and to the file when a path is given).
    static int AddStderrSink(const std::string& filePath = {});

    // A copy taken under the lock: other threads may log while the caller reads it.
    static std::vector<LogEntry> Entries();
    static size_t EntryCount();
    static int Count(LogLevel level);
    // True when some entry of this level (or any level when none is given) contains the text.
    static bool Contains(std::string_view text);
    static bool Contains(LogLevel level, std::string_view text);
    static void Clear();

    static constexpr size_t kMaxKeptEntries = 10000;
};

const char* ToString(LogLevel level);

}  // namespace engine
