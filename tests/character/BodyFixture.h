#pragma once
#include <functional>

#include "character/AnimationController.h"
#include "character/WaterSensor.h"
#include "content/PlayerTemplate.h"
#include "content/ServicesJoin.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldFixture.h"

namespace body_test {

// Calls Move with `input` in each physics step (after the body's sensor has looked down).
class MoveDriver : public engine::Behaviour {
public:
    engine::Ref<AnimationController> controller;
    AnimationController::Input input;
    std::function<void()> before;
    void FixedUpdate() override {
        if (before) before();
        if (controller) controller->Move(input);
    }
};

// A flat ground (on "Terrain") and helpers to put bodies and boxes on it. Frames are 0.02 s, one
// physics step each.
class BodyTest : public testing_support::WorldTest {
public:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        WorldTest::SetUp();
        content::JoinServices();  // the game's services, as the game scene has them
        Box("Ground", {0, -0.5f, 0}, {200, 1, 200}, "Terrain");
    }

    engine::GameObject* Box(const char* name, engine::Vector3 centre, engine::Vector3 size, const char* layer, const char* tag = nullptr) {
        auto* go = engine::GameObject::Create(name);
        go->SetLayer(engine::LayerMask::NameToLayer(layer));
        if (tag) go->SetTag(tag);
        go->transform().SetPosition(centre);
        go->AddComponent<engine::BoxCollider>(size);
        return go;
    }

    // A humanoid with the animation parts, initialised, driven by a MoveDriver.
    AnimationController* Body(engine::Vector3 at = {0, 0, 0}) {
        auto* root = engine::GameObject::Create("Body");
        root->transform().SetPosition(at);
        content::BuildHumanoid(*root, false);
        content::AddAnimationParts(*root);
        auto* ac = root->GetComponent<AnimationController>();
        ac->Initialization();
        driver = root->AddComponent<MoveDriver>();
        driver->controller = engine::Ref<AnimationController>(ac);
        return ac;
    }

    MoveDriver* driver = nullptr;
};

}  // namespace body_test
