// The city's collectibles: a find is counted, stored at once, and never comes back.
#include <gtest/gtest.h>

#include "content/Collectibles.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/BaseProfile.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "ui/InGameLogManager.h"
#include "engine/ui/Text.h"
#include "weapons/CollectionPickUpsManager.h"
#include "weapons/ObjectRespawner.h"
#include "weapons/Pickups.h"

namespace {
using engine::GameObject;
using Types = CollectionPickUpsManager::CollectionTypes;

// Takes one collectible in the loaded city and follows the result through the manager's counters,
// the stored profile array, the on-screen log and the respawner. It then switches the respawner
// off and on and goes to the menu and back, checking that the item stays gone. The scene is built
// anew on the second visit, so what survives has to come from the profile.
class CollectiblesSceneTest : public testing_support::WorldTest {
protected:
    // Process state is reset before the world is set up, so finds stored by another test don't
    // count here. Scenes must be registered before EnterCity can load one.
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        content::RegisterScenes();
    }
    void EnterCity() {
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2, 0.02f);
    }
    // Gives null without a container; with one, front() relies on at least one respawner being
    // there.
    static ObjectRespawner* First() {
        GameObject* container = GameObject::Find(content::kCollectionsContainer);
        return container ? container->GetComponentsInChildren<ObjectRespawner>(true).front() : nullptr;
    }
};

TEST_F(CollectiblesSceneTest, ATakenCollectibleIsCountedStoredAndNeverComesBack) {
    EnterCity();
    CollectionPickUpsManager* collections = CollectionPickUpsManager::Instance();
    ASSERT_NE(collections, nullptr);
    ASSERT_TRUE(collections->Initialized());
    EXPECT_EQ(collections->collectionRespauners.size(), 6u);
    for (Types type : CollectionPickUpsManager::kAllTypes) {
        EXPECT_EQ(collections->Total(type), 2) << CollectionPickUpsManager::TypeName(type);
        EXPECT_EQ(collections->Taken(type), 0);
    }
    ObjectRespawner* near = First();
    ASSERT_NE(near, nullptr);
    GameObject* item = near->ControlledObject();
    ASSERT_NE(item, nullptr) << "the one by the start lies in an active sector";
    ASSERT_TRUE(item->ActiveInHierarchy());
    // Taken by a direct call, so the player need not walk there.
    item->GetComponent<CollectionPickup>()->TakePickUp();
    Frames(1, 0.02f);
    EXPECT_EQ(collections->Taken(Types::Velmora), 1);
    EXPECT_EQ(near->ControlledObject(), nullptr);
    // Read from the profile and not from the manager, one frame after the find: saving doesn't
    // wait for the scene to end.
    const auto stored = BaseProfile::ResolveArray<bool>(CollectionPickUpsManager::kStoreKey);
    ASSERT_TRUE(stored.has_value());
    // One flag per respawner, in their order; the first was taken.
    EXPECT_EQ(*stored, (std::vector<bool>{true, false, false, false, false, false}));
    // The feed may still be showing the starter weapon's notice: the line follows it.
    EXPECT_TRUE(FramesUntil(10, 0.05f, [] {
        bool line = false;
        for (engine::Text* m : InGameLogManager::Instance().Shown()) line |= m->GetText().find("You have collected 1 / 2 of Velmora") != std::string::npos;
        return line;
    }));

    // Its sector going and coming back spawns nothing there.
    near->gameObject().SetActive(false);
    // Reactivation is the moment when a respawner could spawn its item again.
    near->gameObject().SetActive(true);
    EXPECT_EQ(near->ControlledObject(), nullptr);

    // Nor does the next visit to the city.
    world().Scenes().LoadScene(content::kMenuScene);
    Frames(1, 0.02f);
    EnterCity();
    // Fetched again, as is First(), because the earlier pointers belong to the scene that was
    // unloaded.
    collections = CollectionPickUpsManager::Instance();
    EXPECT_EQ(collections->Taken(Types::Velmora), 1);
    EXPECT_EQ(First()->ControlledObject(), nullptr);
    EXPECT_TRUE(First()->isTaken);
}

}  // namespace
