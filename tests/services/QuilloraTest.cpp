/*
 * Checks how events logged through a static call reach the facade component that records them.
 * Without a live facade an event is dropped, and one created later starts with an empty list. Once
 * created, the facade outlives scene changes and keeps appending in call order. The tests replace
 * the scene registrations, which are shared state, so the fixture restores them afterwards.
 */
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "services/Quillora.h"
#include "tests/support/WorldFixture.h"

namespace {

class QuilloraTest : public testing_support::WorldTest {
protected:
    // The world is torn down first, while the scenes it used are still registered. The game's own
    // scenes are then registered again, since a test may have put its own Startup and Menu in
    // their place.
    void TearDown() override {
        WorldTest::TearDown();
        content::RegisterScenes();
    }
};

TEST_F(QuilloraTest, EventsWithoutAFacadeAreDropped) {
    EXPECT_EQ(Quillora::Instance(), nullptr);
    Quillora::logEvent("OpenWorldMode_Started");  // must not fail, and is not kept for later
    Quillora* facade = engine::GameObject::Create("Quillora")->AddComponent<Quillora>();
    ASSERT_EQ(Quillora::Instance(), facade);
    EXPECT_TRUE(facade->SentEvents().empty());
    Quillora::logEvent("ZombieMode_Started");
    EXPECT_EQ(facade->SentEvents(), std::vector<std::string>{"ZombieMode_Started"});
}

TEST_F(QuilloraTest, TheFacadeKeepsItsEventsInOrderAcrossSceneChanges) {
    engine::SceneManager::Register("Startup", 0, [](engine::Scene) {
        engine::GameObject::Create("Quillora")->AddComponent<Quillora>();
    });
    engine::SceneManager::Register("Menu", 1, [](engine::Scene) {});
    world().Scenes().LoadScene("Startup");
    Quillora* facade = Quillora::Instance();
    ASSERT_NE(facade, nullptr);

    Quillora::logEvent("ZombieMode_Started");
    world().Scenes().LoadScene("Menu");
    ASSERT_EQ(Quillora::Instance(), facade) << "survives the scene change";
    Quillora::logEvent("ZombieModeEnded");

    EXPECT_EQ(facade->SentEvents(), (std::vector<std::string>{"ZombieMode_Started", "ZombieModeEnded"}));
}

}  // namespace
