/*
 * Runs hit bursts, underwater fog and a crosshatch image effect against a real world and reads the
 * results from particle systems, render settings and the camera. The effects do their work in
 * frame updates, apart from the hit bursts, which respond to Emit at once. Several of the values
 * involved are static, such as the fog settings and the crosshatch's ChangeWidth, so the fixture
 * resets process state before it builds each world.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "framework/QualityManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"
#include "character/BloodHitEffect.h"
#include "camera/ScreenEffects.h"
#include "character/SparksHitEffect.h"

using engine::GameObject;
using engine::Vector3;

class ScreenEffectsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
    }
    // The tag is what marks this camera as the main one, and the fixed screen size gives the
    // shader resolution check a known value.
    engine::Camera* MainCamera(Vector3 at) {
        GameObject* go = GameObject::Create("MainCamera");
        go->SetTag(engine::Camera::kMainCameraTag);
        go->transform().SetPosition(at);
        auto* camera = go->AddComponent<engine::Camera>();
        camera->SetScreenSize({640, 360});
        return camera;
    }
};

// One object serves every hit: two hits in a frame both burst at the second point.
TEST_F(ScreenEffectsTest, SharedBurstsEmitAtTheLatestHitPoint) {
    // Shared by both effect types through their base class, so blood and sparks must behave alike.
    auto check = [this](BaseHitEffect* effect, const char* name) {
        SCOPED_TRACE(name);
        effect->countEmit = 3;
        std::vector<engine::ParticleSystem*> systems;
        for (int i = 0; i < 2; ++i) {
            GameObject* child = GameObject::Create("Particles");
            // With false the child keeps its local pose, so it sits on the effect and moves along
            // when a hit moves the effect.
            child->transform().SetParent(&effect->transform(), false);
            auto* ps = child->AddComponent<engine::ParticleSystem>();
            // Keeps the systems from emitting by themselves, so each particle counted comes from
            // Emit.
            ps->SetPlayOnAwake(false);
            ps->SetStartLifetime(2);
            effect->m_Particles.emplace_back(ps);
            systems.push_back(ps);
        }
        effect->Emit({1, 0, 0});
        effect->Emit({5, 1, 2});
        EXPECT_TRUE(effect->transform().Position().Equals(Vector3(5, 1, 2)));
        for (auto* ps : systems) {
            // Two hits of three particles give six in each system; the second hit moves the
            // systems without dropping the first burst.
            EXPECT_EQ(ps->ParticleCount(), 6);
            EXPECT_TRUE(ps->transform().Position().Equals(Vector3(5, 1, 2)));
        }
    };
    check(GameObject::Create("Blood")->AddComponent<BloodHitEffect>(), "blood");
    check(GameObject::Create("Sparks")->AddComponent<SparksHitEffect>(), "sparks");
    EXPECT_NE(BloodHitEffect::Instance(), nullptr);
    EXPECT_NE(SparksHitEffect::Instance(), nullptr);
}

TEST_F(ScreenEffectsTest, UnderwaterFogStartsATenthBelowTheSurfaceAndLeavingRestoresTheScenesFog) {
    QualityManager::SetQualityLevel(QualityManager::HighQualityLevelIndex);  // a level with fog
    QualityManager::ChangeFog(false);
    // Fog has to be on here even though ChangeFog was passed false, as the scene's fog is what the
    // effect must later restore.
    ASSERT_TRUE(engine::RenderSettings::Fog());
    const engine::Color sceneFog{0.7f, 0.7f, 0.8f, 1};
    engine::RenderSettings::SetFogColor(sceneFog);
    // Read after the quality level is set and before the effect exists, so it holds the scene's
    // own distance.
    const float normalEnd = engine::RenderSettings::FogEndDistance();
    engine::Camera* camera = MainCamera({0, 5, 0});
    auto* water = GameObject::Create("Underwater")->AddComponent<UnderwaterEffect>();
    water->FogStartDistance = 12;
    EXPECT_EQ(UnderwaterEffect::Instance(), water);

    struct Case {
        float below;
        bool under;
    } cases[] = {{0.05f, false}, {0.2f, true}};
    // The dry case runs first, so it sees the untouched scene, and the checks after the loop start
    // with the camera under water.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        // The depth is the height of the water surface. The camera is at y = 5, so 5.05 puts it
        // 0.05 under, short of the tenth needed, and 5.2 puts it 0.2 under.
        water->SetDepth(5 + c.below);
        Frames(1);
        EXPECT_EQ(water->effectEnabled, c.under);
        EXPECT_EQ(engine::RenderSettings::FogColor() == water->FogColor, c.under);
        EXPECT_EQ(camera->ClearFlags() == engine::CameraClearFlags::SolidColor, c.under);
    }
    // The value set as FogStartDistance ends up as the fog's end distance, with the fog itself
    // starting nearer, at 3.
    EXPECT_FLOAT_EQ(engine::RenderSettings::FogEndDistance(), 12);
    EXPECT_FLOAT_EQ(engine::RenderSettings::FogStartDistance(), 3);
    // Under water the depth holds; once the camera is above it, it is forgotten.
    Frames(1);
    EXPECT_TRUE(water->effectEnabled);
    // The surface is now one unit below the camera.
    water->SetDepth(4);
    Frames(1);
    EXPECT_FALSE(water->effectEnabled);
    EXPECT_FLOAT_EQ(water->depth, UnderwaterEffect::NoWater);
    EXPECT_TRUE(engine::RenderSettings::FogColor() == sceneFog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::FogEndDistance(), normalEnd);
    EXPECT_EQ(camera->ClearFlags(), engine::CameraClearFlags::Skybox);
}

TEST_F(ScreenEffectsTest, CrosshatchFeedsItsShaderEveryFrameAndGoesWithItsComponent) {
    engine::Camera* camera = MainCamera({0, 0, 0});
    // The effect sits on the camera's own object, and its first frame registers it with that
    // camera.
    auto* hatch = camera->gameObject().AddComponent<PostEffectDrawingCrosshatch>();
    hatch->Width = 3;
    Frames(1);
    ASSERT_NE(hatch->scMaterial(), nullptr);
    ASSERT_EQ(camera->ImageEffects().size(), 1u);
    EXPECT_EQ(camera->ImageEffects()[0]->ShaderName(), PostEffectDrawingCrosshatch::ShaderName);
    EXPECT_FLOAT_EQ(hatch->scMaterial()->GetFloat("_Distortion"), 3);
    EXPECT_TRUE(hatch->scMaterial()->GetVector("_ScreenResolution") == engine::Vector4(640, 360, 0, 0));
    // A width change reaches the shader through the class-wide value.
    PostEffectDrawingCrosshatch::ChangeWidth = 5;
    const float t = hatch->timeX;
    Frames(1);
    EXPECT_FLOAT_EQ(hatch->scMaterial()->GetFloat("_Distortion"), 5);
    EXPECT_GT(hatch->timeX, t);
    // Just past 100 the time restarts at exactly 0; the excess isn't carried over.
    hatch->timeX = 100.001f;
    Frames(1);
    EXPECT_FLOAT_EQ(hatch->timeX, 0);
    hatch->SetEnabled(false);
    // Removal from the camera's effect list is checked after a frame has passed.
    Frames(1);
    EXPECT_TRUE(camera->ImageEffects().empty());
}
