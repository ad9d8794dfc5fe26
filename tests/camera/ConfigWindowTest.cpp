/*
 * Draws a config's editor window into a recorder instead of a screen and checks the recorded rows.
 * A test sets modeIndex, queues edits by label, calls GUIWindow once per simulated frame and then
 * reads both the rows and the config. An edit ends the walk of its list for that frame, so later
 * edits stay queued in the recorder, and clearing the rows between frames doesn't drop them.
 */
#include "camera/ConfigWindow.h"

#include <gmock/gmock.h>

#include "tests/camera/ConfigTestSupport.h"

namespace camera_test {
namespace {
using camera::ConfigWindowRecorder;
using ::testing::ElementsAre;

// Joins widget and label with a space, so a row with an empty label keeps a trailing one, as in
// "Separator ".
std::vector<std::string> Labels(const ConfigWindowRecorder& gui) {
    std::vector<std::string> out;
    for (const auto& r : gui.Rows()) out.push_back(r.widget + " " + r.label);
    return out;
}

using ConfigWindowTest = ConfigTest;

TEST_F(ConfigWindowTest, ShowsOneSubModeWithAnEditorPerKind) {
    auto* cfg = Make();
    // Index 0 shows every sub-mode, so sub-mode n sits at n + 1.
    cfg->modeIndex = 2;  // "All", "Default", "Aim", ...
    ConfigWindowRecorder gui;
    cfg->GUIWindow(0, gui);
    EXPECT_THAT(Labels(gui), ElementsAre("Selection Show modes", "Separator Aim", "Slider FOV", "Vector3 TargetOffset",
                                         "Vector2 DeadZone", "Toggle Orthographic", "Text IgnoreTag",
                                         "Selection Algorithm", "Separator ", "Toggle Show transitions"));
    EXPECT_EQ(gui.Rows()[0].value, "2 of All Default Aim Sprint");
    EXPECT_EQ(gui.Rows()[2].value, "40 [20 .. 100]");
    EXPECT_EQ(gui.Rows()[8].value, "1");  // the empty separator is 1 high
    EXPECT_EQ(gui.Rows()[7].value, "2 of Simple Spherical Volumetric");

    gui.Clear();
    cfg->modeIndex = 0;
    cfg->GUIWindow(0, gui);
    // One mode selection, three sub-modes with a separator and six editors each, then the blank
    // separator and the transitions toggle: 1 + 21 + 2 = 24 rows.
    EXPECT_EQ(gui.Rows().size(), 1u + 3 * 7 + 2);
}

TEST_F(ConfigWindowTest, AnEditGoesIntoTheTableAndEndsItsWalkForTheFrame) {
    auto* cfg = Make();
    cfg->modeIndex = 2;
    ConfigWindowRecorder gui;
    // Queued first but applied second: edits are taken when their row is drawn, and FOV comes
    // before TargetOffset in the table.
    gui.QueueEdit("TargetOffset", engine::Vector3(0, 0, -1));
    gui.QueueEdit("FOV", 500.0f);  // the slider keeps it within the range
    cfg->GUIWindow(0, gui);
    EXPECT_FLOAT_EQ(cfg->GetFloat("Aim", "FOV"), 100);
    EXPECT_EQ(cfg->GetVector3("Aim", "TargetOffset"), engine::Vector3(1, 2, 3));
    EXPECT_THAT(Labels(gui), ElementsAre("Selection Show modes", "Separator Aim", "Slider FOV", "Separator ",
                                         "Toggle Show transitions"));

    gui.Clear();
    cfg->GUIWindow(0, gui);  // next frame: the rest of the table, and the queued edit
    EXPECT_EQ(cfg->GetVector3("Aim", "TargetOffset"), engine::Vector3(0, 0, -1));
    EXPECT_EQ(gui.PendingEdits(), 0u);

    // The blend reads the edited table.
    cfg->SetCameraMode("Aim");
    // 5 * 0.0625 = 0.3125 s outlasts the default 0.25 s transition, so the blend has arrived at
    // the edited 100.
    Frames(5, 0.0625f);
    EXPECT_FLOAT_EQ(cfg->GetFloat("FOV"), 100);
}

TEST_F(ConfigWindowTest, TransitionTimesAreEditedBehindTheirToggle) {
    auto* cfg = Make();
    // Shows only "Default", so the labels "Aim" and "Sprint" can match nothing but the transition
    // sliders.
    cfg->modeIndex = 1;
    ConfigWindowRecorder gui;
    // The toggle takes effect within the same pass, which is why the sliders below it already
    // appear and accept an edit.
    gui.QueueEdit("Show transitions", true);
    gui.QueueEdit("Aim", 0.5f);
    gui.QueueEdit("Sprint", 9.0f);
    cfg->GUIWindow(0, gui);
    EXPECT_TRUE(cfg->showTransitions);
    EXPECT_FLOAT_EQ(cfg->Transitions["Aim"], 0.5f);
    EXPECT_FLOAT_EQ(cfg->Transitions["Sprint"], 0.25f);  // after the first edit: next frame
    const auto labels = Labels(gui);
    // Stepping back four from the end needs at least four rows. "Slider Sprint" is missing because
    // the edit of Aim ended the list.
    EXPECT_THAT(std::vector<std::string>(labels.end() - 4, labels.end()),
                ElementsAre("Toggle Show transitions", "Separator Transitions", "Slider Default", "Slider Aim"));

    gui.Clear();
    cfg->GUIWindow(0, gui);
    // The queued 9 is limited to the slider's maximum.
    EXPECT_FLOAT_EQ(cfg->Transitions["Sprint"], 2);  // 0 .. 2 seconds
    const auto next = Labels(gui);
    EXPECT_EQ(std::count(next.begin(), next.end(), "Separator "), 0);  // only while the toggle is off
}

TEST_F(ConfigWindowTest, OneSubModeHasNoTransitionsAndNoTablesDrawNothing) {
    auto* cfg = Make<SingleConfig>();
    ConfigWindowRecorder gui;
    cfg->GUIWindow(0, gui);
    EXPECT_THAT(Labels(gui), ElementsAre("Selection Show modes", "Separator Default", "Toggle On"));

    gui.Clear();
    cfg->modeIndex = 5;  // past the sub-modes (one was deleted): all are shown
    cfg->GUIWindow(0, gui);
    EXPECT_EQ(cfg->modeIndex, 0);
    EXPECT_THAT(Labels(gui), ElementsAre("Selection Show modes", "Separator Default", "Toggle On"));

    gui.Clear();
    // Without tables even the mode selection is left out.
    cfg->Params.Clear();
    cfg->GUIWindow(0, gui);
    EXPECT_TRUE(gui.Rows().empty());
}

}  // namespace
}  // namespace camera_test
