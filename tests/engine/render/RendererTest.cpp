/*
 * Tests what a renderer reports as its world bounds and what a camera records as drawn. Each test
 * builds its cubes with MakeCube, then either reads GetBounds straight after a change or runs
 * Frames(1) and reads the camera's LastRendered record. Bounds answer at once, while the record
 * belongs to the last frame, so a frame must pass before a changed list is compared.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace engine;

class RendererTest : public testing_support::WorldTest {
protected:
    // The name given here is what DrawnNames returns later, so each cube in a test needs its own.
    MeshRenderer* MakeCube(const std::string& name, const Vector3& at, int layer = 0) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Cube));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(Material::Create("Standard", name));
        return r;
    }
    Camera* MakeCamera() {
        auto* go = GameObject::Create("Camera");
        auto* cam = go->AddComponent<Camera>();
        cam->SetScreenSize({800, 600});
        cam->SetFarClipPlane(100.0f);
        return cam;
    }
    // Keeps the record's order, which the tests compare too. A record with a null renderer reads
    // as "<gone>", so a leftover shows up as a wrong name.
    static std::vector<std::string> DrawnNames(const Camera& cam) {
        std::vector<std::string> out;
        for (auto& d : cam.LastRendered().drawn) out.push_back(d.renderer ? d.renderer->Name() : "<gone>");
        return out;
    }
};

TEST_F(RendererTest, BoundsFollowTheTransformAndTheMesh) {
    MeshRenderer* r = MakeCube("box", {1, 2, 3});
    EXPECT_NEAR(r->GetBounds().center.y, 2.0f, 1e-5f);
    EXPECT_NEAR(r->GetBounds().Size().x, 1.0f, 1e-5f);

    r->transform().SetLocalScale({2, 1, 1});
    // A quarter turn about y lays the doubled x side along z: 2 by 1 by 1 becomes 1 by 1 by 2.
    r->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(r->GetBounds().Size().z, 2.0f, 1e-4f) << "scaled x turned onto z";
    EXPECT_NEAR(r->GetBounds().Size().x, 1.0f, 1e-4f);

    // A child follows its parent's move.
    auto* parent = GameObject::Create("parent");
    // True keeps the world place, so the box stays at x = 1 and the parent's move of 10 brings it
    // to 11.
    r->transform().SetParent(&parent->transform(), true);
    parent->transform().SetPosition({10, 0, 0});
    EXPECT_NEAR(r->GetBounds().center.x, 11.0f, 1e-4f);

    // An edit of its own mesh copy shows without any transform change.
    auto mesh = r->GetComponent<MeshFilter>()->GetMesh();
    // The height runs from 0 to 4, and neither the scale nor the turn about y alters it.
    mesh->SetVertices({{0, 0, 0}, {0, 4, 0}});
    EXPECT_NEAR(r->GetBounds().Size().y, 4.0f, 1e-4f);
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube)->GetBounds().Size().y, 1.0f) << "the shared cube is untouched";
}

TEST_F(RendererTest, CameraRecordListsWhatItsFrustumAndMaskHold) {
    const int hidden = 9;
    Camera* cam = MakeCamera();
    cam->SetCullingMask(~LayerMask::Bit(hidden));
    MakeCube("ahead-near", {0, 0, 5});
    MakeCube("ahead-far", {0, 0, 50});
    MakeCube("behind", {0, 0, -5});
    MakeCube("beyond-far-clip", {0, 0, 150});
    MakeCube("masked-out", {0, 0, 8}, hidden);
    MeshRenderer* off = MakeCube("disabled", {0, 0, 6});
    off->SetEnabled(false);
    MeshRenderer* gone = MakeCube("destroyed", {0, 0, 7});
    // Destroyed before the first frame, so it must not appear even once.
    DestroyImmediate(&gone->gameObject());

    Frames(1);
    EXPECT_EQ(DrawnNames(*cam), (std::vector<std::string>{"ahead-near", "ahead-far"})) << "opaque: near to far";
    EXPECT_EQ(cam->LastRendered().frame, 1);

    // Moving the camera round changes the list next frame.
    cam->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    Frames(1);
    EXPECT_EQ(DrawnNames(*cam), (std::vector<std::string>{"behind"}));
    off->SetEnabled(true);
    cam->transform().SetRotation(Quaternion::Identity());
    Frames(1);
    // The re-enabled cube at z = 6 sorts between 5 and 50. It stands straight behind the nearest
    // cube and is still listed: the record does not leave out what is covered.
    EXPECT_EQ(DrawnNames(*cam), (std::vector<std::string>{"ahead-near", "disabled", "ahead-far"}));
    EXPECT_TRUE(off->IsVisible());
}

TEST_F(RendererTest, RecordCarriesColourAlphaFogAndEffects) {
    Camera* cam = MakeCamera();
    // At z = 20 the cube is halfway through the fog range: (20 - 10) / (30 - 10) = 0.5.
    MeshRenderer* r = MakeCube("glass", {0, 0, 20});
    r->GetMaterial()->SetColor(Color(1, 1, 1, 0.25f));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(10);
    RenderSettings::SetFogEndDistance(30);
    RenderSettings::SetFogColor(Color::Gray());
    cam->gameObject().AddComponent<ImageEffect>("PostEffect/Drawing_Crosshatch");
    cam->gameObject().AddComponent<ImageEffect>("PostEffect/Unknown");

    Frames(1);
    const CameraView& view = cam->LastRendered();
    // Stops here on a wrong count, since the lines below index the first entry.
    ASSERT_EQ(view.drawn.size(), 1u);
    EXPECT_FLOAT_EQ(view.drawn[0].color.a, 0.25f);
    EXPECT_NEAR(view.drawn[0].fog, 0.5f, 1e-4f);
    EXPECT_TRUE(view.fog);
    // The effect with the unknown name is left out of the record, though its component was added.
    EXPECT_EQ(view.imageEffects, (std::vector<std::string>{"PostEffect/Drawing_Crosshatch"}));
}

}  // namespace
