#pragma once
#include <optional>
#include <string>
#include <string_view>

// The options the game's executables share, parsed strictly: a number is the whole argument,
// finite and within its bounds; folders are checked before anything runs. Any fault is one line
// of text for the caller to print before it exits non-zero.
namespace app {

struct Options {
    double seconds = 10;         // how long to run
    double frameTime = 1.0 / 60; // seconds per frame
    std::string dataFolder;      // empty: the default
    std::string resourcesFolder; // empty: the default
    std::string playScript;      // a playtest script to play instead of the plain run
    std::string shotFolder = "."; // where a playtest's screenshots go
    std::string scene;           // the first scene; empty: the start-up
    bool help = false;
    bool dev = false;            // a development build: the kill button, the camera's mode key, the stress aids
    bool reportStart = false;    // print the time from the program's start to the end of the game scene's first frame
};

inline constexpr double kMaxSeconds = 24 * 60 * 60;
inline constexpr double kMinFrameTime = 1e-4;
inline constexpr double kMaxFrameTime = 1;

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
    bool ok() const { return error.empty(); }
};

// A decimal number (digits, optional fraction and exponent, optional leading '-') filling the
// whole text and lying in [lo, hi]; nothing for anything else ("1x", "inf", "nan", "0x10", " 1").
std::optional<double> ParseNumber(std::string_view text, double lo, double hi);

ParseResult ParseCommandLine(int argc, const char* const* argv);

// Frames to run: seconds / frameTime rounded, for options that passed the parser.
long long FrameCount(const Options& options);

std::string Usage(std::string_view program);

// The whole file; std::runtime_error "cannot read PATH" when it cannot be read (the tools).
std::string ReadFile(const std::string& path);

}  // namespace app
