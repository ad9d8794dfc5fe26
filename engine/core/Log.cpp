/*
 * Funnels log calls through Write, which counts and stores the entry and then hands it to the
 * registered sinks. Counters, entries and sinks share one mutex, and the readers hold it for their
 * whole scan or copy. Sinks run outside that lock.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> entries;
    // Indexed by LogLevel value, so a new level needs a larger array as well as a case in
    // ToString.
    int counts[4] = {0, 0, 0, 0};
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSinkId = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(std::string_view text) { Write(LogLevel::Exception, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogEntry entry{level, std::string(text)};
    // Sinks are copied under the lock and called after it is released, so a sink may itself log or
    // remove a sink without deadlocking. A sink removed meanwhile can still receive this entry.
    std::vector<Sink> sinks;
    {
        // Service callbacks may log from their own threads.
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        s.counts[static_cast<int>(level)]++;
        // At 10000 entries the oldest 5000 go, leaving 5001 after the push. The counters are not
        // lowered, so Count can exceed what Entries holds.
        if (s.entries.size() >= kMaxKeptEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxKeptEntries / 2);
        s.entries.push_back(entry);
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

int Log::AddStderrSink(const std::string& filePath) {
    // std::function needs a copyable callable and a stream is not one, so the copies made in Write
    // share this stream. If the file can't be opened, stderr still gets the entries.
    std::shared_ptr<std::ofstream> file;
    if (!filePath.empty()) file = std::make_shared<std::ofstream>(filePath, std::ios::app);
    return AddSink([file](const LogEntry& e) {
        std::fprintf(stderr, "[%s] %s\n", ToString(e.level), e.text.c_str());
        if (file && *file) *file << '[' << ToString(e.level) << "] " << e.text << '\n' << std::flush;
    });
}

std::vector<LogEntry> Log::Entries() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.entries;
}

size_t Log::EntryCount() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.entries.size();
}

int Log::Count(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.counts[static_cast<int>(level)];
}

bool Log::Contains(std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& e : s.entries)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::Contains(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& e : s.entries)
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    return false;
}

// Sinks and their ids survive a clear.
void Log::Clear() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    for (int& c : s.counts) c = 0;
}

}  // namespace engine
