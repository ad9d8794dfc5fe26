// The on-foot camera in the game scene as a player meets it: standing, walking backwards after a
// look around, with the back to a wall, and with a small house between it and the player.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "camera/CameraCollision.h"
#include "camera/CameraConfigs.h"
#include "camera/CameraManager.h"
#include "camera/ThirdPersonCameraMode.h"
#include "camera/TransparencyManager.h"
#include "character/DontGoThroughThings.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "tests/content/GameSceneFixture.h"

namespace {
using engine::Vector3;
using engine::VirtualInput;
constexpr float kDeg = 57.29578f;

class CameraScenarioTest : public testing_support::GameSceneScenario {
protected:
    void SetUp() override {
        GameSceneScenario::SetUp();
        player = PlayerManager::Instance()->Player.Get();
        cam = CameraManager::Instance()->UnityCamera.Get();
        mode = dynamic_cast<ThirdPersonCameraMode*>(CameraManager::Instance()->GetCurrentCameraMode());
        ASSERT_NE(player, nullptr);
        ASSERT_NE(cam, nullptr);
        ASSERT_NE(mode, nullptr);
        config = mode->gameObject().GetComponent<ThirdPersonConfig>();
        ASSERT_NE(config, nullptr);
    }
    void TearDown() override {
        for (const char* axis : {"Vertical", "Horizontal", "Horizontal_R", "Vertical_R"}) VirtualInput::SetAxis(axis, 0);
        GameSceneScenario::TearDown();
    }
    Vector3 Feet() const { return player->transform().Position(); }
    Vector3 CamAt() const { return cam->transform().Position(); }
    static Vector3 Flat(Vector3 v) {
        v.y = 0;
        return v.Normalized();
    }
    static float YawDeg(const Vector3& v) { return std::atan2(v.x, v.z) * kDeg; }
    // The building nearest to the player whose camera class is solid (or see-through).
    engine::BoxCollider* NearestBuilding(bool seeThrough) const {
        engine::BoxCollider* best = nullptr;
        float bestDistance = 1e9f;
        for (auto* c : engine::FindObjectsOfType<engine::BoxCollider>()) {
            if (c->gameObject().Name().rfind("Building_", 0) != 0) continue;
            if ((c->gameObject().GetComponent<TransparentCollision>() != nullptr) != seeThrough) continue;
            const float d = (c->GetBounds().center - Feet()).Magnitude();
            if (d < bestDistance) bestDistance = d, best = c;
        }
        return best;
    }
    // Stands the player `gap` units in front of the building's south face, facing away from it:
    // the camera behind him is toward the building.
    void BackTo(const engine::Bounds& wall, float gap) {
        const Vector3 at(wall.center.x, Feet().y, wall.Min().z - gap);
        player->transform().SetPosition(at);
        player->transform().SetForward(Vector3(0, 0, -1));
        player->rigidbody->SetVelocity(Vector3::Zero());
        player->dontGoThroughThings->SetPrevPostion(at);
    }
    // A look around as a mouse gives it: a few frames of small turns, then rest.
    void LookAround(float x, float y) {
        for (int i = 0; i < 10; ++i) {
            VirtualInput::SetAxis("Horizontal_R", x);
            VirtualInput::SetAxis("Vertical_R", y);
            Frames(1);
        }
        VirtualInput::SetAxis("Horizontal_R", 0);
        VirtualInput::SetAxis("Vertical_R", 0);
    }

    Player* player = nullptr;
    engine::Camera* cam = nullptr;
    ThirdPersonCameraMode* mode = nullptr;
    ThirdPersonConfig* config = nullptr;
};

// Left alone for a minute the camera stands behind and above the player at the configured
// distance, looks down at him, and the whole body is in the picture.
TEST_F(CameraScenarioTest, StandingAMinuteTheCameraIsBehindAndAboveThePlayer) {
    Seconds(60);
    const float distance = config->GetFloat("Distance");
    const Vector3 offset = config->GetVector3("TargetOffset");
    const float pitchDown = -cam->transform().Forward().y;
    const Vector3 toPlayer = Feet() - CamAt();

    EXPECT_GT(Vector3::Dot(Flat(toPlayer), Flat(player->transform().Forward())), 0.95f) << "behind the player";
    EXPECT_GT(CamAt().y - Feet().y, player->Controller()->capsule->Height()) << "above the head";
    EXPECT_LT(CamAt().y - Feet().y, offset.y + distance);
    EXPECT_NEAR((CamAt() - (Feet() + offset)).Magnitude(), distance, 0.05f);
    EXPECT_NEAR(mode->CurrentDistance(), distance, 0.05f);
    EXPECT_GE(distance, config->GetFloatMin("Distance"));
    EXPECT_LE(distance, config->GetFloatMax("Distance"));
    const float pitch = std::asin(pitchDown) * kDeg;
    EXPECT_NEAR(pitch, config->GetFloat("DefaultYRotation"), 1.0f);
    EXPECT_GT(pitch, 5.0f) << "looks down at the player";
    EXPECT_LT(pitch, 45.0f);
    // Feet and head on screen, in the lower-middle of the picture rather than at an edge.
    for (float h : {0.0f, player->Controller()->capsule->Height()}) {
        const Vector3 v = cam->WorldToViewportPoint(Feet() + Vector3(0, h, 0));
        EXPECT_GT(v.z, 0.0f);
        // The screen centre looks past his right shoulder, so the crosshair is not on his back.
        const Vector3 beside = cam->WorldToViewportPoint(Feet() + Vector3(0, h, 0) + cam->transform().Right() * offset.x);
        EXPECT_NEAR(beside.x, 0.5f, 0.05f);
        EXPECT_LT(v.x, 0.47f) << "left of the centre, height " << h;
        EXPECT_GT(v.x, 0.25f) << "height " << h;
        EXPECT_GT(v.y, 0.1f) << "height " << h;
        EXPECT_LT(v.y, 0.9f) << "height " << h;
    }
}

// Held back, the player walks toward the camera, away from where it looks, on a straight line,
// and the view stays where it was, also after a look around has armed the swing back.
TEST_F(CameraScenarioTest, HeldBackThePlayerWalksTowardTheCameraWhichDoesNotSwingRound) {
    struct Case {
        const char* name;
        bool lookFirst;
    };
    for (const Case& c : {Case{"untouched view", false}, Case{"after a look around", true}}) {
        SCOPED_TRACE(c.name);
        Seconds(2);
        if (c.lookFirst) LookAround(0.004f, 0.0f);
        const Vector3 look = Flat(cam->transform().Forward());
        const float yaw = YawDeg(look);
        const Vector3 from = Feet();
        VirtualInput::SetAxis("Vertical", -1);
        float worst = 0;
        for (int i = 0; i < 4 * 60; ++i) {
            Frames(1);
            worst = std::max(worst, std::fabs(engine::Mathf::DeltaAngle(yaw, YawDeg(cam->transform().Forward()))));
        }
        VirtualInput::SetAxis("Vertical", 0);
        Seconds(2);
        worst = std::max(worst, std::fabs(engine::Mathf::DeltaAngle(yaw, YawDeg(cam->transform().Forward()))));
        Vector3 walked = Feet() - from;
        walked.y = 0;
        EXPECT_GT(walked.Magnitude(), 5.0f);
        EXPECT_LT(Vector3::Dot(walked.Normalized(), look), -0.97f) << "straight back, against the view";
        EXPECT_LT(worst, 10.0f) << "the view turned by up to " << worst << " degrees";
    }
}

// With the back to a wall the camera stays between the player and the wall, never inside it, and
// once the look input rests it settles at one height instead of hopping between heights.
TEST_F(CameraScenarioTest, NearAWallTheCameraStaysOutOfItAndSettles) {
    engine::BoxCollider* building = NearestBuilding(false);
    ASSERT_NE(building, nullptr);
    const engine::Bounds wall = building->GetBounds();
    // One unit in front of the building's south face, facing away from it (the mode puts the
    // camera behind the body for its first second, so toward the wall).
    BackTo(wall, 1.0f);

    auto inside = [&] { return wall.Contains(CamAt()); };
    Frames(30);  // the followed point is smoothed over the last steps: a teleport takes a few
    int framesInside = 0;
    for (int i = 0; i < 3 * 60; ++i) {
        Frames(1);
        framesInside += inside();
    }
    EXPECT_EQ(framesInside, 0) << "pressed against the wall";
    EXPECT_LT(CamAt().z, wall.Min().z);
    EXPECT_GT(CamAt().y - Feet().y, 1.0f) << "over the shoulders, not at the feet";

    struct Look {
        const char* name;
        float x, y;
    };
    for (const Look& l : {Look{"along the wall", 0.01f, 0.0f}, Look{"up", 0.0f, 0.01f}, Look{"down", 0.0f, -0.01f}}) {
        SCOPED_TRACE(l.name);
        LookAround(l.x, l.y);
        float prev = CamAt().y, biggest = 0;
        for (int i = 0; i < 4 * 60; ++i) {
            Frames(1);
            framesInside += inside();
            biggest = std::max(biggest, std::fabs(CamAt().y - prev));
            prev = CamAt().y;
        }
        EXPECT_EQ(framesInside, 0);
        EXPECT_LT(biggest, 0.25f) << "a hop between heights in one frame";
        const float settled = CamAt().y;
        float drift = 0;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            drift = std::max(drift, std::fabs(CamAt().y - settled));
        }
        EXPECT_LT(drift, 0.02f) << "still moving up and down a second later";
    }
}

// A small house between the camera and the player fades while it is in the way, without pulling
// the camera in front of it, and comes back to its own colour once the player walks off.
TEST_F(CameraScenarioTest, ASmallHouseInTheWayFadesAndComesBack) {
    engine::BoxCollider* house = NearestBuilding(true);
    ASSERT_NE(house, nullptr) << "the city has see-through houses";
    const std::shared_ptr<engine::Material> material = TransparencyManager::SharedMaterialOf(house->gameObject());
    ASSERT_NE(material, nullptr);
    const engine::Color before = material->GetColor();
    // Its material is its own: the other boxes of its colour stay as they are.
    engine::BoxCollider* other = NearestBuilding(false);
    ASSERT_NE(other, nullptr);
    const std::shared_ptr<engine::Material> otherMaterial = TransparencyManager::SharedMaterialOf(other->gameObject());
    ASSERT_NE(otherMaterial, material);

    const engine::Bounds wall = house->GetBounds();
    BackTo(wall, 1.5f);
    Frames(90);
    EXPECT_GT(CamAt().z, wall.Min().z) << "the camera keeps its distance, past the house's face";
    EXPECT_NEAR(material->GetColor().a, 0.5f, 0.05f) << "faded while in the way";
    EXPECT_FLOAT_EQ(material->GetColor().r, before.r);
    EXPECT_FLOAT_EQ(otherMaterial->GetColor().a, 1.0f);

    // Off into the street, with the house in front of him: it is no longer between.
    const Vector3 street(wall.center.x, Feet().y, wall.Min().z - 12.0f);
    player->transform().SetPosition(street);
    player->transform().SetForward(Vector3(0, 0, 1));
    player->rigidbody->SetVelocity(Vector3::Zero());
    player->dontGoThroughThings->SetPrevPostion(street);
    Frames(120);
    EXPECT_FLOAT_EQ(material->GetColor().a, before.a) << "back to its own alpha";
    EXPECT_FALSE(TransparencyManager::Instance()->IsTracked(house->gameObject()));
}

}  // namespace
