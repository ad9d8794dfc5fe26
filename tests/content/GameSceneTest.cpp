// The scene chain, the game scene's managers and templates, and a headless run of it.
#include <string>

#include <gtest/gtest.h>

#include "common/CameraInstance.h"
#include "city/FactionsManager.h"
#include "content/CityBuilder.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "content/Templates.h"
#include "controls/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/GameCurrency.h"
#include "framework/LevelManager.h"
#include "framework/Preferences.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PoolManager.h"
#include "missions/GameEventManager.h"
#include "services/Quillora.h"
#include "ui/MenuPanelManager.h"
#include "ui/UIGame.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;

class GameSceneTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterScenes();
    }
    void TearDown() override {
        engine::Resources::ClearOverrides();
        WorldTest::TearDown();
    }
    engine::Scene Active() { return world().Scenes().GetActiveScene(); }
    // "Root/Child": a button under a root object of the scene, clicked as a pointer would.
    static void Click(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        engine::Transform* t = root ? root->transform().Find(path.substr(slash + 1)) : nullptr;
        ASSERT_NE(t, nullptr) << path;
        t->gameObject().GetComponent<engine::Button>()->Click();
    }
    void PressKey(engine::KeyCode key) {
        engine::Input::SetKey(key, true);
        Frames(1);
        engine::Input::SetKey(key, false);
        Frames(1);
    }
};

// Start-up, menu, intro, game by clicks: the menu has made the ad start-up call and shows the
// totals; the zombie button's mode reaches the game; the intro's skip goes on at once.
TEST_F(GameSceneTest, StartupMenuIntroAndGameByClicks) {
    content::SkipFirstStartCheck();  // a later start: the device was checked on the first
    GameCurrency::Instance().SetCurrency(250);
    world().Scenes().LoadScene(content::kStartupScene);
    EXPECT_EQ(Active().Name(), content::kStartupScene);
    Frames(1);
    EXPECT_TRUE(GameObject::Find("LoadingUI")->transform().Find("StartButton")->gameObject().ActiveInHierarchy())
        << "the loading screen waits for its start button";
    Click("LoadingUI/StartButton");
    EXPECT_FALSE(GameObject::Find("LoadingUI")->transform().Find("StartButton")->gameObject().ActiveSelf());
    // The facade's start-up (consent, analytics) releases the held menu within a second, but the
    // begun tips are shown to the end first: 1 s, 2 s for each of the three, 2 s more.
    Seconds(8.8f);
    EXPECT_EQ(Active().Name(), content::kStartupScene);
    Seconds(0.4f);
    ASSERT_EQ(Active().Name(), content::kMenuScene);
    EXPECT_EQ(engine::SceneManager::NameOfBuildIndex(1), content::kMenuScene);
    ASSERT_NE(Quillora::Instance(), nullptr);
    EXPECT_TRUE(Quillora::Instance()->isSDKInitialized());
    EXPECT_EQ(GameObject::Find("MainMenuUI")->transform().Find("Home/TotalCoins")->gameObject().GetComponent<engine::Text>()->GetText(), "250");
    EXPECT_EQ(Preferences::IsZombieMode(), 0);
    Click("MainMenuUI/Home/ZombieMode");
    EXPECT_EQ(Preferences::IsZombieMode(), 1);
    Click("MainMenuUI/Home/PlayButton");
    Frames(2);
    EXPECT_TRUE(GameObject::Find("MainMenuUI")->transform().Find("Loading")->gameObject().ActiveSelf());
    Seconds(1.2f);
    ASSERT_EQ(Active().Name(), content::kCutsceneScene);
    EXPECT_EQ(Active().BuildIndex(), 2);
    EXPECT_TRUE(GameObject::Find("IntroUI")->transform().Find("Cutscene")->gameObject().ActiveSelf());
    // The plain skip, or with a video ready the skip that plays it first.
    engine::Transform* intro = &GameObject::Find("IntroUI")->transform();
    const bool video = intro->Find("SkipCutscenWithAd")->gameObject().ActiveSelf();
    EXPECT_NE(video, intro->Find("SkipCutscene")->gameObject().ActiveSelf()) << "one skip button at a time";
    Click(video ? "IntroUI/SkipCutscenWithAd" : "IntroUI/SkipCutscene");
    Seconds(video ? 5.0f : 0.05f);
    ASSERT_EQ(Active().Name(), content::kGameScene);
    EXPECT_EQ(Active().BuildIndex(), 3);
    EXPECT_NE(GameObject::Find(content::kPlayerTemplate), nullptr);
    EXPECT_EQ(Preferences::IsZombieMode(), 1) << "the mode chosen in the menu lasts into the game";
}

// Left alone, the intro goes on to the game after 35 s; Enter in the menu plays as the button does.
TEST_F(GameSceneTest, EnterPlaysAndTheIntroEndsOnItsOwn) {
    content::SkipFirstStartCheck();
    world().Scenes().LoadScene(content::kMenuScene);
    Frames(2);
    PressKey(engine::KeyCode::Return);
    Seconds(1.2f);
    ASSERT_EQ(Active().Name(), content::kCutsceneScene);
    Seconds(33);
    EXPECT_EQ(Active().Name(), content::kCutsceneScene);
    Seconds(2.5f);
    EXPECT_EQ(Active().Name(), content::kGameScene);
}

// A start that skips the menu goes on to the game, which then makes the ad start-up call.
TEST_F(GameSceneTest, AStartThatSkipsTheMenuGoesToTheGame) {
    content::SkipFirstStartCheck();
    content::SkipMenu();
    world().Scenes().LoadScene(content::kStartupScene);
    Seconds(1);
    ASSERT_EQ(Active().Name(), content::kGameScene);
    EXPECT_TRUE(Quillora::Instance()->isSDKInitialized());
}

TEST_F(GameSceneTest, EveryManagerIsRegisteredAndKeptOnesAreNotDuplicated) {
    world().Scenes().LoadScene(content::kGameScene);
    EXPECT_TRUE(PoolManager::HasInstance());
    EXPECT_EQ(&GameEventManager::Instance().gameObject(), GameObject::Find("GameEventManager"));
    EXPECT_NE(&FactionsManager::Instance(), nullptr);
    EXPECT_NE(LevelManager::Instance(), nullptr);
    EXPECT_NE(PlayerInteractionsManager::Instance(), nullptr);
    EXPECT_NE(MenuPanelManager::Instance(), nullptr);
    EXPECT_NE(UIGame::Instance(), nullptr);
    EXPECT_NE(InputManager::Instance(), nullptr);
    ASSERT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(engine::Camera::Main()->transform().Parent(), &CameraInstance::GetCameraRoot()->transform());
    PlayerInfoManager* counters = PlayerInfoManager::Instance();
    Quillora* facade = Quillora::Instance();
    ASSERT_NE(counters, nullptr);
    ASSERT_NE(facade, nullptr);

    world().Scenes().LoadScene(content::kGameScene);  // again: the kept-alive managers stay single
    EXPECT_EQ(PlayerInfoManager::Instance(), counters);
    EXPECT_EQ(Quillora::Instance(), facade);
    EXPECT_EQ(engine::FindObjectsOfType<PlayerInfoManager>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Quillora>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<PoolManager>().size(), 1u);
}

TEST_F(GameSceneTest, PlayerTemplateHasEveryBoneTheBodyLooksUp) {
    content::RegisterTemplates();
    GameObject* player = engine::Templates::Get(content::kPlayerTemplate);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->CompareTag("Player"));
    EXPECT_EQ(player->Layer(), engine::LayerMask::NameToLayer("Character"));
    EXPECT_NE(player->GetComponent<engine::Rigidbody>(), nullptr);
    // Looked up by the body, the ragdoll's source bones, the rig tools and the climbing probes.
    const char* wanted[] = {"metarig", "metarig/hips", "metarig/hips/spine/chest/neck/head", "metarig/hips/spine/chest",
                            "metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R",
                            "metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L",
                            "metarig/hips/spine/chest/shoulder.L/upper_arm.L", "metarig/hips/spine/chest/shoulder.R/upper_arm.R",
                            "metarig/hips/thigh.L/shin.L", "metarig/hips/thigh.R/shin.R", "metarig/hips/thigh.L/shin.L/foot.L/toe.L",
                            "metarig/hips/thigh.R/shin.R/foot.R/toe.R",
                            "metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R/WeaponsPlaceholder",
                            "metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R/HookPlaceholder",
                            "metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L/LeftWeaponsPlaceholder",
                            "ClimbingSensors/TopPoint", "ClimbingSensors/BottomPoint"};
    for (const char* path : wanted) EXPECT_NE(player->transform().Find(path), nullptr) << path;
    for (const std::string& path : content::HumanoidBonePaths()) EXPECT_NE(player->transform().Find(path), nullptr) << path;
    // The hands hang at the body's sides, the head on top.
    EXPECT_LT(player->transform().Find("metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L")->Position().x, 0);
    EXPECT_GT(player->transform().Find("metarig/hips/spine/chest/neck/head")->Position().y, 1.6f);
}

TEST_F(GameSceneTest, BrokenTemplateIsLoggedAndSpawnGoesOn) {
    content::RegisterGuardedTemplate("Test/Broken", [](GameObject&) { throw std::runtime_error("no wheels"); });
    EXPECT_EQ(content::Spawn("Test/Broken", engine::Vector3::Zero()), nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Template 'Test/Broken' could not be built: no wheels"));
    EXPECT_EQ(content::Spawn("Test/NeverRegistered", engine::Vector3::Zero()), nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Test/NeverRegistered"));
}

TEST_F(GameSceneTest, BrokenCityFileStillGivesAPlayableScene) {
    engine::Resources::SetOverride(content::kDefaultCityPath, "{ \"seed\": ");
    world().Scenes().LoadScene(content::kGameScene);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
    EXPECT_NE(GameObject::Find(content::kStartPoint), nullptr);
    EXPECT_NE(GameObject::Find(content::kPlayerTemplate), nullptr);
}

TEST_F(GameSceneTest, TenSecondsHeadlessWithoutErrorsAndThePlayerStands) {
    content::SkipFirstStartCheck();
    content::SkipMenu();
    world().Scenes().LoadScene(content::kStartupScene);
    Seconds(10);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Exception), 0);
    GameObject* player = GameObject::Find(content::kPlayerTemplate);
    ASSERT_NE(player, nullptr);
    // On the sidewalk slab (top 0.15), not fallen through the ground.
    EXPECT_NEAR(player->transform().Position().y, 0.15f, 0.05f);
    // The city's colliders of one kind and size (kerbs, blocks, props) share their Bullet shapes.
    const auto& physics = engine::PhysicsWorld::Current().Internal();
    EXPECT_LT(physics.shapes.Held() * 4, physics.colliders.size() * 3);
}

}  // namespace
