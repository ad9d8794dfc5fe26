/*
 * Checks how materials are shared between renderers, when a renderer gets a copy of its own, and
 * how shader and property lookups fall back. Renderers hold a shared material until GetMaterial is
 * called, which gives that renderer a private instance; a property block changes the drawn colour
 * on top of either. DrawColor shows the combined result, so the tests compare it with the
 * material's own colour to see where an edit went.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace engine;

class MaterialTest : public testing_support::WorldTest {
protected:
    // Takes a share in the material, so a test that passes one pointer to two renderers has them
    // draw with the same object.
    MeshRenderer* MakeRenderer(const std::string& name, std::shared_ptr<Material> shared) {
        auto* go = GameObject::Create(name);
        go->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Cube));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(shared));
        return r;
    }
};

TEST_F(MaterialTest, SharedEditsShowOnEveryUserInstancedOnlyOnOne) {
    auto shared = Material::Create("Standard", "Car");
    MeshRenderer* a = MakeRenderer("a", shared);
    MeshRenderer* b = MakeRenderer("b", shared);

    a->SharedMaterial()->SetColor(Color::Red());
    EXPECT_TRUE(b->DrawColor().Equals(Color::Red())) << "a shared edit is seen by every holder";

    // The first GetMaterial call makes the private instance and puts it in a's place for the
    // shared one; later calls return that same instance.
    auto own = a->GetMaterial();
    own->SetColor(Color::Blue());
    own->SetFloat("_Progress", 0.5f);
    EXPECT_TRUE(a->DrawColor().Equals(Color::Blue()));
    EXPECT_TRUE(b->DrawColor().Equals(Color::Red())) << "the instance is a's alone";
    EXPECT_TRUE(shared->GetColor().Equals(Color::Red()));
    // The property was added to the instance and must not leak back into the material it came
    // from.
    EXPECT_FALSE(shared->HasFloat("_Progress"));
    EXPECT_EQ(a->GetMaterial(), own) << "the instance is made once";
    EXPECT_EQ(own->Name(), "Car (Instance)");

    // A copy of the object (template instancing) gets its own instance, not a's.
    GameObject* copy = Instantiate(a->gameObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(c->SharedMaterial(), nullptr);
    // If the copy still held a's instance, turning it green would recolour a as well.
    EXPECT_NE(c->SharedMaterial(), own);
    c->GetMaterial()->SetColor(Color::Green());
    EXPECT_TRUE(a->DrawColor().Equals(Color::Blue()));
}

TEST_F(MaterialTest, PropertyBlockTintsWithoutTouchingTheMaterial) {
    auto shared = Material::Create("Standard");
    shared->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    MeshRenderer* r = MakeRenderer("r", shared);
    MaterialPropertyBlock block;
    // The tint multiplies the material's colour: red 0.5 * 1 = 0.5, green 0.5 * 0 = 0, alpha 1 *
    // 0.5 = 0.5.
    block.SetColor("_ColorTint", Color(1.0f, 0.0f, 0.0f, 0.5f));
    r->SetPropertyBlock(block);

    const Color drawn = r->DrawColor();
    EXPECT_FLOAT_EQ(drawn.r, 0.5f);
    EXPECT_FLOAT_EQ(drawn.g, 0.0f);
    EXPECT_FLOAT_EQ(drawn.a, 0.5f);
    EXPECT_FALSE(shared->HasColor("_ColorTint"));
    EXPECT_TRUE(shared->GetColor().Equals(Color(0.5f, 0.5f, 0.5f, 1.0f)));
    EXPECT_EQ(r->SharedMaterial(), shared) << "a block never makes an instance";

    // Setting an empty block removes the tint, and the material's colour shows again unchanged.
    r->SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_TRUE(r->DrawColor().Equals(shared->GetColor()));
}

TEST_F(MaterialTest, PropertiesKeywordsQueueAndTextureTransforms) {
    Material m(Shader::Find("Unlit/Transparent"));
    // With no queue set, the material reports the one of its shader.
    EXPECT_EQ(m.GetRenderQueue(), RenderQueue::Transparent);
    m.SetRenderQueue(3100);
    EXPECT_EQ(m.GetRenderQueue(), 3100);
    // -1 is not stored as a queue; it drops the override, and the shader's queue counts again.
    m.SetRenderQueue(-1);
    EXPECT_EQ(m.GetRenderQueue(), RenderQueue::Transparent);

    // A scale that was not set reads as 1.
    EXPECT_FLOAT_EQ(m.MainTextureScale().x, 1.0f);
    m.SetMainTextureOffset({0.25f, 0.5f});
    EXPECT_FLOAT_EQ(m.MainTextureOffset().y, 0.5f);
    EXPECT_FLOAT_EQ(m.MainTextureScale().y, 1.0f) << "setting the offset keeps the scale";

    m.EnableKeyword("_EMISSION");
    // Enabling a keyword twice stores it once, so a single disable is enough to remove it.
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.ShaderKeywords().size(), 1u);
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));

    m.SetVector("_Wind", {1, 2, 3, 4});
    EXPECT_FLOAT_EQ(m.GetVector("_Wind").w, 4.0f);
    // A missing property gives the fallback passed in.
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing", 7.0f), 7.0f);
}

TEST_F(MaterialTest, UnknownShaderAndMeshNamesLogAndFallBack) {
    auto m = Material::Create("Custom/DoesNotExist");
    EXPECT_EQ(m->GetShader()->Name(), "Standard");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Custom/DoesNotExist"));
    // This count has to come before the mesh lookup, which logs an error of its own.
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);

    auto mesh = Mesh::Find("Teapot");
    // An unknown mesh name gives a usable cube instead of null.
    EXPECT_EQ(mesh->Name(), "Cube");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Teapot"));
}

TEST_F(MaterialTest, ShaderLodLimitsWhatIsSupported) {
    auto heavy = Shader::Register("Test/Heavy", RenderQueue::Geometry, 600);
    EXPECT_TRUE(heavy->IsSupported());
    // The limit applies to shaders globally. The registered level of 600 is above 300, so that
    // shader drops out while Standard stays supported; -1 below lifts the limit again.
    Shader::SetGlobalMaximumLod(300);
    EXPECT_FALSE(heavy->IsSupported());
    EXPECT_TRUE(Shader::Find("Standard")->IsSupported());
    Shader::SetGlobalMaximumLod(-1);
    EXPECT_TRUE(heavy->IsSupported());
}

}  // namespace
