// Feeds arbitrary bytes to the preference store as its file. Besides not crashing or hanging,
// every value it gives must read, and a save it reports done must be there after reopening.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/persist/PreferenceStore.h"
#include "engine/persist/WallClock.h"

namespace {

namespace fs = std::filesystem;

// In memory-backed storage where there is one: the store's syncs then cost nothing.
const fs::path& Folder() {
    static const fs::path folder =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) / ("store-fuzz-" + std::to_string(getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::WallClock::SetFixedOffsetMinutes(0);
        return true;
    }();
    (void)ready;
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const std::string path = (Folder() / "prefs.sqlite").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    bool saved = false;
    {
        auto store = engine::PreferenceStore::OpenFile(path);
        for (const std::string& key : store->Keys()) {
            switch (store->TypeOf(key)) {
                case engine::PreferenceStore::ValueType::Int: (void)store->GetInt(key); break;
                case engine::PreferenceStore::ValueType::Float: (void)store->GetFloat(key); break;
                case engine::PreferenceStore::ValueType::String: (void)store->GetString(key); break;
                case engine::PreferenceStore::ValueType::None: __builtin_trap();  // listed but not there
            }
        }
        store->SetString("fuzz.check", "written");
        store->SetInt("fuzz.count", static_cast<int>(size));
        saved = store->Save();
    }
    if (saved) {
        auto again = engine::PreferenceStore::OpenFile(path);
        if (again->GetString("fuzz.check") != "written" || again->GetInt("fuzz.count", -1) != static_cast<int>(size))
            __builtin_trap();  // a save reported done is not in the file
    }
    if (engine::Log::EntryCount() > 1000) engine::Log::Clear();
    return 0;
}
