/*
 * Collects memory and battery figures from small system text files. The helpers turn a missing or
 * unreadable value into nullopt or an empty word, and ReadSystemDeviceFacts overwrites a default
 * only when a helper delivers, so one absent file does not spoil the other facts.
 */
#include "services/DeviceFacts.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/Application.h"

namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "Key:   1234 kB" -> 1234, from a /proc status text; nullopt when the key is missing.
std::optional<long long> KiloBytes(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The key must open the line and be followed by the colon, so a longer key with the same
        // beginning does not match.
        if (line.rfind(key + ":", 0) != 0) continue;
        std::istringstream value(line.substr(key.size() + 1));
        long long kb = 0;
        if (value >> kb && kb >= 0) return kb;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<long long> Number(const std::filesystem::path& path) {
    auto text = ReadFile(path);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    long long n = 0;
    if (in >> n) return n;
    return std::nullopt;
}

// Reads up to the first white space, which drops the line end. A status of "Not charging" gives
// "Not".
std::string Word(const std::filesystem::path& path) {
    auto text = ReadFile(path);
    if (!text) return {};
    std::istringstream in(*text);
    std::string word;
    in >> word;
    return word;
}

}  // namespace

DeviceFacts ReadSystemDeviceFacts(const std::string& meminfo, const std::string& selfStatus, const std::string& powerSupply) {
    DeviceFacts facts;
    facts.totalMemoryMB = engine::Application::SystemMemoryMB();
    if (auto text = ReadFile(meminfo)) {
        // The shift divides by 1024, from kB to MB: 2048 kB gives 2.
        if (auto total = KiloBytes(*text, "MemTotal")) facts.totalMemoryMB = static_cast<int>(*total >> 10);
        if (auto free = KiloBytes(*text, "MemAvailable")) facts.freeMemoryMB = static_cast<long>(*free >> 10);
    }
    if (auto text = ReadFile(selfStatus))
        if (auto rss = KiloBytes(*text, "VmRSS")) facts.usedMemoryMB = static_cast<long>(*rss >> 10);
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(powerSupply, error)) {
        if (Word(entry.path() / "type") != "Battery") continue;
        if (auto capacity = Number(entry.path() / "capacity"); capacity && *capacity >= 0 && *capacity <= 100)
            facts.batteryLevel = static_cast<float>(*capacity) / 100.0f;
        facts.discharging = Word(entry.path() / "status") == "Discharging";
        // The file counts in tenths of a degree: 315 becomes 31.5.
        if (auto temp = Number(entry.path() / "temp")) facts.temperature = static_cast<float>(*temp) / 10.0f;
        break;
    }
    return facts;
}
