/*
 * Checks how a configuration is read from JSON and written back, starting from tables set up in
 * code. Make() loads as it creates the component, so a file or resource override has to be in
 * place before it is called. A file in the data folder is tried first and the resource after it;
 * what is read is laid over the code tables entry by entry, and gaps are filled. The writer tests
 * run the other way, comparing exact text and loading it again through a second component.
 */
#include <gmock/gmock.h>

#include "camera/Config.h"
#include "engine/core/Log.h"
#include "tests/camera/ConfigTestSupport.h"

namespace camera_test {
namespace {
using camera::Config;
using engine::Log;
using engine::LogLevel;
using engine::Vector3;

// The type tags that close a map or a list in the typed form. Tests splice them into expected
// text, so their spelling and spacing must match the writer exactly.
const std::string kMap = R"("$type":"System.Collections.Generic.Dictionary<System.String,System.Object>")";
const std::string kList = R"("$type":"System.Collections.Generic.List<System.Object>")";

using ConfigFileTest = ConfigTest;

TEST_F(ConfigFileTest, PathsAreNamedAfterTheClass) {
    auto* cfg = Make();
    EXPECT_EQ(Config::ResourceDir(), dataDir_.string() + "/Prefabs/Managers/GameCamera/Resources/Config/");
    // The file name is the class name plus .json. Resource lookups use the relative folder and
    // leave the extension off, as in "Config/TestConfig".
    EXPECT_EQ(cfg->DefaultConfigPath(), Config::ResourceDir() + "TestConfig.json");
    EXPECT_EQ(Config::ResourceDirRel(), "Config/");
}

// The resource in the typed form the writer uses; numbers of any width are taken.
TEST_F(ConfigFileTest, ResourceInTheTypedFormOverridesOnlyWhatItHolds) {
    // In this form each value is wrapped with its type. The three numbers are value, minimum and
    // maximum, given here as Single, Int32 and Double.
    engine::Resources::SetOverride(
        "Config/TestConfig",
        R"({"Aim":{"FOV":{"$content":[{"$content":"Range","$type":"System.String"},{"$content":30.0,"$type":"System.Single"},)"
        R"({"$content":10,"$type":"System.Int32"},{"$content":90.5,"$type":"System.Double"}],)" + kList + "}," + kMap + "}," +
            kMap + "}");
    auto* cfg = Make();
    EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 30);
    EXPECT_FLOAT_EQ(cfg->GetFloatMin("Aim", "FOV"), 10);
    EXPECT_FLOAT_EQ(cfg->GetFloatMax("Aim", "FOV"), 90.5f);
    // Everything else keeps its code value.
    EXPECT_FLOAT_EQ(cfg->GetFloat("Default", "FOV"), 60);
    EXPECT_EQ(cfg->GetVector3("Aim", "TargetOffset"), Vector3(1, 2, 3));
    EXPECT_EQ(cfg->GetString("Aim", "IgnoreTag"), "Aiming");
    EXPECT_FLOAT_EQ(cfg->Transitions["Aim"], 0.25f);
    // A file that holds one entry of an existing sub-mode is not incomplete: what it leaves out
    // stays as it is, without a warning.
    EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Warning), 0);
}

TEST_F(ConfigFileTest, TheDataFolderFileComesBeforeTheResource) {
    // The two sources differ in the value alone, 50 against 55, so the FOV tells which one was
    // read.
    engine::Resources::SetOverride("Config/TestConfig", R"({"Default":{"FOV":["Range",50,20,100]}})");
    WriteFile(Config::ResourceDir() + "TestConfig.json", R"({"Default":{"FOV":["Range",55,20,100]}})");
    EXPECT_FLOAT_EQ(Make()->GetFloat("FOV"), 55);

    WriteFile(Config::ResourceDir() + "TestConfig.json", "");  // an empty file: the resource
    EXPECT_FLOAT_EQ(Make()->GetFloat("FOV"), 50);
}

TEST_F(ConfigFileTest, SubModesAndParametersAddedByAFileAreCompleted) {
    // Glide brings two entries of its own, and Roll is a key that the code tables do not have.
    // Both gaps have to be closed, as the blend needs the same keys on both sides.
    engine::Resources::SetOverride("Config/TestConfig", R"({
        "Default": {"Roll": ["Range", 5, 0, 10]},
        "Glide": {"FOV": ["Range", 90, 20, 100], "TargetOffset": ["Vector3", 0, 1, -4]},
        "Transitions": {"Sprint": 0.5, "Ghost": 1}
    })");
    auto* cfg = Make();
    ASSERT_EQ(cfg->Params.Size(), 4u);
    // New sub-modes go after the three from code, so their indexes stay unchanged.
    EXPECT_EQ(cfg->Params.At(3).first, "Glide");
    // A key added to the first table reaches every sub-mode; a new sub-mode gets every key.
    EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "Roll"), 5);
    EXPECT_FLOAT_EQ(cfg->GetFloat("Glide", "Roll"), 5);
    // Keys missing from a new sub-mode are taken from Default, hence "Player" and "Simple".
    EXPECT_EQ(cfg->GetString("Glide", "IgnoreTag"), "Player");
    EXPECT_EQ(cfg->GetSelection("Glide", "Algorithm"), "Simple");
    EXPECT_FLOAT_EQ(cfg->Transitions["Glide"], 0.25f);  // no time given
    EXPECT_FLOAT_EQ(cfg->Transitions["Sprint"], 0.5f);
    // A time for a sub-mode without a table is kept and does nothing else.
    EXPECT_FLOAT_EQ(cfg->Transitions["Ghost"], 1);
    EXPECT_FALSE(cfg->Params.Contains("Ghost"));
    EXPECT_FALSE(cfg->SetCameraMode("Ghost"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "sub-mode \"Glide\" has no \"DeadZone\""));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "sub-mode \"Glide\" has no transition time"));

    // The blend runs into the new sub-mode like any other.
    ASSERT_TRUE(cfg->SetCameraMode("Glide"));
    // Two steps of 0.0625 s are half of the 0.25 s transition: t = 0.5 gives 0.5 + 0.25 - 0.125 =
    // 0.625, so the FOV is 78.75.
    Frames(2, 0.0625f);
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 60 + 30 * 0.625f);
    // Both sub-modes hold 5, so the blend must not disturb it.
    EXPECT_FLOAT_EQ(cfg->GetFloat("Roll"), 5);
    Frames(2, 0.0625f);
    EXPECT_EQ(cfg->GetVector3("TargetOffset"), Vector3(0, 1, -4));
    EXPECT_EQ(cfg->GetVector2("DeadZone"), engine::Vector2(0, 0));
}

// Each bad entry is refused with an error naming it; the good entry beside it is applied.
TEST_F(ConfigFileTest, MalformedEntriesAreRefusedOneByOne) {
    // Values are taken by strict kind: the text "35" is not parsed as a number, 1 is not read as
    // true, and 1.5 is not rounded to an index.
    struct Case {
        const char* what;
        const char* entry;  // an entry of the "Aim" table, or the "Transitions" table
        const char* logged;
    } cases[] = {
        {"wrong kind", R"("FOV": ["Bool", true])", "is a Bool but the table holds a Range"},
        {"a switch written as a range", R"("Orthographic": ["Range", 1, 0, 1])", "is a Range but the table holds a Bool"},
        {"not a list", R"("FOV": 35)", "is not a list"},
        {"empty list", R"("FOV": [])", "does not start with a kind name"},
        {"kind name in another case", R"("FOV": ["range", 35, 20, 100])", "unknown kind \"range\""},
        {"too few values", R"("FOV": ["Range", 35])", "is not a well-formed Range"},
        {"text for a number", R"("FOV": ["Range", "35", 20, 100])", "is not a well-formed Range"},
        {"number for a switch", R"("Orthographic": ["Bool", 1])", "is not a well-formed Bool"},
        {"fraction for an index", R"("Algorithm": ["Selection", 1.5, "A"])", "is not a well-formed Selection"},
        {"option not a text", R"("Algorithm": ["Selection", 0, "A", 2])", "is not a well-formed Selection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied for each case, or the count of one error below would include earlier
        // cases.
        Log::Clear();
        engine::Resources::SetOverride("Config/TestConfig",
                                       std::string(R"({"Aim": {"IgnoreTag": ["String", "Wall"], )") + c.entry + "}}");
        auto* cfg = Make();
        EXPECT_EQ(cfg->GetString("Aim", "IgnoreTag"), "Wall");
        // These are the values set in code. They are checked in all cases, whichever of the three
        // entries the case spoils.
        EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 40);
        EXPECT_TRUE(cfg->GetBool("Aim", "Orthographic"));
        EXPECT_EQ(cfg->GetSelection("Aim", "Algorithm"), "Volumetric");
        EXPECT_EQ(Log::Count(LogLevel::Error), 1);
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.logged)) << Log::Entries().back().text;
        // The message has to start the location with the sub-mode and a slash, so a reader can
        // find the entry in the file.
        EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"Aim\"/"));
    }

    Log::Clear();
    // Three errors are expected: a range under a key that holds a switch in the other sub-modes, a
    // text as a time, and a negative time.
    engine::Resources::SetOverride("Config/TestConfig",
                                   R"({"Glide": {"Orthographic": ["Range", 1, 0, 1]}, "Transitions": {"Aim": "slow", "Sprint": -1}})");
    auto* cfg = Make();
    // The kind is checked although Glide is new, and no empty sub-mode is left behind.
    EXPECT_FALSE(cfg->Params.Contains("Glide"));  // its only entry was refused
    EXPECT_FLOAT_EQ(cfg->Transitions["Aim"], 0.25f);
    EXPECT_FLOAT_EQ(cfg->Transitions["Sprint"], 0.25f);
    EXPECT_EQ(Log::Count(LogLevel::Error), 3);
}

TEST_F(ConfigFileTest, ABrokenFileLeavesTheDefaults) {
    // The last case counts as no file at all and so logs nothing; the other four each log one
    // error.
    struct Case {
        const char* what;
        const char* text;
        int errors;
    } cases[] = {
        {"not JSON", R"({"Aim": {"FOV": ["Range", 30, 20, 100])", 1},
        {"a list at the root", R"([["Range", 30, 20, 100]])", 1},
        {"null", "null", 1},
        {"a sub-mode that is not a map", R"({"Aim": ["Range", 30, 20, 100]})", 1},
        {"an empty text", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        WriteFile(Config::ResourceDir() + "TestConfig.json", c.text);
        auto* cfg = Make();
        EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 40);
        EXPECT_EQ(cfg->Params.Size(), 3u);
        EXPECT_EQ(cfg->GetCurrentMode(), "Default");
        EXPECT_EQ(Log::Count(LogLevel::Error), c.errors);
        // The blend still works.
        EXPECT_TRUE(cfg->SetCameraMode("Aim"));
        // The first call switched to Aim, so the same name is now the current sub-mode and is
        // refused.
        EXPECT_FALSE(cfg->SetCameraMode("Aim"));
    }
}

TEST_F(ConfigFileTest, WriterOutputReadsBackTheSame) {
    auto* cfg = Make();
    // 33.3 and 0.1 have no exact binary form, while the empty text and the zero time below could
    // be mistaken for missing values. All of them have to survive the trip.
    cfg->SetFloat("Aim", "FOV", 33.3f);
    cfg->SetVector3("Sprint", "TargetOffset", {0.1f, -2, 1e6f});
    cfg->SetString("Default", "IgnoreTag", "");
    cfg->SetSelection("Sprint", "Algorithm", 2);
    cfg->Transitions["Sprint"] = 0.75f;
    // Copies Default, so Swim goes into the file with a full set of keys.
    cfg->AddMode("Swim");
    cfg->Transitions["Swim"] = 0;
    ASSERT_TRUE(cfg->Serialize(cfg->DefaultConfigPath()));

    const std::string text = ReadFile(cfg->DefaultConfigPath());
    EXPECT_THAT(text, ::testing::HasSubstr(R"("Transitions":{"Default":{"$content":0.25,"$type":"System.Single"})"));
    EXPECT_THAT(text, ::testing::HasSubstr(kMap));

    auto* back = Make();  // reads the file written above
    // A warning here would mean that the writer left out something the reader had to fill in.
    EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Warning), 0);
    ASSERT_EQ(back->Params.Size(), 4u);
    // The order of the sub-modes is kept too, which matters because they are also addressed by
    // index.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(back->Params.At(i).first, cfg->Params.At(i).first);
    EXPECT_FLOAT_EQ(back->GetFloat("Aim", "FOV"), 33.3f);
    EXPECT_EQ(back->GetVector3("Sprint", "TargetOffset"), Vector3(0.1f, -2, 1e6f));
    EXPECT_EQ(back->GetString("Default", "IgnoreTag"), "");
    EXPECT_EQ(back->GetSelection("Sprint", "Algorithm"), "Volumetric");
    EXPECT_EQ(back->GetSelection("Swim", "Algorithm"), "Simple");
    EXPECT_EQ(back->GetVector2("Aim", "DeadZone"), engine::Vector2(0.5f, 1));
    EXPECT_TRUE(back->GetBool("Aim", "Orthographic"));
    for (const auto& [mode, seconds] : cfg->Transitions) EXPECT_FLOAT_EQ(back->Transitions[mode], seconds) << mode;
    // Comparing the whole text also covers what is not checked singly, such as range bounds and
    // selection options.
    EXPECT_EQ(back->SerializeText(), cfg->SerializeText());
}

TEST_F(ConfigFileTest, OneSubModeIsWrittenWithoutTransitions) {
    auto* cfg = Make<SingleConfig>();
    const std::string path = (dataDir_ / "out" / "nested" / "SingleConfig.json").string();
    // Puts an older file in the way, so the write has to replace it and not append to it.
    WriteFile(path, "old");
    ASSERT_TRUE(cfg->Serialize(path));  // replaces the file, making folders as needed
    // The text is compared in full, which also shows that no "Transitions" member is written for a
    // single sub-mode.
    EXPECT_EQ(ReadFile(path), R"({"Default":{"On":{"$content":[{"$content":"Bool","$type":"System.String"},)"
                              R"({"$content":true,"$type":"System.Boolean"}],)" +
                                  kList + "}," + kMap + "}," + kMap + "}");
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ConfigFileTest, AClassNameThatIsNotAFileNameReadsNoOverride) {
    class Escaping : public TestConfig {
    public:
        std::string ClassName() const override { return "../Escaping"; }
    };
    // Both places the name could lead to hold a value, 1 in the resource and 2 in the folder above
    // Config, so a read of either would show in the FOV.
    engine::Resources::SetOverride("Config/../Escaping", R"({"Default":{"FOV":["Range",1,0,1]}})");
    WriteFile(dataDir_.string() + "/Prefabs/Managers/GameCamera/Resources/Escaping.json",
              R"({"Default":{"FOV":["Range",2,0,1]}})");
    auto* cfg = Make<Escaping>();
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 60);
    // The path is empty instead of pointing outside the folder, and the resource is not looked up
    // either.
    EXPECT_EQ(cfg->DefaultConfigPath(), "");
    EXPECT_FALSE(cfg->ResourceAsset.has_value());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "is not a plain file name"));
}

TEST_F(ConfigFileTest, TheResourceIsLookedUpOnceAndCanBeSetInTheScene) {
    engine::Resources::SetOverride("Config/TestConfig", R"({"Default":{"FOV":["Range",50,20,100]}})");
    auto* cfg = Make();
    ASSERT_TRUE(cfg->ResourceAsset.has_value());
    // A scene-set text is used as it stands.
    cfg->ResourceAsset = R"({"Default":{"FOV":["Range",45,20,100]}})";
    // No file exists at this path, so the text held in ResourceAsset is read.
    EXPECT_TRUE(cfg->Deserialize(cfg->DefaultConfigPath()));
    EXPECT_FLOAT_EQ(cfg->GetFloat("Default", "FOV"), 45);
    // Looks the resource up again and replaces the text set by hand, which brings the value back
    // to 50.
    cfg->RefreshResourceAsset();
    EXPECT_TRUE(cfg->Deserialize(cfg->DefaultConfigPath()));
    EXPECT_FLOAT_EQ(cfg->GetFloat("Default", "FOV"), 50);
    engine::Resources::ClearOverrides();
    // The override and the held text both have to go, or one of them could still supply a text.
    cfg->ResourceAsset.reset();
    EXPECT_FALSE(cfg->Deserialize((dataDir_ / "missing.json").string()));  // nothing to read
    // A failed read keeps the values loaded earlier, and does not return to the 60 set in code.
    EXPECT_FLOAT_EQ(cfg->GetFloat("Default", "FOV"), 50);
}

}  // namespace
}  // namespace camera_test
