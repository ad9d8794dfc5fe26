// The player in the game scene, headless: from the start point to a wall, a jump, a fall from a
// roof, drowning in the harbour and the respawn at the nearest port.
#include <cmath>

#include <gtest/gtest.h>

#include "character/AnimationController.h"
#include "character/DontGoThroughThings.h"
#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "character/PlayerManager.h"
#include "character/WaterSensor.h"
#include "content/CityBuilder.h"
#include "content/GameScene.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "framework/PlayerInfoManager.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;
using engine::Vector3;
using engine::VirtualInput;

class PlayerScenarioTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(1, kStep);
        player = PlayerManager::Instance()->Player.Get();
    }
    void TearDown() override {
        VirtualInput::SetAxis("Vertical", 0);
        VirtualInput::SetAxis("Horizontal", 0);
        engine::Resources::ClearOverrides();
        WorldTest::TearDown();
    }
    Vector3 At() const { return player->transform().Position(); }
    void Teleport(const Vector3& p) {
        player->transform().SetPosition(p);
        player->rigidbody->SetVelocity(Vector3::Zero());
        player->dontGoThroughThings->SetPrevPostion(p);
    }
    // Steps until the condition holds or the time is up; true when it held.
    template <class F>
    bool Until(float seconds, F condition) {
        for (float t = 0; t < seconds; t += kStep) {
            if (condition()) return true;
            Frames(1, kStep);
        }
        return condition();
    }

    static constexpr float kStep = 0.02f;
    Player* player = nullptr;
};

TEST_F(PlayerScenarioTest, WalkJumpFallDrownAndRespawnAtAPort) {
    ASSERT_NE(player, nullptr);
    const Vector3 start = GameObject::Find(content::kStartPoint)->transform().Position();
    EXPECT_NEAR(At().x, start.x, 0.01f);
    EXPECT_NEAR(At().z, start.z, 0.01f);
    Frames(25, kStep);

    // Forward (the camera looks along +z): along the sidewalk.
    VirtualInput::SetAxis("Vertical", 1);
    Frames(100, kStep);
    VirtualInput::SetAxis("Vertical", 0);
    EXPECT_GT(At().z - start.z, 5.0f);
    EXPECT_NEAR(At().x, start.x, 0.1f);

    // Into the wall of the building beside the sidewalk: from 3 in front of its south face, forward.
    engine::RaycastHit side;
    ASSERT_TRUE(engine::Physics::Raycast(At() + Vector3(0, 1, 0), Vector3(1, 0, 0), side, 20));
    GameObject* building = side.gameObject();
    const auto box = building->GetComponent<engine::BoxCollider>()->GetBounds();
    Teleport(Vector3(box.center.x, At().y, box.Min().z - 3));
    Frames(10, kStep);
    VirtualInput::SetAxis("Vertical", 1);
    Frames(150, kStep);
    const float pressed = At().z;
    Frames(25, kStep);
    VirtualInput::SetAxis("Vertical", 0);
    EXPECT_NEAR(pressed, box.Min().z - 0.3f, 0.1f);  // the capsule's radius from the face
    EXPECT_NEAR(At().z, pressed, 0.02f);             // held there, not through
    Frames(25, kStep);

    // A jump: up and back down, for its stamina.
    const float ground = At().y;
    const float stamina = player->stats->stamina.Current;
    VirtualInput::SetButtonDown("Jump");
    Frames(2, kStep);
    VirtualInput::SetButtonUp("Jump");
    EXPECT_NEAR(player->stats->stamina.Current, stamina - player->StaminaPerJump, 0.01f);
    float top = ground;
    for (int i = 0; i < 180; ++i) {  // 9 up: about 1.8 s in the air
        Frames(1, kStep);
        top = std::max(top, At().y);
    }
    const float power = player->Controller()->jumpPower;
    EXPECT_NEAR(top - ground, power * power / (2 * 9.81f), 0.5f);
    EXPECT_NEAR(At().y, ground, 0.05f);
    EXPECT_EQ(player->Health.Current, player->Health.Max);  // a jump's landing hurts nobody

    // Off a roof 10 to 20 high: the fall damage of the landing speed.
    engine::Bounds roof;
    bool found = false;
    for (auto* c : engine::FindObjectsOfType<engine::BoxCollider>()) {
        const auto b = c->GetBounds();
        const float h = b.Max().y - ground;
        if (c->gameObject().Name().rfind("Building_", 0) == 0 && h > 10 && h < 20) {
            roof = b;
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found);
    const float drop = roof.Max().y - ground;
    Teleport(Vector3(roof.Max().x + 0.4f, roof.Max().y + 0.05f, roof.center.z));  // just past the edge
    ASSERT_TRUE(Until(5, [&] { return player->GetCurrentRagdoll() != nullptr; }));  // the landing knocks him down
    const float speed = std::sqrt(2 * 9.81f * drop);
    const float worst = (speed - 10) * (speed - 10) * player->rigidbody->Mass() / 75;
    const float taken = player->Health.Max - player->Health.Current;
    // The landing reads a speed sampled up to five steps before the ground is seen (0.3 above
    // it, itself a step or two before the contact): a little less.
    const float slower = speed - 8 * kStep * 9.81f;
    EXPECT_LE(taken, worst * 1.02f);
    EXPECT_GE(taken, (slower - 10) * (slower - 10) * player->rigidbody->Mass() / 75 * 0.98f);
    EXPECT_EQ(player->LastDamageType, DamageType::Collision);
    ASSERT_TRUE(Until(15, [&] { return player->GetCurrentRagdoll() == nullptr; }));  // and he gets up
    EXPECT_TRUE(player->gameObject().ActiveSelf());

    // Into the harbour with no stamina left: drowning, then the nearest port.
    PlayerInfoManager::SetMoney(1000);
    player->Health.Setup();
    player->stats->stamina.Set(0.2f);
    Teleport(Vector3(10, -3.9f, -470));  // at the bottom, deeper than the swimming offset
    ASSERT_TRUE(Until(2, [&] { return player->IsSwiming; }));
    ASSERT_TRUE(Until(15, [&] { return player->IsDead() || player->LastDamageType == DamageType::Water; }));
    PlayerDieManager* die = PlayerDieManager::Instance();
    ASSERT_NE(die, nullptr);
    ASSERT_TRUE(Until(15, [&] { return die->SequenceRunning(); }));
    EXPECT_EQ(player->LastDamageType, DamageType::Water);
    ASSERT_TRUE(Until(10, [&] { return !die->SequenceRunning(); }));
    const Vector3 port = GameObject::Find(content::kPortsObject)->transform().GetChild(1)->Position();  // (0, 0.2, -437)
    EXPECT_NEAR(Vector3::Distance(At(), port), 0, 0.6f);
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_EQ(PlayerInfoManager::Money(), 500);  // no rewarded video in this build: the hospital price

    for (const auto& e : engine::Log::Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.text;
}

}  // namespace
