/*
 * Runs each developer aid in a development build and in a release build and checks which of its
 * effects remain. The build flag is set before a test creates any component, and a fake service
 * turns kills and posted messages into a counter and a list on the fixture. The kill key and the
 * turning sky work in both builds, while spawning, test messages, UI rotation and gizmo lines
 * appear only in development. One further test checks the order of the editor tags.
 */
#include "framework/DeveloperTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "framework/EditorAnnotations.h"
#include "common/Services.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::Application;
using engine::GameObject;
using engine::Vector3;

// Every aid is run once as a development build and once as a shipped one.
class DeveloperToolsTest : public testing_support::WorldTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Application::SetDevelopmentBuild(Development());
        // Puts the fake in the current services, so what the components ask for lands in this
        // fixture. The callbacks capture the fixture and are valid only while it lives.
        auto& aids = testing_support::JoinFake<testing_support::DeveloperAidsFake>(Services::Current().developerAids);
        aids.kill = [this] { ++kills; };
        // Joins type and text into one string, such as "13 geeeeems", so a whole sequence can be
        // compared at once.
        aids.post = [this](int32_t type, std::string_view text) { posted.push_back(std::to_string(type) + " " + std::string(text)); };
    }
    void TearDown() override {
        // The flag belongs to the application and not to the test, so it is put back before the
        // next test starts.
        Application::SetDevelopmentBuild(false);
        WorldTest::TearDown();
    }
    bool Development() const { return GetParam(); }
    // The key is down for one frame and up for the next, which makes one complete press and leaves
    // the key ready for another.
    void PressKillKey() {
        engine::Input::SetKey(engine::KeyCode::KeypadMinus, true);
        Frames(1);
        engine::Input::SetKey(engine::KeyCode::KeypadMinus, false);
        Frames(1);
    }

    int kills = 0;
    std::vector<std::string> posted;
};

// In a release build the button is hidden, but the key (and the button's handler) still kill.
TEST_P(DeveloperToolsTest, KillKeyWorksInEveryBuildAndTheButtonShowsInDevelopmentBuilds) {
    GameObject* button = GameObject::Create("KillButton");
    auto* killer = GameObject::Create("aids")->AddComponent<PlayerKiller>();
    killer->KillButton = button;
    killer->Awake();  // the scene sets the button after creation; run the creation step again
    EXPECT_EQ(button->ActiveSelf(), Development());
    PressKillKey();
    EXPECT_EQ(kills, 1);
    killer->KillPlayer();  // the button's handler
    EXPECT_EQ(kills, 2);
    Frames(3);  // holding nothing kills nothing more
    EXPECT_EQ(kills, 2);
}

TEST_P(DeveloperToolsTest, SkyTurnsWithTheGameTimeInEveryBuild) {
    GameObject::Create("sky")->AddComponent<SkyboxRotate>();
    Seconds(2);
    EXPECT_NEAR(engine::RenderSettings::SkyboxRotation(), engine::Time::GameTime() * SkyboxRotate::DegreesPerSecond, 0.35f * 0.05f);
    // Keeps the check above from passing on a sky that stands still near zero; the gap allowed
    // there is only 0.35 x 0.05 = 0.0175 degrees.
    EXPECT_GT(engine::RenderSettings::SkyboxRotation(), 0.6f);
}

TEST_P(DeveloperToolsTest, SpawnerCreatesItsCopiesAndFlipsAHundredAFrame) {
    GameObject* prefab = GameObject::Create("Crate");
    prefab->SetActive(false);  // a template standing in the scene; its copies start inactive too
    auto* spawner = GameObject::Create("stress")->AddComponent<Spawner>();
    spawner->m_Prefab = prefab;
    Frames(1);
    ASSERT_EQ(spawner->m_Objects.size(), Development() ? 10000u : 0u);
    auto activeCount = [&] {
        int n = 0;
        // The object behind the handle is tested first, so a destroyed copy counts as 0 and is
        // never asked for its state.
        for (const auto& o : spawner->m_Objects) n += o.Get() && o->ActiveSelf();
        return n;
    };
    int before = activeCount();
    Frames(1);
    // This is a net figure: a copy switched on and another switched off cancel out. It can be
    // smaller than the number of flips but never larger.
    int changed = activeCount() - before;
    if (Development()) {
        EXPECT_GT(changed, 0);
        EXPECT_LE(changed, Spawner::FlipsPerFrame);
    } else {
        EXPECT_EQ(changed, 0);
    }
}

TEST_P(DeveloperToolsTest, SpawnerWithoutCopiesHasNothingToFlip) {
    GameObject* prefab = GameObject::Create("Crate");
    // Zero and a negative count must both create nothing, and the frames that follow must cope
    // with an empty list.
    for (int count : {0, -3}) {
        auto* spawner = GameObject::Create("stress")->AddComponent<Spawner>();
        spawner->m_Prefab = prefab;
        spawner->count = count;
        Frames(2);
        EXPECT_TRUE(spawner->m_Objects.empty()) << count;
    }
}

TEST_P(DeveloperToolsTest, TestUIPostsOneMessagePerSecondAndTurnsItsTransforms) {
    auto* ui = GameObject::Create("testui")->AddComponent<TestUI>();
    GameObject* panel = GameObject::Create("panel");
    GameObject* onCanvas = GameObject::Create("onCanvas");
    ui->UIObject = &panel->transform();
    ui->UIObjectOnCanvas = &onCanvas->transform();
    // These three calls are switches: the first call turns an activity on and the next one turns
    // it off, which the second half of the test relies on.
    ui->Work();
    ui->Rotate();
    ui->RotateCanvas();
    Frames(1);
    Seconds(2.5f);  // posts at 0 s, about 1 s and about 2 s
    // In a release build the same calls have no effect, so there is nothing left to compare
    // afterwards.
    if (!Development()) {
        EXPECT_TRUE(posted.empty());
        EXPECT_NEAR(panel->transform().EulerAngles().z, 0, 1e-3f);
        return;
    }
    EXPECT_EQ(posted, std::vector<std::string>(3, "13 geeeeems"));
    ui->Rotate();  // off: only the canvas object turns now
    ui->Work();
    float panelZ = panel->transform().EulerAngles().z;
    float canvasZ = onCanvas->transform().EulerAngles().z;
    Frames(1);
    EXPECT_NEAR(panel->transform().EulerAngles().z, panelZ, 1e-3f);
    // Adding 360 before taking the remainder handles a turn past the full circle: from 355 to 5
    // the difference is -350, which becomes 10.
    EXPECT_NEAR(std::fmod(onCanvas->transform().EulerAngles().z - canvasZ + 360.0f, 360.0f), 10.0f, 1e-2f);
    Seconds(3);
    EXPECT_EQ(posted.size(), 3u);  // work is off
}

TEST_P(DeveloperToolsTest, GizmosRecordTheCollidersAsLines) {
    GameObject* root = GameObject::Create("root");
    root->transform().SetPosition(Vector3(10, 0, 0));
    GameObject* child = GameObject::Create("child", &root->transform());
    // The child sits on its parent at x 10 and the box is offset by 1 in y, so its world centre is
    // (10, 1, 0). Half of (2, 4, 6) either side gives the corners (9, -1, -3) and (11, 3, 3)
    // expected below.
    auto* box = child->AddComponent<engine::BoxCollider>(Vector3(2, 4, 6), Vector3(0, 1, 0));
    auto* drawer = root->AddComponent<DrawAllBoxColliders>();
    drawer->m_Draw = true;
    drawer->m_Color = engine::Color::Red();

    GizmoLines all;
    drawer->DrawGizmos(all);
    auto* gizmo = child->AddComponent<ColliderValueGizmo>();
    GizmoLines selected;
    gizmo->DrawGizmosSelected(selected);  // no mesh or collider: nothing
    EXPECT_TRUE(selected.lines.empty());
    if (!Development()) {
        EXPECT_TRUE(all.lines.empty());
        return;
    }
    // One box has twelve edges, each drawn as one line.
    ASSERT_EQ(all.lines.size(), 12u);
    // Starts the bounds inside out, so the first line replaces both corners.
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const auto& l : all.lines) {
        float length = (l.to - l.from).Magnitude();  // an edge runs along one side of the box
        EXPECT_TRUE(std::abs(length - 2) < 1e-4f || std::abs(length - 4) < 1e-4f || std::abs(length - 6) < 1e-4f) << length;
        lo = Vector3::Min(lo, Vector3::Min(l.from, l.to));
        hi = Vector3::Max(hi, Vector3::Max(l.from, l.to));
        EXPECT_TRUE(l.color.Equals(engine::Color::Red()));
    }
    EXPECT_TRUE(lo.Equals(Vector3(9, -1, -3))) << lo.ToString();
    EXPECT_TRUE(hi.Equals(Vector3(11, 3, 3))) << hi.ToString();

    auto triangle = std::make_shared<engine::Mesh>("triangle");
    // The mesh is in unit size and gets scaled by the box: 0.5 in x times 2 is 1, which added to
    // the centre (10, 1, 0) gives the end point (11, 1, 0).
    triangle->SetVertices({Vector3(0, 0, 0), Vector3(0.5f, 0, 0), Vector3(0, 0.5f, 0)});
    ASSERT_TRUE(triangle->SetTriangles({0, 1, 2}));
    gizmo->mesh = triangle;
    gizmo->collider = box;
    gizmo->DrawGizmosSelected(selected);
    // The earlier call added nothing to this list, so the three lines are the edges of the one
    // triangle.
    ASSERT_EQ(selected.lines.size(), 3u);
    EXPECT_TRUE(selected.lines[0].from.Equals(Vector3(10, 1, 0)));  // the bounds' centre
    EXPECT_TRUE(selected.lines[0].to.Equals(Vector3(11, 1, 0)));    // scaled to the box size
}

// Runs every parameterised test for both values of the flag and names the runs after the build, so
// a failure shows which one it came from.
INSTANTIATE_TEST_SUITE_P(Builds, DeveloperToolsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Development" : "Release"; });

TEST(EditorAnnotationsTest, MarkTagsKeepTheirOrder) {
    // Copied into strings so that the comparison looks at the text of each tag as well as its
    // position.
    const std::vector<std::string> tags(SelectiveStringTagsContainer::MarkType.begin(), SelectiveStringTagsContainer::MarkType.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"None", "Pickup", "Kill", "Enter", "Exit", "Use"}));
    // Being constexpr, this line also requires that the attribute can be built at compile time
    // without arguments.
    constexpr SeparatorAttribute untitled;
    EXPECT_STREQ(untitled.title, "");
}

}  // namespace
