/*
 * Builds the camera configs and the isolated environment that the config tests run in. TestConfig
 * and SingleConfig define their tables in code and hand them to LoadTables from LoadDefault, which
 * Awake runs. ConfigTest points the persistent data path at a fresh temporary folder first, so a
 * test writes its override file with WriteFile, then calls Make and finds the tables already
 * loaded. The data path and the resource overrides are process-wide, so SetUp and TearDown have to
 * stay paired.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "camera/Config.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "tests/support/WorldFixture.h"

namespace camera_test {

// Sub-modes "Default", "Aim", "Sprint"; one parameter of every kind.
class TestConfig : public camera::Config {
public:
    std::string ClassName() const override { return "TestConfig"; }
    void Awake() override {
        Config::Awake();
        LoadDefault();
    }
    void LoadDefault() override {
        // Insertion order matters: the config window lists the sub-modes in this order, so
        // "Default" is its entry 1 and "Aim" entry 2.
        camera::OrderedMap<camera::ParamTable> tables;
        tables.Put("Default", Table(60, {0, 0, 0}, {0, 0}, false, "Player", 0));
        tables.Put("Aim", Table(40, {1, 2, 3}, {0.5f, 1}, true, "Aiming", 2));
        tables.Put("Sprint", Table(70, {0, 0, -2}, {0, 0}, false, "Player", 1));
        LoadTables(std::move(tables));
    }
    static camera::ParamTable Table(float fov, engine::Vector3 offset, engine::Vector2 deadZone, bool ortho,
                                    std::string tag, int32_t algorithm) {
        camera::ParamTable t;
        t.Add<camera::RangeParam>("FOV", fov, 20.0f, 100.0f);
        t.Add<camera::Vector3Param>("TargetOffset", offset);
        t.Add<camera::Vector2Param>("DeadZone", deadZone);
        t.Add<camera::BoolParam>("Orthographic", ortho);
        t.Add<camera::StringParam>("IgnoreTag", std::move(tag));
        // The number is an index into the options, so Aim's 2 selects "Volumetric".
        t.Add<camera::SelectionParam>("Algorithm", algorithm, std::vector<std::string>{"Simple", "Spherical", "Volumetric"});
        return t;
    }
};

// One sub-mode, one switch.
class SingleConfig : public camera::Config {
public:
    std::string ClassName() const override { return "SingleConfig"; }
    void Awake() override {
        Config::Awake();
        LoadDefault();
    }
    void LoadDefault() override {
        camera::OrderedMap<camera::ParamTable> tables;
        // Indexing a missing key inserts an empty table, which Add then fills in place.
        tables["Default"].Add<camera::BoolParam>("On", true);
        LoadTables(std::move(tables));
    }
};

// A fresh World, an empty data folder of its own and no resource overrides per test.
class ConfigTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("camera-config-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(getpid());
        // Parameterized test names contain '/', which would otherwise nest directories below the
        // temp folder.
        for (char& c : name)
            if (c == '/') c = '_';
        dataDir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        previousDataPath_ = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(dataDir_.string());
        engine::Resources::ClearOverrides();
    }
    void TearDown() override {
        // The world goes first, while the data path still names this test's folder; the folder
        // itself is deleted last.
        WorldTest::TearDown();
        engine::Resources::ClearOverrides();
        engine::Application::SetPersistentDataPath(previousDataPath_);
        std::error_code ec;
        // The error_code overload reports a failed delete without throwing out of TearDown.
        std::filesystem::remove_all(dataDir_, ec);
    }

    template <class C = TestConfig>
    C* Make(const std::string& name = "CameraMode") {
        return engine::GameObject::Create(name)->AddComponent<C>();
    }

    static void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // config reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that can't be opened gives an empty string, the same as an empty file.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dataDir_;
    std::string previousDataPath_;
};

}  // namespace camera_test
