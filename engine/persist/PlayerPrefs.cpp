#include "engine/persist/PlayerPrefs.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/ProcessState.h"

namespace engine {
namespace {

std::unique_ptr<PreferenceStore>& Current() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

std::string PlayerPrefs::DefaultPath() {
    return (std::filesystem::path(Application::PersistentDataPath()) / FileName).string();
}

PreferenceStore& PlayerPrefs::Store() {
    auto& store = Current();
    if (!store) store = PreferenceStore::OpenFile(DefaultPath());
    return *store;
}

void PlayerPrefs::Use(std::unique_ptr<PreferenceStore> store) { Current() = std::move(store); }

void PlayerPrefs::UseInMemory() { Use(PreferenceStore::InMemory()); }

void PlayerPrefs::Close() { Current().reset(); }

namespace {
// An empty store in memory: a reset never reads or writes the player's own file.
[[maybe_unused]] const bool kResetsStore = ProcessState::OnReset([] { PlayerPrefs::UseInMemory(); });
}  // namespace

}  // namespace engine
