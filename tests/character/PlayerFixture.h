/*
 * Prepares one playable body and the managers around it, so that a test can write inputs, step
 * frames and read the results. SetUp clears the process state, creates the managers and then the
 * body, and only then adds PlayerManager, which takes up that body and provides the player
 * pointer. The die manager comes last, with its two respawn points. A derived fixture calls this
 * SetUp before it uses the pointers.
 */
#pragma once
#include <vector>

#include "common/CameraInstance.h"
#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "character/PlayerManager.h"
#include "controls/InputManager.h"
#include "engine/core/Resources.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PoolManager.h"
#include "services/Quillora.h"
#include "tests/character/BodyFixture.h"
#include "tests/support/ProcessState.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace player_test {

// A flat ground with the managers the player meets, and one player body set up by its manager.
// Inputs are written straight into the input manager's records (no preset refills them).
class PlayerTest : public body_test::BodyTest {
public:
    void SetUp() override {
        // Comes first, so that state left by an earlier test does not reach the objects created
        // below.
        testing_support::ResetProcessState();
        BodyTest::SetUp();
        managers = engine::GameObject::Create("Managers");
        managers->AddComponent<PoolManager>();
        interactions = managers->AddComponent<PlayerInteractionsManager>();
        info = managers->AddComponent<PlayerInfoManager>();
        facade = managers->AddComponent<Quillora>();
        input = CameraInstance::CreateInstance<InputManager>("InputManager");
        auto* root = engine::GameObject::Create("Player");
        root->transform().SetPosition(start);
        // The ragdoll templates are looked up by name further down, so they must be registered
        // before that.
        content::RegisterTemplates();
        BuildBody(*root);
        auto* body = root->GetComponent<Player>();
        body->Ragdoll = engine::Ref<engine::GameObject>(engine::Templates::Get(content::kPlayerRagdollTemplate));
        body->RagdollWakeUper = engine::Ref<engine::GameObject>(engine::Templates::Get(content::kRagdollWakeUperTemplate));
        manager = managers->AddComponent<PlayerManager>();
        // Taken from the manager and not from root, so the tests look at the body the manager
        // really holds.
        player = manager->Player.Get();
        ac = player->Controller();
        auto* dieObject = engine::GameObject::Create("PlayerDieManager");
        die = dieObject->AddComponent<PlayerDieManager>();
        // The two points lie on opposite sides of the origin, so the sign of x tells which one was
        // used.
        die->HospitalRessurectPoint = Point("Hospital", {50, 0, 0});
        die->PoliceRessurectPoint = Point("Police", {-50, 0, 0});
    }

    // The body under test; a fixture for another playable body builds that one.
    virtual void BuildBody(engine::GameObject& root) {
        content::BuildHumanoid(root, true);
        content::AddPlayerParts(root);
    }

    engine::Ref<engine::Transform> Point(const char* name, engine::Vector3 at) {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(at);
        return engine::Ref<engine::Transform>(&go->transform());
    }

    // The record stays valid over later frames until Release is called. T comes from the argument,
    // as in bool for Sprint and Vector2 for Move.
    template <class T>
    void Set(InputType type, T value) {
        controls::Input& record = input->GetInput(type);
        record.Valid = true;
        record.Value = value;
    }
    void Release(InputType type) { input->GetInput(type).Valid = false; }

    // Read inside SetUp, so a derived fixture has to change it before calling that.
    engine::Vector3 start{0, 0, 0};
    engine::GameObject* managers = nullptr;
    PlayerInteractionsManager* interactions = nullptr;
    PlayerInfoManager* info = nullptr;
    Quillora* facade = nullptr;
    InputManager* input = nullptr;
    PlayerManager* manager = nullptr;
    Player* player = nullptr;
    AnimationController* ac = nullptr;
    PlayerDieManager* die = nullptr;
};

}  // namespace player_test
