/*
 * Checks the configuration in memory: typed reads and writes, switches between sub-modes, the
 * blend, and the editing of tables. Readers given a sub-mode and a key look into that sub-mode's
 * table, while key-only readers show the current, blended state. After SetCameraMode the ranges
 * and vectors move from their present values to the target over the following frames, along t +
 * t^2 - t^3. The tests therefore switch, run Frames with a fixed step and compare with that curve.
 * Two tests use parameter tables alone, without a component.
 */
#include "camera/Config.h"

#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/camera/ConfigTestSupport.h"

namespace camera_test {
namespace {
using camera::Config;
using engine::Vector2;
using engine::Vector3;

constexpr float kStep = 0.0625f;  // a quarter of the 0.25 s transition, exact in binary

// Compares each component with a small tolerance, since the expected vectors are themselves
// rounded products.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

using ConfigLoadTest = ConfigTest;

TEST_F(ConfigLoadTest, StartsInDefaultWithTheBlendedSetEqualToItsTable) {
    auto* cfg = Make();
    EXPECT_EQ(cfg->GetCurrentMode(), "Default");
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 60);
    EXPECT_FLOAT_EQ(cfg->GetFloatMin("FOV"), 20);
    EXPECT_FLOAT_EQ(cfg->GetFloatMax("FOV"), 100);
    EXPECT_EQ(cfg->GetString("IgnoreTag"), "Player");
    EXPECT_EQ(cfg->GetSelection("Algorithm"), "Simple");
    EXPECT_FLOAT_EQ(cfg->Transitions["Aim"], 0.25f);
    ASSERT_EQ(cfg->Params.Size(), 3u);
    EXPECT_EQ(cfg->Params.At(2).first, "Sprint");
    // The blended set is filled at once on load, but the time still starts at 0. Tests that need a
    // steady state therefore run four steps first.
    EXPECT_FLOAT_EQ(cfg->transitionTime, 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error) + engine::Log::Count(engine::LogLevel::Warning), 0);
}

// ---- Getters and setters

TEST_F(ConfigTest, MissingSubModesKeysAndOtherKindsGiveTheDefaults) {
    auto* cfg = Make();
    struct Case {
        const char* mode;
        const char* key;
    } cases[] = {{"Nope", "FOV"}, {"Aim", "Nope"}, {"Aim", "IgnoreTag"} /* a String, read as every other kind */};
    // GetString is left out of the loop because it would succeed for the third case; it is checked
    // separately below.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.key);
        EXPECT_FALSE(cfg->GetBool(c.mode, c.key));
        EXPECT_EQ(cfg->GetFloat(c.mode, c.key), -1.0f);
        EXPECT_EQ(cfg->GetFloatMin(c.mode, c.key), -1.0f);
        EXPECT_EQ(cfg->GetFloatMax(c.mode, c.key), -1.0f);
        EXPECT_EQ(cfg->GetVector3(c.mode, c.key), Vector3::Zero());
        EXPECT_EQ(cfg->GetVector2(c.mode, c.key), Vector2::Zero());
        EXPECT_EQ(cfg->GetSelection(c.mode, c.key), "");
    }
    EXPECT_EQ(cfg->GetString("Nope", "IgnoreTag"), "");
    EXPECT_EQ(cfg->GetString("Aim", "FOV"), "");
    // The key-only readers of the blended set.
    EXPECT_EQ(cfg->GetFloat("Nope"), -1.0f);
    EXPECT_EQ(cfg->GetVector3("Nope"), Vector3::Zero());
    // These two tell whether the key exists in the blended set, not what kind it has, so a true
    // result does not mean the matching getter will find a value.
    EXPECT_FALSE(cfg->IsFloat("Nope"));
    EXPECT_TRUE(cfg->IsFloat("Orthographic"));  // any kind
    EXPECT_TRUE(cfg->IsBool("FOV"));
    EXPECT_FALSE(cfg->IsBool("Nope"));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);  // reads never log
}

TEST_F(ConfigTest, SettersChangeOnlyAnExistingEntryOfTheirKind) {
    auto* cfg = Make();
    cfg->SetFloat("Aim", "FOV", 35);
    EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 35);
    EXPECT_FLOAT_EQ(cfg->GetFloatMin("Aim", "FOV"), 20);  // min and max stay
    EXPECT_FLOAT_EQ(cfg->GetFloatMax("Aim", "FOV"), 100);
    // Aim starts with this switch on, so false is a visible change.
    cfg->SetBool("Aim", "Orthographic", false);
    cfg->SetVector3("Aim", "TargetOffset", {4, 5, 6});
    cfg->SetVector2("Aim", "DeadZone", {7, 8});
    cfg->SetString("Aim", "IgnoreTag", "");
    EXPECT_FALSE(cfg->GetBool("Aim", "Orthographic"));
    EXPECT_EQ(cfg->GetVector3("Aim", "TargetOffset"), Vector3(4, 5, 6));
    EXPECT_EQ(cfg->GetVector2("Aim", "DeadZone"), Vector2(7, 8));
    EXPECT_EQ(cfg->GetString("Aim", "IgnoreTag"), "");

    // Missing sub-mode or key: nothing, silently.
    cfg->SetFloat("Nope", "FOV", 1);
    cfg->SetFloat("Aim", "Nope", 1);
    EXPECT_FALSE(cfg->Params.Find("Aim")->Contains("Nope"));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);

    // Another kind: refused with an error, so the blend never meets two kinds under one key.
    cfg->SetBool("Aim", "FOV", true);
    cfg->SetFloat("Aim", "Orthographic", 3);
    // The refused writes leave the earlier values, 35 and false, untouched.
    EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 35);
    EXPECT_FALSE(cfg->GetBool("Aim", "Orthographic"));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2);
    // The error names the kind that is stored, not the one the caller tried to write.
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "\"Aim\"/\"FOV\" is a Range"));
}

TEST_F(ConfigTest, Selections) {
    auto* cfg = Make();
    cfg->SetSelection("Default", "Algorithm", "Volumetric");
    EXPECT_EQ(cfg->GetSelection("Default", "Algorithm"), "Volumetric");
    cfg->SetSelection("Default", "Algorithm", "Conical");  // not an option: index stays
    EXPECT_EQ(cfg->GetSelection("Default", "Algorithm"), "Volumetric");
    cfg->SetSelection("Default", "Algorithm", 1);
    // The key-only reader shows the new choice without a frame in between, unlike the range and
    // vector in the next test.
    EXPECT_EQ(cfg->GetSelection("Algorithm"), "Spherical");
    cfg->SetSelection("Default", "Algorithm", 7);  // any index is taken; it selects nothing
    // The index is stored without a range check, so reading the selected text has to cope with one
    // past the end and give an empty text.
    EXPECT_EQ(cfg->Params.Find("Default")->FindAs<camera::SelectionParam>("Algorithm")->index, 7);
    EXPECT_EQ(cfg->GetSelection("Algorithm"), "");
}

TEST_F(ConfigTest, SetterInTheCurrentSubModeShowsAtTheNextStep) {
    auto* cfg = Make();
    Frames(4, kStep);  // past the transition time of the load
    cfg->SetFloat("Default", "FOV", 75);
    cfg->SetVector3("Default", "TargetOffset", {0, 1, 0});
    // The setter wrote to the sub-mode's table; the blended set still holds the old value until
    // the next step.
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 60);
    Frames(1, kStep);
    // With the transition time used up, a single step takes over the new value whole, without
    // easing.
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 75);
    EXPECT_EQ(cfg->GetVector3("TargetOffset"), Vector3(0, 1, 0));
}

// ---- Switches and the blend

TEST_F(ConfigTest, SwitchEasesRangesAndVectorsAndSetsTheRestAtOnce) {
    auto* cfg = Make();
    Frames(1, kStep);
    ASSERT_TRUE(cfg->SetCameraMode("Aim"));
    EXPECT_EQ(cfg->GetCurrentMode(), "Aim");

    // Right after the switch: the target's switch, text and selection; the old numbers.
    EXPECT_TRUE(cfg->GetBool("Orthographic"));
    EXPECT_EQ(cfg->GetString("IgnoreTag"), "Aiming");
    EXPECT_EQ(cfg->GetSelection("Algorithm"), "Volumetric");
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 60);
    EXPECT_EQ(cfg->GetVector3("TargetOffset"), Vector3::Zero());
    // The direct reader skips the blend and gives the target's own value, while GetVector3 is
    // still at the start.
    EXPECT_EQ(cfg->GetVector3Direct("TargetOffset"), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(cfg->GetTransitionTime("Aim"), 0);

    struct Step {
        float t, w;  // w = t + t^2 - t^3
    } steps[] = {{0.25f, 0.296875f}, {0.5f, 0.625f}, {0.75f, 0.890625f}, {1, 1}, {1, 1}};
    // First step: t = 0.0625 / 0.25 = 0.25 and w = 0.25 + 0.0625 - 0.015625 = 0.296875, so the FOV
    // is 60 - 20 x 0.296875 = 54.0625. The repeated last entry shows that t stops at 1.
    for (const auto& s : steps) {
        Frames(1, kStep);
        SCOPED_TRACE(s.t);
        EXPECT_FLOAT_EQ(cfg->GetTransitionTime("Aim"), s.t);
        EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 60 + (40 - 60) * s.w);
        ExpectNear(cfg->GetVector3("TargetOffset"), Vector3(1, 2, 3) * s.w);
        EXPECT_NEAR(cfg->GetVector2("DeadZone").x, 0.5f * s.w, 1e-6f);
        EXPECT_TRUE(cfg->GetBool("Orthographic"));
    }
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 40);  // exactly the target once done
}

TEST_F(ConfigTest, RangeBoundsBlendToo) {
    auto* cfg = Make();
    // Replaces Aim's range with one whose bounds differ from Default's 20 and 100; with equal
    // bounds a blend of them could not be seen.
    cfg->Params.Find("Aim")->Add<camera::RangeParam>("FOV", 40.0f, 10.0f, 80.0f);
    cfg->SetCameraMode("Aim");
    Frames(2, kStep);
    auto* blended = cfg->currParams.FindAs<camera::RangeParam>("FOV");
    ASSERT_NE(blended, nullptr);
    // Halfway in time the weight is 0.625, which gives bounds of 13.75 and 87.5.
    EXPECT_FLOAT_EQ(blended->min, 20 + (10 - 20) * 0.625f);
    EXPECT_FLOAT_EQ(blended->max, 100 + (80 - 100) * 0.625f);
}

TEST_F(ConfigTest, SwitchingToTheCurrentOrAnUnknownSubModeChangesNothing) {
    auto* cfg = Make();
    EXPECT_FALSE(cfg->SetCameraMode("Default"));
    ASSERT_TRUE(cfg->SetCameraMode("Aim"));
    Frames(2, kStep);
    EXPECT_FALSE(cfg->SetCameraMode("Aim"));  // does not restart the blend
    EXPECT_FALSE(cfg->SetCameraMode("Swim"));
    EXPECT_EQ(cfg->GetCurrentMode(), "Aim");
    // The third step has to reach t = 0.75. Had a refused call restarted the blend, it would be
    // 0.25 here.
    Frames(1, kStep);
    EXPECT_FLOAT_EQ(cfg->GetTransitionTime("Aim"), 0.75f);
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 60 - 20 * 0.890625f);
}

TEST_F(ConfigTest, SwitchingBackMidBlendEasesFromTheBlendedValues) {
    auto* cfg = Make();
    cfg->SetCameraMode("Aim");
    Frames(2, kStep);
    // Half the time gives weight 0.625, so 60 - 20 x 0.625 = 47.5. This value becomes the start of
    // the way back, so the camera does not jump.
    ASSERT_FLOAT_EQ(cfg->GetFloat("FOV"), 47.5f);
    ASSERT_TRUE(cfg->SetCameraMode("Default"));
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 47.5f);
    Frames(2, kStep);
    // Another half blend covers 0.625 of the remaining 12.5, which gives 55.3125.
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 47.5f + (60 - 47.5f) * 0.625f);
    // The offset had reached 0.625 of Aim's vector and has lost 0.625 of that again, so 0.234375
    // of it is left.
    ExpectNear(cfg->GetVector3("TargetOffset"), Vector3(1, 2, 3) * 0.625f * (1 - 0.625f));
}

TEST_F(ConfigTest, ATransitionTimeOfZeroCompletesAtOnce) {
    auto* cfg = Make();
    cfg->Transitions["Aim"] = 0;
    cfg->SetCameraMode("Aim");
    EXPECT_FLOAT_EQ(cfg->GetTransitionTime("Aim"), 1);  // not 0 / 0
    // With no time passing, a blend that merely added up frame time would stay at its start.
    engine::Time::SetTimeScale(0);  // even a frame without time completes it
    Frames(1, kStep);
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 40);
    EXPECT_EQ(cfg->GetVector3("TargetOffset"), Vector3(1, 2, 3));
}

TEST_F(ConfigTest, ASubModeWithoutATransitionTimeTakesAQuarterSecond) {
    auto* cfg = Make();
    // A missing entry is not the same as a zero: zero completes at once, while a missing one falls
    // back to 0.25 s, so two steps give t = 0.5.
    cfg->Transitions.Erase("Aim");
    cfg->SetCameraMode("Aim");
    Frames(2, kStep);
    EXPECT_FLOAT_EQ(cfg->GetTransitionTime("Aim"), 0.5f);
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 47.5f);
}

TEST_F(ConfigTest, CallbacksOnStartAndDuringTheBlend) {
    auto* cfg = Make();
    // Uses up the time that starts at the load, so the frame before the switch is truly steady.
    Frames(4, kStep);
    std::vector<std::pair<std::string, std::string>> starts;
    std::vector<float> ts;
    cfg->TransitionStartCallback = [&](const std::string& from, const std::string& to) { starts.emplace_back(from, to); };
    cfg->TransitCallback = [&](const std::string& mode, float t) {
        EXPECT_EQ(mode, "Sprint");
        ts.push_back(t);
    };
    Frames(1, kStep);  // steady: no callback
    cfg->SetCameraMode("Sprint");
    cfg->SetCameraMode("Sprint");  // refused: no callback
    // The six steps give t = 0.25, 0.5, 0.75 and then 1 three times; reaching the end is not
    // reported through this callback.
    Frames(6, kStep);
    EXPECT_THAT(starts, ::testing::ElementsAre(std::make_pair(std::string("Default"), std::string("Sprint"))));
    // Compared exactly, which works because the step and the transition time are exact in binary.
    EXPECT_THAT(ts, ::testing::ElementsAre(0.25f, 0.5f, 0.75f));  // only while 0 < t < 1
}

// A camera mode that also runs its configuration's per-frame step, as the owning mode does.
class OwningMode : public engine::Behaviour {
public:
    // The configuration may be null here and set later, as happens when the mode is added to the
    // object first.
    explicit OwningMode(Config* config) : config_(config) {}
    void Update() override {
        // Comes on top of the engine's own call to the component, so an enabled configuration is
        // updated twice in a frame.
        if (config_) config_->Update();
    }
    engine::Ref<Config> config_;
};

TEST_F(ConfigTest, TheBlendAdvancesOncePerFrameWhoeverTicksIt) {
    // Covers both update orders. If each of the two calls advanced the blend, two frames would
    // finish it with an FOV of 40, not 47.5.
    for (bool modeFirst : {true, false}) {
        SCOPED_TRACE(modeFirst ? "mode updates first" : "configuration updates first");
        auto* go = engine::GameObject::Create("Mode");
        TestConfig* cfg = nullptr;
        if (modeFirst) {
            auto* mode = go->AddComponent<OwningMode>(nullptr);
            cfg = go->AddComponent<TestConfig>();
            mode->config_ = cfg;
        } else {
            cfg = go->AddComponent<TestConfig>();
            go->AddComponent<OwningMode>(cfg);
        }
        cfg->SetCameraMode("Aim");
        Frames(2, kStep);
        EXPECT_FLOAT_EQ(cfg->GetTransitionTime("Aim"), 0.5f);
        EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 47.5f);
        // Removes the object before the next pass, so its components do not run alongside the new
        // ones.
        engine::DestroyImmediate(go);
    }
}

TEST_F(ConfigTest, TheModesStepRunsWhileTheComponentIsDisabled) {
    auto* go = engine::GameObject::Create("Mode");
    auto* cfg = go->AddComponent<TestConfig>();
    go->AddComponent<OwningMode>(cfg);
    // The engine no longer updates the component by itself, which leaves the mode's call as the
    // one that moves the blend.
    cfg->SetEnabled(false);
    cfg->SetCameraMode("Aim");
    Frames(4, kStep);
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 40);
}

// ---- Editing sub-modes

TEST_F(ConfigTest, AddDeleteAndCopySubModes) {
    auto* cfg = Make();
    // Changed before the copy is made, so 65 in Swim shows that AddMode takes Default's present
    // value and not the 60 from code.
    cfg->SetFloat("Default", "FOV", 65);
    cfg->AddMode("Swim");
    ASSERT_TRUE(cfg->Params.Contains("Swim"));
    EXPECT_EQ(cfg->Params.At(3).first, "Swim");
    EXPECT_FLOAT_EQ(cfg->GetFloat("Swim", "FOV"), 65);
    EXPECT_FLOAT_EQ(cfg->Transitions["Swim"], 0.25f);
    EXPECT_EQ(cfg->GetSelection("Swim", "Algorithm"), "Simple");  // options copied too
    cfg->SetFloat("Swim", "FOV", 90);  // its own records
    EXPECT_FLOAT_EQ(cfg->GetFloat("Default", "FOV"), 65);

    cfg->AddMode("Aim");  // exists: refused
    // The refused call must not overwrite the existing table with a copy of Default.
    EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 40);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "already exists"));

    // Points at Swim, the last of four. After the deletion index 3 would be past the end, so
    // DeleteMode has to set it back to 0.
    cfg->ModeIndex = 3;
    cfg->DeleteMode("Swim");
    EXPECT_FALSE(cfg->Params.Contains("Swim"));
    // The transition time goes with the table; otherwise it would stay behind for a sub-mode that
    // no longer exists.
    EXPECT_FALSE(cfg->Transitions.Contains("Swim"));
    EXPECT_EQ(cfg->ModeIndex, 0);
}

TEST(ConfigCopyParams, SetsSharedKeysClonesNewOnesAndKeepsTheRest) {
    camera::ParamTable src, dst;
    src.Add<camera::RangeParam>("FOV", 40.0f, 20.0f, 100.0f);
    src.Add<camera::SelectionParam>("Algorithm", 2, std::vector<std::string>{"A", "B", "C"});
    src.Add<camera::BoolParam>("New", true);
    // These references are used again after the copy, so CopyParams must change the records in
    // place and not swap them for new ones.
    auto& fov = dst.Add<camera::RangeParam>("FOV", 60.0f, 0.0f, 1.0f);
    auto& sel = dst.Add<camera::SelectionParam>("Algorithm", 0, std::vector<std::string>{"X", "Y", "Z"});
    dst.Add<camera::StringParam>("Only", "here");

    Config::CopyParams(src, dst);
    EXPECT_EQ(&fov, dst.Find("FOV"));  // set in place
    EXPECT_FLOAT_EQ(fov.value, 40);
    EXPECT_FLOAT_EQ(fov.max, 100);
    EXPECT_EQ(sel.index, 2);
    // Index 2 means "C" in the source but "Z" here, because the target keeps its own options.
    EXPECT_EQ(sel.Selected(), "Z");  // a selection copies its index only
    ASSERT_NE(dst.FindAs<camera::BoolParam>("New"), nullptr);
    // The new record is a clone, so the two tables never share one and can be changed or destroyed
    // separately.
    EXPECT_NE(dst.Find("New"), src.Find("New"));
    EXPECT_EQ(dst.FindAs<camera::StringParam>("Only")->value, "here");
    EXPECT_TRUE(dst.FindAs<camera::SelectionParam>("Algorithm")->Clone()->Type() == camera::ConfigValue::Selection);
    EXPECT_TRUE(static_cast<camera::SelectionParam&>(*src.Find("Algorithm")->Clone()).value.empty());
}

TEST(ConfigParamTable, ACopyOwnsItsRecords) {
    camera::ParamTable table;
    table.Add<camera::RangeParam>("FOV", 40.0f, 20.0f, 100.0f);
    table.Add<camera::StringParam>("Tag", "Player");
    camera::ParamTable copy = table;
    copy.FindAs<camera::RangeParam>("FOV")->value = 10;
    // The copy's FOV was 10 before this line. It has to return to 40, and later changes must still
    // not reach the first table.
    copy = table;  // assigning over existing records
    copy.FindAs<camera::StringParam>("Tag")->value = "Other";
    EXPECT_FLOAT_EQ(table.FindAs<camera::RangeParam>("FOV")->value, 40);
    EXPECT_FLOAT_EQ(copy.FindAs<camera::RangeParam>("FOV")->value, 40);
    EXPECT_EQ(table.FindAs<camera::StringParam>("Tag")->value, "Player");
    EXPECT_EQ(copy.begin()->first, "FOV");  // order kept
}

TEST_F(ConfigTest, AnInstantiatedConfigurationIsIndependent) {
    auto* cfg = Make();
    // The copy gets its own tables, current sub-mode and blend state. Both components run through
    // the same four steps below, yet only the copy moves, to its own Aim value of 10.
    auto* copy = engine::Instantiate(*cfg);
    ASSERT_NE(copy, nullptr);
    copy->SetFloat("Aim", "FOV", 10);
    copy->SetCameraMode("Aim");
    Frames(4, kStep);
    EXPECT_FLOAT_EQ(copy->GetFloat("FOV"), 10);
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 60);
    EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 40);
}

}  // namespace
}  // namespace camera_test
