/*
 * Checks that GunSFX::Emit puts the effect at a world-space point and turns its forward axis along
 * the shot, although its parent is moved and rotated. One component serves all the cases in turn,
 * so each Emit has to replace the pose left by the one before.
 */
#include "character/GunSFX.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class GunSFXTest : public testing_support::WorldTest {};

TEST_F(GunSFXTest, EmitPlacesTheEffectAtTheMuzzleAimedAlongTheShot) {
    // Under a moved and turned holder (the weapon manager's object): the shot is in world space.
    GameObject* holder = GameObject::Create("WeaponManager");
    holder->transform().SetPosition({5, 0, 5});
    holder->transform().SetRotation(engine::Quaternion::Euler(0, 45, 0));
    auto* sfx = GameObject::Create("GunShotSfx", &holder->transform())->AddComponent<GunSFX>();

    struct Case {
        Vector3 pos, direction;
    } cases[] = {
        {{1, 2, 3}, {1, 0, 0}},
        {{-4, 0.5f, 10}, {0, 0, -2}},  // not normalised
        {{0, 1, 0}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        sfx->Emit(c.pos, c.direction);
        const Vector3 position = sfx->transform().Position();
        const Vector3 forward = sfx->transform().Forward();
        // Forward() is a unit vector, so the direction is normalised before comparing: (0, 0, -2)
        // becomes (0, 0, -1), and (0, 1, 1) becomes about (0, 0.707, 0.707).
        const Vector3 expected = c.direction.Normalized();
        EXPECT_NEAR(c.pos.x, position.x, 1e-4);
        EXPECT_NEAR(c.pos.y, position.y, 1e-4);
        EXPECT_NEAR(c.pos.z, position.z, 1e-4);
        EXPECT_NEAR(expected.x, forward.x, 1e-4) << c.direction.x << ", " << c.direction.y << ", " << c.direction.z;
        EXPECT_NEAR(expected.y, forward.y, 1e-4);
        EXPECT_NEAR(expected.z, forward.z, 1e-4);
    }
}

}  // namespace
