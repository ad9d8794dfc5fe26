/*
 * Places walls around a look-at point at the origin, asks the rig's collision component how far
 * the camera may go, and checks the results left in share and allowed. Settings go into the
 * collision config and ease in, so a test sets them before it queries. The second fixture derives
 * from the first and repeats the query frame by frame: see-through walls then fade the material
 * they share, and the transparency manager gives its alpha back once they are out of the way.
 */
#include <memory>

#include "camera/TransparencyManager.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/camera/RigTestSupport.h"

using camera_test::RigTest;
using engine::Vector3;
using Class = ViewCollision::CollisionClass;

namespace {

class CameraCollisionTest : public RigTest {
protected:
    CollisionConfig& Config() { return *rig.collision->Config(); }
    // A setter eases in over the first 0.25 s after the load: step past it.
    void Set(const char* key, float value) { Config().SetFloat("Default", key, value); Seconds(0.3f); }
    void Algorithm(const char* name) { Config().SetSelection("Default", "CollisionAlgorithm", std::string_view(name)); }
    // The look-at point at the origin, the head straight above (never blocked), looking along +z.
    void Process(float distance) {
        // Looking along +z puts the camera on the -z side, so a wall blocks it only at negative z:
        // with a distance of 5 the path runs from the origin to z = -5.
        rig.collision->ProcessCollision({0, 0, 0}, {0, 0.01f, 0}, {0, 0, 1}, distance, share, allowed);
    }
    float share = 0, allowed = 0;
};

struct ClassCase {
    const char* name;
    bool trigger;
    const char* tag;
    bool ignoreMarker;
    // Used only when ignoreMarker is set. An empty list means the marker applies in every mode;
    // otherwise the current mode has to be in it, and the rig here is on foot.
    std::vector<Modes2::Type> ignoreModes;
    bool transparentMarker;
    Class expected;
};

TEST_F(CameraCollisionTest, CollidersAreClassedByTriggerMarkersAndTags) {
    // The trigger row turns on every marker at once and still expects Trigger, which puts that
    // check ahead of the others.
    const ClassCase cases[] = {
        {"plain", false, "Untagged", false, {}, false, Class::Collision},
        {"trigger wins over everything", true, "Player", true, {}, true, Class::Trigger},
        {"ignored in every mode", false, "Untagged", true, {}, false, Class::Ignore},
        {"ignored while driving only", false, "Untagged", true, {Modes2::Type::ThirdPersonVehicle}, false, Class::Collision},
        {"ignored on foot", false, "Untagged", true, {Modes2::Type::ThirdPerson}, false, Class::Ignore},
        {"ignore tag", false, "Player", false, {}, false, Class::Ignore},
        {"see-through marker", false, "Untagged", false, {}, true, Class::IgnoreTransparent},
        {"see-through tag", false, "CameraTransparent", false, {}, false, Class::IgnoreTransparent},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = Wall({0, 0, 50}, Vector3::One(), c.name);
        go->SetTag(c.tag);
        auto* collider = go->GetComponent<engine::BoxCollider>();
        collider->SetIsTrigger(c.trigger);
        if (c.ignoreMarker) go->AddComponent<IgnoreCollision>()->NeededCameraMods = c.ignoreModes;
        if (c.transparentMarker) go->AddComponent<TransparentCollision>();
        EXPECT_EQ(rig.collision->GetCollisionClass(*collider), c.expected);
        engine::DestroyImmediate(go);
    }
}

TEST_F(CameraCollisionTest, TheFreeShareOfTheHeadLineStopsAtTheFirstWall) {
    Set("TargetSphereRadius", 0.1f);
    Wall({0, 0, 0.35f}, {2, 2, 0.1f});  // face 0.3 from the head
    const float s = rig.collision->Config() ? TargetCollision(Config()).CalculateTarget({0, 0, 0}, {0, 0, 0.8f}) : 0;
    // The sphere's centre stops one radius short of the face: (0.3 - 0.1) / 0.8 = 0.25.
    EXPECT_NEAR(s, 0.25f, 1e-3f);
}

TEST_F(CameraCollisionTest, TheHeadLineLooksOnlyRadiusPlusOneUnitsAhead) {
    Set("TargetSphereRadius", 0.1f);
    Wall({0, 0, 1.5f}, {2, 2, 0.1f});  // 1.45 away: beyond 1.1
    // The wall does cross this 3-unit line, at 1.45 / 3 or about 0.48 of it, but the probe ends at
    // 1.1, so the whole line counts as free.
    EXPECT_FLOAT_EQ(TargetCollision(Config()).CalculateTarget({0, 0, 0}, {0, 0, 3}), 1.0f);
}

struct StrategyCase {
    const char* algorithm;
    float minDistance;
    // A negative value is no distance: it sends the row to the range check in the loop.
    float expected;
};

TEST_F(CameraCollisionTest, EachStrategyStopsTheCameraInFrontOfAWallBehindTheTarget) {
    // Wall face 3 units behind the look-at point; "RaycastTolerance" 0.2, "SphereCastTolerance" 0.2.
    Set("RaycastTolerance", 0.2f);
    Set("SphereCastTolerance", 0.2f);
    // Centre -3.5 with a depth of 1 puts the near face at z = -3. Less the 0.2 tolerance that
    // leaves 2.8, and a minimum distance of 3 lifts it back to 3.
    Wall({0, 0, -3.5f}, {20, 20, 1});
    const StrategyCase cases[] = {
        {"Simple", 0.5f, 2.8f},
        {"Simple", 3.0f, 3.0f},
        {"Spherical", 0.5f, 2.8f},  // the sphere starts 0.1 in front and its centre stops 0.1 short
        {"Volumetric", 0.5f, -1.0f},       // checked below: shorter than the simple answer by 0.5
    };
    for (const StrategyCase& c : cases) {
        SCOPED_TRACE(std::string(c.algorithm) + " min " + std::to_string(c.minDistance));
        Algorithm(c.algorithm);
        // Set also runs 0.3 s of frames, so the new minimum has fully eased in before the query.
        Set("MinDistance", c.minDistance);
        Process(5);
        if (c.expected >= 0) {
            EXPECT_NEAR(allowed, c.expected, 0.02f);
        } else {
            EXPECT_LT(allowed, 2.45f);  // slanted rays, and a margin 0.5 wider
            EXPECT_GT(allowed, 2.0f);
        }
        EXPECT_FLOAT_EQ(share, 1.0f);
    }
}

TEST_F(CameraCollisionTest, TheConeGivesDirectionsToItsFirstFourRaysOnly) {
    Algorithm("Volumetric");
    Set("ConeSegments", 10);
    Process(5);
    // The cast is unchecked and relies on this name returning the volumetric algorithm.
    auto* v = static_cast<VolumetricCollision*>(rig.collision->GetCollisionAlgorithm("Volumetric"));
    for (int i = 0; i < VolumetricCollision::maxRays; ++i)
        EXPECT_EQ(v->Rays()[i].direction.SqrMagnitude() > 0.5f, i < 4) << "ray " << i;
}

TEST_F(CameraCollisionTest, IgnoredAndTriggerCollidersDoNotPushTheCameraAndNothingBehindGivesTheFullDistance) {
    Wall({0, 0, -2}, {20, 20, 0.2f})->SetTag("Player");
    Wall({0, 0, -1}, {20, 20, 0.2f})->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    Process(5);
    EXPECT_FLOAT_EQ(allowed, 5.0f);
    rig.collision->Enable(false);
    // This wall is plain and its face at 2.9 would shorten the distance; with collision switched
    // off the full 5 is still reported.
    Wall({0, 0, -3}, {20, 20, 0.2f});
    Process(5);
    EXPECT_FLOAT_EQ(allowed, 5.0f);
    EXPECT_FLOAT_EQ(share, 1.0f);
}

TEST_F(CameraCollisionTest, TheNearClipPlaneDropsBelowTwoUnits) {
    Frames(1);
    rig.collision->Enable(false);
    rig.collision->ProcessCollision({}, {}, {0, 0, 1}, 1.9f, share, allowed);
    EXPECT_FLOAT_EQ(Cam().NearClipPlane(), 0.07f);
    rig.collision->ProcessCollision({}, {}, {0, 0, 1}, 2.0f, share, allowed);
    EXPECT_FLOAT_EQ(Cam().NearClipPlane(), 0.01f);
}

// ---- see-through

class SeeThroughTest : public CameraCollisionTest {
protected:
    // A see-through wall drawn with the shared material; `onChild` puts the visual on a child, as
    // the city does.
    engine::GameObject* Occluder(const Vector3& at, std::shared_ptr<engine::Material> material, bool onChild = false) {
        auto* go = Wall(at, {20, 20, 0.2f}, "Glass");
        go->AddComponent<TransparentCollision>();
        // With the visual on a child, the fade has to look below the object that carries the
        // collider. Parenting also means that Remove carries the visual along.
        engine::GameObject* visual = onChild ? engine::GameObject::Create("Visual", &go->transform()) : go;
        visual->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
        // The renderer gets the very material held in glass, which is why Alpha can read the fade
        // from there.
        visual->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
        return go;
    }
    float Alpha() const { return glass->GetColor().a; }
    void SetAlpha(float a) { glass->SetColor({0.6f, 0.7f, 0.8f, a}); }
    // Reports the occluders for `seconds`, one collision query a frame.
    void Occlude(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            Process(5);
            Frames(1);
        }
    }
    // Out of the way of the rig's own camera too.
    static void Remove(engine::GameObject* go) { go->transform().SetPosition({0, 500, 0}); }
    std::shared_ptr<engine::Material> glass = engine::Material::Create("Standard", "Glass");
};

TEST_F(SeeThroughTest, AnOccluderFadesWhileInTheWayAndReturnsAfterwardsWithoutPushingTheCamera) {
    for (bool onChild : {false, true}) {
        SCOPED_TRACE(onChild ? "visual on a child" : "visual on the collider's object");
        // The fade must return to the value found here, not to full opacity, hence a start other
        // than 1.
        SetAlpha(0.9f);
        auto* go = Occluder({0, 0, -2}, glass, onChild);
        Occlude(0.4f);
        EXPECT_FLOAT_EQ(allowed, 5.0f);
        EXPECT_NEAR(Alpha(), 0.5f, 0.02f);
        // Only the alpha changes: the colour the wall is painted stays.
        EXPECT_FLOAT_EQ(glass->GetColor().r, 0.6f);
        Remove(go);
        Seconds(1.0f);
        EXPECT_NEAR(Alpha(), 0.9f, 0.01f);
        // One second brings the alpha only near 0.9. The longer wait lets it land exactly, and by
        // then the manager no longer tracks the object.
        Seconds(5);
        EXPECT_FLOAT_EQ(Alpha(), 0.9f);
        EXPECT_EQ(rig.transparency->TrackedCount(), 0u);
        engine::DestroyImmediate(go);
    }
}

TEST_F(SeeThroughTest, TwoOccludersSharingAMaterialGiveItBackItsAlphaBeforeEitherFaded) {
    auto* first = Occluder({0, 0, -2}, glass);
    Occlude(0.4f);
    ASSERT_NEAR(Alpha(), 0.5f, 0.02f);
    // The second starts being in the way while the first has the material faded.
    auto* second = Occluder({0, 0, -3}, glass);
    // The first wall goes while the material is still faded to about 0.5. Had the second taken
    // that as its original alpha, the material would end at 0.5; the expected 1.0 requires the
    // value from before the first fade to outlive the first wall.
    engine::DestroyImmediate(first);
    Occlude(0.3f);
    Remove(second);
    Seconds(8);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(rig.transparency->TrackedCount(), 0u);
}

TEST_F(SeeThroughTest, AnObjectWithoutAMaterialReadsAsOpaqueAndIsLeftAlone) {
    auto* go = Wall({0, 0, -2}, {20, 20, 0.2f});
    // The marker makes this wall see-through, but the test gives it no renderer. Reporting it must
    // leave nothing tracked once it is moved away.
    go->AddComponent<TransparentCollision>();
    EXPECT_FLOAT_EQ(TransparencyManager::GetAlpha(*go), 1.0f);
    Occlude(0.1f);
    Remove(go);
    Seconds(1);
    EXPECT_EQ(rig.transparency->TrackedCount(), 0u);
}

}  // namespace
