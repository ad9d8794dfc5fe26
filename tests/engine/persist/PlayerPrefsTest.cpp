/*
 * Runs PlayerPrefs through several open and close cycles to show that Close saves pending changes
 * and that the next call opens a store again from the current data path.
 */
#include "engine/persist/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "engine/core/Application.h"

using testing_support::TempDir;
using engine::PlayerPrefs;

TEST(PlayerPrefsTest, DefaultStoreLivesInTheDataFolderAndKeepsPendingChangesAtClose) {
    TempDir dir;
    std::string previous = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir.File("data"));
    // Drops a store opened earlier, which would still use the previous path.
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::Store().Path(), dir.File("data/prefs.sqlite"));
    PlayerPrefs::SetInt("launches", 3);
    PlayerPrefs::Close();  // as at quit: what was pending is saved
    EXPECT_EQ(PlayerPrefs::GetInt("launches"), 3);
    // A replacement store is used until the next Close.
    PlayerPrefs::UseInMemory();
    EXPECT_FALSE(PlayerPrefs::HasKey("launches"));
    EXPECT_EQ(PlayerPrefs::Store().Path(), "");
    PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(previous);
}
