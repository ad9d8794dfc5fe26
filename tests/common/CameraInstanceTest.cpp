/*
 * Checks that the camera root and the components below it are made on demand and then reused. The
 * tests call the static lookups repeatedly in the fixture's world and compare the returned
 * pointers. A count of objects by name backs this up, since equal pointers alone would not reveal
 * a stray duplicate.
 */
#include "common/CameraInstance.h"

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace {

class Probe : public engine::Behaviour {};

class CameraInstanceTest : public testing_support::WorldTest {
protected:
    // Matches by name alone and does not check for a parent, so a GameCamera anywhere among the
    // listed objects counts.
    int RootsNamedGameCamera() {
        int n = 0;
        for (engine::GameObject* go : engine::AllSceneObjects(true))
            if (go->Name() == "GameCamera") ++n;
        return n;
    }
};

TEST_F(CameraInstanceTest, GetCameraRootCreatesTheRootOnceAndKeepsIt) {
    engine::GameObject* first = CameraInstance::GetCameraRoot();
    engine::GameObject* second = CameraInstance::GetCameraRoot();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Name(), "GameCamera");
    EXPECT_EQ(RootsNamedGameCamera(), 1);
}

TEST_F(CameraInstanceTest, GetCameraRootFindsTheSceneRootAndMakesANewOneWhenItIsGone) {
    engine::GameObject* scene = engine::GameObject::Create("GameCamera");
    EXPECT_EQ(CameraInstance::GetCameraRoot(), scene);
    // The object is gone before the next call, so a root remembered from the earlier call must not
    // be returned.
    engine::DestroyImmediate(scene);
    engine::GameObject* made = CameraInstance::GetCameraRoot();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(RootsNamedGameCamera(), 1);
}

TEST_F(CameraInstanceTest, CreateInstanceReusesAnExistingComponentBelowTheRoot) {
    engine::GameObject* root = CameraInstance::GetCameraRoot();
    engine::GameObject* holder = engine::GameObject::Create("Holder", &root->transform());
    Probe* existing = holder->AddComponent<Probe>();
    holder->SetActive(false);  // switched off, still the singleton
    EXPECT_EQ(CameraInstance::CreateInstance<Probe>("Probe"), existing);
    // The holder is still the only child, so no second object was made.
    EXPECT_EQ(root->transform().ChildCount(), 1);
}

TEST_F(CameraInstanceTest, CreateInstanceMakesANamedChildOnce) {
    Probe* made = CameraInstance::CreateInstance<Probe>("ProbeObject");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().Name(), "ProbeObject");
    EXPECT_EQ(made->transform().Parent(), &CameraInstance::GetCameraRoot()->transform());
    EXPECT_EQ(CameraInstance::CreateInstance<Probe>("ProbeObject"), made);
}

}  // namespace
