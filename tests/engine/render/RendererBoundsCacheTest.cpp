// The renderer list keeps each renderer's world bounds until its transform (or one above it),
// its mesh or its filter changes; culling reads the kept bounds. Every such change must reach
// both GetBounds and what a camera draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace engine;

class RendererBoundsCacheTest : public testing_support::WorldTest {
protected:
    // A camera at the origin looking down +z with a narrow view: things at x = 0, z = 20 are in
    // it, things at x = 40 are not.
    Camera* MakeCamera() {
        auto* go = GameObject::Create("Camera");
        auto* cam = go->AddComponent<Camera>();
        cam->SetScreenSize({800, 600});
        cam->SetFarClipPlane(100.0f);
        cam->SetFieldOfView(30.0f);
        return cam;
    }
    static bool Drawn(const Camera& cam, const std::string& name) {
        const auto& d = cam.LastRendered().drawn;
        return std::any_of(d.begin(), d.end(), [&](const DrawRecord& r) { return r.renderer && r.renderer->Name() == name; });
    }
};

TEST_F(RendererBoundsCacheTest, EveryChangeOfPlaceOrMeshReachesBoundsAndCulling) {
    Camera* cam = MakeCamera();
    struct Case {
        const char* what;
        std::function<void(GameObject& holder, GameObject& item)> change;
        float centreX;  // of the bounds afterwards
        float sizeY;
        bool seen;
    };
    const Case cases[] = {
        {"moved by its parent", [](GameObject& h, GameObject&) { h.transform().SetPosition({40, 0, 0}); }, 40, 1, false},
        {"re-parented keeping local values",
         [](GameObject&, GameObject& i) {
             auto* other = GameObject::Create("Other");
             other->transform().SetPosition({40, 0, 0});
             i.transform().SetParent(&other->transform(), false);
         },
         40, 1, false},
        {"scaled through its parent", [](GameObject& h, GameObject&) { h.transform().SetLocalScale({1, 3, 1}); }, 0, 3, true},
        {"moved while switched off, then switched on",
         [](GameObject& h, GameObject& i) {
             i.GetComponent<MeshRenderer>()->SetEnabled(false);
             h.transform().SetPosition({40, 0, 0});
             i.GetComponent<MeshRenderer>()->SetEnabled(true);
         },
         40, 1, false},
        {"mesh swapped for a taller one",
         [](GameObject&, GameObject& i) { i.GetComponent<MeshFilter>()->SetSharedMesh(Mesh::Primitive(PrimitiveType::Capsule)); },
         0, 2, true},
        {"own mesh copy edited",
         [](GameObject&, GameObject& i) { i.GetComponent<MeshFilter>()->GetMesh()->SetVertices({{40, 0, 0}, {41, 5, 0}}); },
         40.5f, 5, false},
        {"filter removed", [](GameObject&, GameObject& i) { DestroyImmediate(i.GetComponent<MeshFilter>()); }, 0, 0, true},
    };
    for (const Case& c : cases) {
        auto* holder = GameObject::Create("Holder");
        holder->transform().SetPosition({0, 0, 20});
        auto* item = GameObject::Create("Item", &holder->transform());
        item->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Cube));
        auto* r = item->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(Material::Create("Standard", "m"));
        Frames(1, 0.02f);
        ASSERT_TRUE(Drawn(*cam, "Item")) << c.what;
        c.change(*holder, *item);
        EXPECT_NEAR(r->GetBounds().center.x, c.centreX, 1e-4f) << c.what;
        EXPECT_NEAR(r->GetBounds().Size().y, c.sizeY, 1e-4f) << c.what;
        Frames(1, 0.02f);
        EXPECT_EQ(Drawn(*cam, "Item"), c.seen) << c.what;
        // And back into view by a move of its own: the list still follows it after the change.
        const float offset = r->GetBounds().center.x - item->transform().Position().x;
        item->transform().SetPosition({-offset, 0, 20});
        Frames(1, 0.02f);
        EXPECT_TRUE(Drawn(*cam, "Item")) << c.what << ", moved back";
        DestroyImmediate(item);
        DestroyImmediate(holder);
    }
}

TEST_F(RendererBoundsCacheTest, AFilterAddedAfterItsRendererGivesTheMeshBounds) {
    auto* go = GameObject::Create("Late");
    go->transform().SetPosition({0, 0, 20});
    auto* r = go->AddComponent<MeshRenderer>();
    EXPECT_NEAR(r->GetBounds().Size().x, 0.0f, 1e-5f);
    go->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Cube));
    EXPECT_NEAR(r->GetBounds().Size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(r->GetBounds().center.z, 20.0f, 1e-5f);
}

}  // namespace
