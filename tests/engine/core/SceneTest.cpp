/*
 * Loads scenes by name or build index and checks what was built, destroyed and reported, and in
 * what order. SetUp registers scenes A and B, whose builders each create one object carrying a
 * Marker; its hooks append to the shared order list, which the expectations then compare. A load
 * called from the test body takes effect at once, while one called during a frame, or an
 * asynchronous one, needs Frames to carry it through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

std::vector<std::string> order;

class Marker : public Behaviour {
public:
    std::string tag;
    int configured = 0;
    // Starts at -1 so that an Awake that never ran differs from one that ran before configuration
    // (0) and after it (5).
    int configuredAtAwake = -1;
    void Awake() override {
        configuredAtAwake = configured;
        order.push_back(tag + ".Awake");
    }
    void OnDestroy() override { order.push_back(tag + ".OnDestroy"); }
};

class SceneTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The list outlives each test's world, so entries from an earlier test would break the
        // exact comparisons.
        order.clear();
        for (const char* name : {"A", "B"}) {
            std::string n = name;
            // The name is captured by value because the builder runs long after this loop has
            // ended.
            SceneManager::Register(n, n == "A" ? 10 : 11, [n](Scene) {
                auto* m = GameObject::Create(n)->AddComponent<Marker>();
                m->tag = n;
                m->configured = 5;  // a scene value, set before Awake
            });
        }
    }
    SceneManager& Scenes() { return world().Scenes(); }
};

TEST_F(SceneTest, SingleLoadUnloadsOldSceneBeforeNewCreationHooks) {
    Scenes().LoadScene("A");
    // Added after A is loaded, so the log holds only what the switch to B causes.
    Scenes().sceneUnloaded.Add([](Scene s) { order.push_back("unloaded " + s.Name()); });
    Scenes().LoadScene("B");
    EXPECT_EQ(order, (std::vector<std::string>{"A.Awake", "A.OnDestroy", "unloaded A", "B.Awake"}));
    EXPECT_EQ(Scenes().GetActiveScene().Name(), "B");
    EXPECT_EQ(GameObject::Find("B")->GetComponent<Marker>()->configuredAtAwake, 5);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheOldSceneAndKeptObjectsSurvive) {
    Scenes().LoadScene("A");
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> ref(keeper);
    Scenes().LoadScene("B", LoadSceneMode::Additive);
    EXPECT_NE(GameObject::Find("A"), nullptr);
    // A single load removes both the first A and the additive B; keeper is the one object exempt
    // from it.
    Scenes().LoadScene(10);  // A again, by build index
    EXPECT_TRUE(ref);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
}

TEST_F(SceneTest, LoadInsideAFrameHappensAtItsEnd) {
    struct Loader : Behaviour {
        void Update() override {
            SceneManager::Instance().LoadScene("B");
            order.push_back(GameObject::Find("B") ? "B present" : "B absent");
        }
    };
    GameObject::Create("loader")->AddComponent<Loader>();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"B absent", "B.Awake"}));
}

TEST_F(SceneTest, AsyncLoadHeldAtNinetyPercentUntilReleased) {
    auto op = Scenes().LoadSceneAsync("A");
    ASSERT_TRUE(op);
    // Has to come before the first frame, or the load could activate the scene.
    op->SetAllowSceneActivation(false);
    bool completed = false;
    op->completed.Add([&](AsyncOperation&) { completed = true; });
    Frames(10);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    op->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_NE(GameObject::Find("A"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndNothingChanges) {
    Scenes().LoadScene("A");
    Scenes().LoadScene("Nowhere");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Nowhere"));
    EXPECT_EQ(Scenes().GetActiveScene().Name(), "A");
    EXPECT_EQ(Scenes().LoadSceneAsync("Nowhere"), nullptr);
}

TEST_F(SceneTest, TimeScaleAndTimeSinceLevelLoad) {
    Time::SetTimeScale(0.5f);
    Frames(10, 0.1f);
    Scenes().LoadScene("A");
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    // Four frames of 0.1 at scale 0.5 give 0.2; a clock not restarted by the load would read 0.7.
    Frames(4, 0.1f);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.2f, 1e-5);
}

}  // namespace
