/*
 * Turns an argument list into checked options or a single error text, and holds small helpers the
 * executables and tools share. ParseCommandLine walks the arguments once, sending numbers through
 * ParseNumber and folders through the two Check functions, whose empty return means no fault.
 * FrameCount relies on bounds enforced during that walk, so it belongs after a successful parse.
 * Nothing here prints or exits; callers do that.
 */
#include "app/CommandLine.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// Shortest text that reads back as the same double: 86400 gives "86400". to_chars writes no
// terminating null, so the string is built from the returned end.
std::string Describe(double v) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

// The data folder may be missing (the store creates it); what is there must be a folder.
std::string CheckDataFolder(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return "--data needs a folder";
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) return "--data " + path + " is not a folder";
    return {};
}

// The resources are read from the start: the folder must exist and be readable.
std::string CheckResourcesFolder(const std::string& path) {
    std::error_code ec;
    if (path.empty()) return "--resources needs a folder";
    if (!fs::exists(path, ec)) return "--resources " + path + " does not exist";
    if (!fs::is_directory(path, ec)) return "--resources " + path + " is not a folder";
    // Listing a folder needs read permission, and reaching the files in it needs search permission
    // (X_OK).
    if (access(path.c_str(), R_OK | X_OK) != 0) return "--resources " + path + " cannot be read";
    return {};
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text, double lo, double hi) {
    if (text.empty()) return std::nullopt;
    // from_chars alone would take "inf", "nan" and hexadecimal-looking texts in some forms.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
            return std::nullopt;
    // The filter above admits '+' for exponents such as "1e+3"; as a leading sign it is refused
    // here.
    if (text.front() == '+') return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses leftovers: "1-2" stops after the 1. "1e999" fails through ec as out of
    // range.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// The first error ends the loop, so later arguments stay unread. When an option is repeated, the
// last value wins.
ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    for (int i = 1; i < argc && result.ok(); ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--dev") {
            o.dev = true;
            continue;
        }
        if (a == "--report-start") {
            o.reportStart = true;
            continue;
        }
        // Checked before the value is fetched, so an unknown last argument is called unknown, not
        // short of a value. It also lets the final else below mean --resources; a new option with
        // a value needs an entry here and its own branch.
        if (a != "--seconds" && a != "--frame-time" && a != "--data" && a != "--resources" && a != "--play" && a != "--shots" && a != "--scene") {
            result.error = "unknown option " + std::string(a);
            break;
        }
        if (i + 1 >= argc) {
            result.error = std::string(a) + " needs a value";
            break;
        }
        // Takes the next argument whatever it looks like: in "--data --dev", "--dev" is the folder
        // name.
        std::string_view value = argv[++i];
        if (a == "--seconds") {
            auto v = ParseNumber(value, 0, kMaxSeconds);
            if (!v) result.error = "--seconds " + std::string(value) + " is not a number of seconds in 0.." + Describe(kMaxSeconds);
            else o.seconds = *v;
        } else if (a == "--frame-time") {
            auto v = ParseNumber(value, kMinFrameTime, kMaxFrameTime);
            if (!v)
                result.error = "--frame-time " + std::string(value) + " is not a frame time in " + Describe(kMinFrameTime) + ".." +
                               Describe(kMaxFrameTime) + " s";
            else o.frameTime = *v;
        } else if (a == "--play") {
            o.playScript = value;
            if (o.playScript.empty()) result.error = "--play needs a script file";
        } else if (a == "--shots") {
            o.shotFolder = value;
            std::error_code ec;
            // Unlike the data folder, this one must already exist. The default "." is not checked,
            // as this branch runs only when the option is given.
            if (o.shotFolder.empty() || !fs::is_directory(o.shotFolder, ec)) result.error = "--shots " + o.shotFolder + " is not a folder";
        } else if (a == "--scene") {
            o.scene = value;
            if (o.scene.empty()) result.error = "--scene needs a scene name";
        } else if (a == "--data") {
            o.dataFolder = value;
            result.error = CheckDataFolder(o.dataFolder);
        } else {
            o.resourcesFolder = value;
            result.error = CheckResourcesFolder(o.resourcesFolder);
        }
    }
    return result;
}

// Rounding matters because a quotient can land just below a whole number: 0.3 / 0.1 gives
// 2.9999999999999996, which truncation would make 2 frames. The parser's lower bound on frameTime
// rules out division by zero.
long long FrameCount(const Options& options) { return std::llround(options.seconds / options.frameTime); }

// The limits come from the constants, but the defaults 10 and 1/60 are plain text and must be kept
// in step with Options by hand.
std::string Usage(std::string_view program) {
    return "usage: " + std::string(program) +
           " [--seconds N] [--frame-time S] [--data DIR] [--resources DIR] [--scene NAME] [--play SCRIPT [--shots DIR]] [--dev] [--report-start]\n"
           "  runs N seconds (default 10, at most " + Describe(kMaxSeconds) + ") of S-second frames (default 1/60, " +
           Describe(kMinFrameTime) + ".." + Describe(kMaxFrameTime) + ")\n"
           "  --play plays a playtest script (docs/playing.md) instead; its screenshots go to --shots (default .)\n"
           "  --dev runs as a development build (the developer aids of docs/framework-devtools.md)\n"
           "  --report-start prints the milliseconds from the program's start to the end of the game scene's first frame\n";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    // An empty file sets the failbit on s, yet str() still returns an empty string.
    s << in.rdbuf();
    return s.str();
}

}  // namespace app
