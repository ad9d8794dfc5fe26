/*
 * Checks what Instance() returns for three camera managers when none, one or two exist, or when
 * the one in the scene is switched off or destroyed. The rules differ: the newest CameraManager
 * wins and an older one takes over again, TransparencyManager is made on demand and the first one
 * stays, and CameraCollision is found but not made, so it can read as null.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "camera/CameraCollision.h"
#include "common/CameraInstance.h"
#include "camera/CameraManager.h"
#include "camera/TransparencyManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/support/WorldFixture.h"

namespace {

// What callers of the camera managers' Instance() rely on while none, one or two are registered.
class CameraManagersInstanceTest : public testing_support::WorldTest {
protected:
    // An object that is switched off before the component comes, so its Awake has not run.
    template <class T>
    T* SwitchedOff(const char* name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->SetActive(false);
        // CameraCollision gets its CollisionConfig on the same object first; other types get no
        // extra component.
        if constexpr (std::is_same_v<T, CameraCollision>) go->AddComponent<CollisionConfig>();
        return go->AddComponent<T>();
    }
    CameraManager* Manager(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::Camera>();
        return go->AddComponent<CameraManager>();
    }
};

TEST_F(CameraManagersInstanceTest, TheCameraManagerIsTheLastMadeAndElseTheOneLeftInTheScene) {
    EXPECT_EQ(CameraManager::Instance(), nullptr);
    CameraManager* first = Manager("First");
    EXPECT_EQ(CameraManager::Instance(), first);
    CameraManager* second = Manager("Second");
    EXPECT_EQ(CameraManager::Instance(), second);
    // Destroyed at once, not at the end of a frame, so the next lookup already has to fall back to
    // the first manager.
    engine::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(CameraManager::Instance(), first);
    EXPECT_TRUE(CameraManager::IsInitialized());
}

TEST_F(CameraManagersInstanceTest, TheSeeThroughManagerIsNeverMissingAndNeverDuplicated) {
    TransparencyManager* made = TransparencyManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().Name(), "TransparencyManager");
    EXPECT_EQ(made->transform().Parent(), &CameraInstance::GetCameraRoot()->transform());
    EXPECT_EQ(TransparencyManager::Instance(), made);
    // A later one stays unregistered.
    engine::GameObject::Create("Later")->AddComponent<TransparencyManager>();
    EXPECT_EQ(TransparencyManager::Instance(), made);
}

TEST_F(CameraManagersInstanceTest, SwitchedOffManagersAreTakenInsteadOfMadeAgain) {
    auto* seeThrough = SwitchedOff<TransparencyManager>("Off", &CameraInstance::GetCameraRoot()->transform());
    auto* collision = SwitchedOff<CameraCollision>("Collision");
    // These checks must come before the Instance() calls. IsInitialized only reports, while
    // Instance() finds the switched-off component and registers it, which turns the answer to
    // true.
    EXPECT_FALSE(TransparencyManager::IsInitialized());
    EXPECT_FALSE(CameraCollision::IsInitialized());
    EXPECT_EQ(TransparencyManager::Instance(), seeThrough);
    EXPECT_EQ(CameraCollision::Instance(), collision);
    EXPECT_TRUE(TransparencyManager::IsInitialized());
    EXPECT_TRUE(CameraCollision::IsInitialized());
}

TEST_F(CameraManagersInstanceTest, NoCameraCollisionReadsAsNullAndADestroyedOneAsMissing) {
    EXPECT_EQ(CameraCollision::Instance(), nullptr);
    engine::GameObject* go = engine::GameObject::Create("Collision");
    go->AddComponent<CollisionConfig>();
    auto* collision = go->AddComponent<CameraCollision>();
    EXPECT_EQ(CameraCollision::Instance(), collision);
    // Takes the component with it, so the local pointer must not be used afterwards. Instance()
    // has to give null here, not the old address.
    engine::DestroyImmediate(go);
    EXPECT_EQ(CameraCollision::Instance(), nullptr);
}

}  // namespace
