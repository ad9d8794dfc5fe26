// The UI kit's effects: the shader effects on a graphic's material, their animators, the colour
// cycler, the frame-by-frame animator and the presentation fade, stepped on real time while the
// game is paused (they must keep moving).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/Matchers.h"
#include "tests/ui/UiFixture.h"
#include "ui/ItemViews.h"
#include "ui/UIEffects.h"

namespace {
using engine::GameObject;

// Twenty frames make one second, so the tests below turn a time into a count: 0.25 s is 5 frames
// and 3 s is 60.
constexpr float kDt = 0.05f;

class UIEffects : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Time::SetTimeScale(0);  // paused: every effect here runs on real time
    }
    static GameObject* ImageObject(const char* name = "Icon") {
        GameObject* o = engine::CreateUIObject(name);
        o->AddComponent<engine::Image>();
        return o;
    }
    // The value equals the time from 0 to 1 and then starts over: at 1.25 the curve gives 0.25
    // again. The loop is set on the end side alone, since the animators' time grows from 0.
    static engine::AnimationCurve LoopingLine() {
        engine::AnimationCurve c = engine::AnimationCurve::Linear(0, 0, 1, 1);
        c.postWrapMode = engine::WrapMode::Loop;
        return c;
    }
};

void ExpectNear2(const engine::Vector2& got, const engine::Vector2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-6f);
    EXPECT_NEAR(got.y, want.y, 1e-6f);
}

// A material the graphic had before the effect: pixel snap, a tint and placed textures.
std::shared_ptr<engine::Material> OwnMaterial() {
    // Shared ownership lets a test keep the material and compare pointers later, which tells the
    // same material from an equal copy. The values differ from plain white, offset 0 and scale 1,
    // so a property that was not carried over shows up.
    auto m = std::make_shared<engine::Material>();
    m->SetName("Own");
    m->EnableKeyword("PIXELSNAP_ON");
    m->EnableKeyword("_BumpMap");
    m->SetColor(engine::Color(1, 0, 0, 1));
    m->SetMainTextureOffset({0.25f, 0.5f});
    m->SetMainTextureScale({0.5f, 0.5f});
    m->SetTextureOffset("_BumpMap", {0.1f, 0.2f});
    m->SetTextureScale("_BumpMap", {2, 3});
    return m;
}

TEST_F(UIEffects, ShineTakesOverTheGraphicsLookAndHandsItBack) {
    GameObject* o = ImageObject();
    auto* image = o->GetComponent<engine::Image>();
    auto own = OwnMaterial();
    image->SetMaterial(own);
    auto* shine = o->AddComponent<UIColorShine>();
    ASSERT_TRUE(shine->Enabled());

    // The pointer is borrowed. It is read while the effect stays on and not after the switch-off
    // below, where the effect may let its material go.
    engine::Material* m = image->GetMaterial().get();
    // This check stops the test: if the image still had its own material, the colour and texture
    // checks below would pass without proving any copy.
    ASSERT_NE(m, own.get());
    EXPECT_EQ(m, shine->EffectMaterial());
    EXPECT_EQ(m->Name(), "UISprite/UIColorShine");
    EXPECT_EQ(m->GetShader()->Name(), UIEffectShaders::kShine);
    EXPECT_TRUE(m->IsKeywordEnabled("PIXELSNAP_ON"));
    EXPECT_FLOAT_EQ(m->GetFloat("PixelSnap"), 1);
    EXPECT_EQ(m->GetColor(), engine::Color(1, 0, 0, 1));
    ExpectNear2(m->MainTextureOffset(), engine::Vector2(0.25f, 0.5f));
    ExpectNear2(m->MainTextureScale(), engine::Vector2(0.5f, 0.5f));
    ExpectNear2(m->GetTextureOffset("_BumpMap"), engine::Vector2(0.1f, 0.2f));
    ExpectNear2(m->GetTextureScale("_BumpMap"), engine::Vector2(2, 3));

    shine->shinePositon = 0.4f;
    shine->shineWidth = 0.2f;
    shine->shineEmission = 0.7f;
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(m->GetFloat("_ShineLocation"), 0.4f);
    EXPECT_FLOAT_EQ(m->GetFloat("_ShineWidth"), 0.2f);
    EXPECT_FLOAT_EQ(m->GetFloat("_EmissionGain"), 0.7f);

    shine->SetEnabled(false);
    EXPECT_EQ(image->GetMaterial(), own);
    // Enabled again: a fresh material from the graphic's own, not a copy of the old effect's.
    shine->SetEnabled(true);
    EXPECT_NE(image->GetMaterial(), own);
    // No frame has run since the effect came back on, so a fresh material has no shine location
    // yet. One copied from the old effect material would still carry 0.4.
    EXPECT_FALSE(image->GetMaterial()->HasFloat("_ShineLocation"));
    shine->SetEnabled(false);
    EXPECT_EQ(image->GetMaterial(), own);

    // A copy made while the effect is on gets its own material and, off, the original look.
    shine->SetEnabled(true);
    // The source image shows an effect material at this moment, not the look to restore. The copy
    // must still find its way back to the same shared material, hence the pointer check at the
    // end.
    GameObject* copy = engine::Instantiate(*o);
    auto* copyImage = copy->GetComponent<engine::Image>();
    EXPECT_NE(copyImage->GetMaterial(), image->GetMaterial());
    EXPECT_EQ(copyImage->GetMaterial()->Name(), "UISprite/UIColorShine");
    copy->GetComponent<UIColorShine>()->SetEnabled(false);
    EXPECT_EQ(copyImage->GetMaterial(), own);
}

TEST_F(UIEffects, EffectWithoutAGraphicOrAUsableShaderDisablesItselfAndLeavesTheLook) {
    auto unsupported = engine::Shader::Register("Tests/TooDetailedForThisDevice", engine::RenderQueue::Transparent, 900);
    unsupported->SetMaximumLod(100);
    struct Case {
        const char* name;
        bool graphic;
        std::shared_ptr<engine::Shader> shader;
        const char* warning;
    };
    const Case cases[] = {
        {"no graphic", false, UIEffectShaders::Shine(), "'UIColorShine' without UISpriteRenderer, disabled."},
        {"no shader", true, nullptr, "Failed to load 'Shader', UIColorShine disabled."},
        {"unsupported", true, unsupported, "Shader 'Shader' not supported, UIColorShine disabled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A warning left by the case before could otherwise satisfy this one's check.
        engine::Log::Clear();
        GameObject* o = c.graphic ? ImageObject() : engine::CreateUIObject("Bare");
        auto own = OwnMaterial();
        if (auto* image = o->GetComponent<engine::Image>()) image->SetMaterial(own);
        // The shader is chosen while the object is off, as a scene file would set it.
        o->SetActive(false);
        auto* shine = o->AddComponent<UIColorShine>();
        shine->m_Shader = c.shader;
        o->SetActive(true);
        EXPECT_FALSE(shine->Enabled());
        EXPECT_TRUE(Logged(engine::LogLevel::Warning, c.warning));
        if (auto* image = o->GetComponent<engine::Image>()) {
            EXPECT_EQ(image->GetMaterial(), own);
        }
        Frames(1, kDt);
        EXPECT_EQ(shine->EffectMaterial(), nullptr);
    }
    unsupported->SetMaximumLod(-1);
}

TEST_F(UIEffects, GreyMixApproachesItsTargetExponentiallyOnRealTime) {
    GameObject* o = ImageObject();
    auto* grey = o->AddComponent<UIColorBlackWhite>();
    auto* anim = o->AddComponent<BlackWhiteAmimation>();
    anim->speed = 2;
    // Each frame covers speed x dt of the distance still left: 2 x 0.1 = 0.2, so the factor goes
    // from 0 to 0.2 and then to 0.2 + 0.8 x 0.2 = 0.36. For the 2 s frame the share would be 4 and
    // is held at 1.
    anim->SetBlackWhite(true);
    Frames(1, 0.1f);
    EXPECT_NEAR(grey->mixFactor, 0.2f, 1e-5f);
    Frames(1, 0.1f);
    EXPECT_NEAR(grey->mixFactor, 0.36f, 1e-5f);
    // A long frame reaches the target, never passes it.
    Frames(1, 2.0f);
    EXPECT_FLOAT_EQ(grey->mixFactor, 1);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(o->GetComponent<engine::Image>()->GetMaterial()->GetFloat("_MixFactor"), 1);
    anim->SetBlackWhite(false);
    Frames(1, 0.25f);
    EXPECT_NEAR(grey->mixFactor, 0.5f, 1e-5f);
}

TEST_F(UIEffects, ShineSweepsAlongItsCurveLoopsAndRestartsWhenEnabled) {
    GameObject* o = ImageObject();
    auto* shine = o->AddComponent<UIColorShine>();
    auto* sweep = o->AddComponent<ShineAnimation>();
    sweep->animCurve = LoopingLine();
    sweep->speed = 0.5f;  // one sweep every 2 s
    // The curve is read at time x speed: 78 frames are 3.9 s, times 0.5 is 1.95, which the loop
    // brings back to 0.95.
    struct Step {
        int frames;
        float position;
    };
    // Cumulative: 0.5 s, 1.5 s, 2.5 s (looped), 3.9 s.
    const Step steps[] = {{10, 0.25f}, {20, 0.75f}, {20, 0.25f}, {28, 0.95f}};
    for (const Step& s : steps) {
        Frames(s.frames, kDt);
        EXPECT_NEAR(shine->shinePositon, s.position, 1e-3f);
    }
    Frames(1, kDt);
    // The position moves 0.05 x 0.5 = 0.025 a frame. The tolerance of 0.03 therefore allows the
    // material to lag by one frame but not by two.
    EXPECT_NEAR(shine->EffectMaterial()->GetFloat("_ShineLocation"), shine->shinePositon, 0.03f);
    // Switching the object off and on must put the sweep back at its start. Otherwise the four
    // frames below would continue from about 0.975 instead of giving 0.2 s x 0.5 = 0.1.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_FLOAT_EQ(sweep->t, 0);
    Frames(4, kDt);
    EXPECT_NEAR(shine->shinePositon, 0.1f, 1e-3f);
}

TEST_F(UIEffects, GradientColoursTheGraphicAlongTheCurveOverTime) {
    GameObject* o = ImageObject();
    auto* image = o->GetComponent<engine::Image>();
    auto* gradient = o->AddComponent<UIGradient>();
    // Colour and alpha have separate keys. At a curve value of 0.25 the colour is 0.75 red and
    // 0.25 blue, and the alpha is 1 - 0.25 x 0.5 = 0.875.
    gradient->m_Gradient.SetKeys({{engine::Color(1, 0, 0, 1), 0}, {engine::Color(0, 0, 1, 1), 1}}, {{1, 0}, {0.5f, 1}});
    // Up and back: red to blue in 1 s, blue to red in the next.
    gradient->animCurve = engine::AnimationCurve({engine::Keyframe(0, 0, 1, 1), engine::Keyframe(1, 1, 1, -1),
                                                  engine::Keyframe(2, 0, -1, -1)});
    // The tangents of 1 and -1 match the slopes between the keys, so both halves are straight
    // lines. A round takes 2 s, and 3 s falls on the middle of the second one.
    gradient->animCurve.postWrapMode = engine::WrapMode::Loop;
    struct Step {
        int frames;
        engine::Color color;
    };
    const Step steps[] = {
        {5, {0.75f, 0, 0.25f, 0.875f}},   // 0.25 s
        {15, {0, 0, 1, 0.5f}},            // 1 s: the far end
        {10, {0.5f, 0, 0.5f, 0.75f}},     // 1.5 s: on the way back
        {30, {0, 0, 1, 0.5f}},            // 3 s: looped to the far end again
    };
    for (const Step& s : steps) {
        Frames(s.frames, kDt);
        const engine::Color c = image->GetColor();
        // Red and blue move by 0.05 a frame, so the tolerance of 0.02 catches a gradient that is
        // one frame off.
        EXPECT_NEAR(c.r, s.color.r, 0.02f);
        EXPECT_NEAR(c.b, s.color.b, 0.02f);
        EXPECT_NEAR(c.a, s.color.a, 0.02f);
    }
    o->SetActive(false);
    o->SetActive(true);
    Frames(1, kDt);
    // One frame from the start gives 1 - 0.05. Had the time carried on from 3 s, red would be
    // about 0.05.
    EXPECT_NEAR(image->GetColor().r, 0.95f, 0.02f);
}

class GifFrames : public UIEffects {
protected:
    // The sprite shown at each frame of kDt, for `frames` frames.
    std::vector<std::string> Record(GifAnimator& gif, engine::Image& image, int frames) {
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            shown.push_back(image.GetSprite().name);
            Frames(1, kDt);
        }
        (void)gif;
        return shown;
    }
    // The object is off while the animator gets its image and its list, so both are in place when
    // it is enabled and shows the first frame.
    GifAnimator* Make(GameObject& o, std::vector<GifAnimator::GifImage> images) {
        o.SetActive(false);
        auto* gif = o.AddComponent<GifAnimator>();
        gif->m_TargetImage.Reset(o.GetComponent<engine::Image>());
        gif->m_Images = std::move(images);
        o.SetActive(true);
        return gif;
    }
};

// Frame i of the list is on screen for its delay; the last one for its delay and one frame more.
std::vector<std::string> Expected(const std::vector<std::pair<const char*, int>>& runs) {
    std::vector<std::string> out;
    for (auto& [name, count] : runs)
        for (int i = 0; i < count; ++i) out.push_back(name);
    return out;
}

TEST_F(GifFrames, EachFrameStaysForItsRealTimeDelayAndTheListRepeats) {
    GameObject* o = ImageObject();
    GifAnimator* gif = Make(*o, {{{"a", {}}, 0.1f}, {{"b", {}}, 0.2f}, {{"c", {}}, 0.05f}});
    auto* image = o->GetComponent<engine::Image>();
    // At 20 frames a second: a 2 frames, b 4, c 1 and the one frame between rounds.
    EXPECT_EQ(Record(*gif, *image, 16), Expected({{"a", 2}, {"b", 4}, {"c", 2}, {"a", 2}, {"b", 4}, {"c", 2}}));

    // Off: it stands still; on again: from the first frame.
    Frames(3, kDt);
    // The record ended after two full rounds of 8 frames, and 3 more frames lead past the two of a
    // into b. The held sprite thus differs from the a that a restart must show.
    o->SetActive(false);
    const std::string held = image->GetSprite().name;
    Frames(20, kDt);
    EXPECT_EQ(image->GetSprite().name, held);
    o->SetActive(true);
    EXPECT_EQ(image->GetSprite().name, "a");
    EXPECT_EQ(gif->CurrentFrame(), 0);
}

TEST_F(GifFrames, DelaysThatAreNotUsableDoNotFreezeTheAnimation) {
    GameObject* o = ImageObject();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GifAnimator* gif = Make(*o, {{{"a", {}}, nan}, {{"b", {}}, -1.0f}, {{"c", {}}, 0.1f}});
    // Reaching the last entry and then the first again proves a whole round. NaN compares false
    // with everything, so a plain test for the delay having run out might never succeed.
    bool sawC = false, sawAAgain = false;
    for (int i = 0; i < 20; ++i) {
        Frames(1, kDt);
        if (gif->CurrentFrame() == 2) sawC = true;
        if (sawC && gif->CurrentFrame() == 0) sawAAgain = true;
    }
    EXPECT_TRUE(sawC);
    EXPECT_TRUE(sawAAgain);
}

TEST_F(GifFrames, AnEmptyListOrAMissingImageIsHarmless) {
    GameObject* o = ImageObject();
    GifAnimator* gif = Make(*o, {});
    Frames(5, kDt);
    EXPECT_EQ(gif->CurrentFrame(), -1);
    gif->m_Images = {{{"a", {}}, 0.1f}};
    // The list now has an entry but no image to show it on, and the animator still counts it as
    // frame 0. Switching off and on starts it with the new list.
    gif->m_TargetImage = {};
    o->SetActive(false);
    o->SetActive(true);
    Frames(5, kDt);
    EXPECT_EQ(gif->CurrentFrame(), 0);
}

class Presentation : public UIEffects {
protected:
    std::shared_ptr<Game::UI::PresentationConfig> Config(Game::UI::MoveAxis axis) {
        // The curve is straight, so the alpha equals the progress, which grows by time x 2. The
        // offset on the chosen axis is 100 x (1 - alpha) and shrinks to nothing as the card
        // appears.
        auto config = std::make_shared<Game::UI::PresentationConfig>();
        config->config.alphaCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
        config->config.animationSpeed = 2;  // in over 0.5 s
        config->config.axis = axis;
        config->config.deltaPosition = 100;
        return config;
    }
    // The config is assigned while the object is off, so that it is there at the first enabling.
    Game::UI::PresentationUIComponent* Make(GameObject& o, Game::UI::MoveAxis axis) {
        o.AddComponent<engine::CanvasGroup>();
        o.SetActive(false);
        auto* p = o.AddComponent<Game::UI::PresentationUIComponent>();
        p->m_Config = Config(axis);
        o.SetActive(true);
        return p;
    }
};

TEST_F(Presentation, FadesInWhileSlidingAlongItsAxisAfterTheDelay) {
    for (auto axis : {Game::UI::MoveAxis::X, Game::UI::MoveAxis::Y}) {
        SCOPED_TRACE(static_cast<int>(axis));
        GameObject* o = engine::CreateUIObject("Card");
        auto* p = Make(*o, axis);
        auto* group = o->GetComponent<engine::CanvasGroup>();
        EXPECT_FLOAT_EQ(group->Alpha(), 0);
        p->SetActivationDelay(0.2f);
        Frames(4, kDt);
        EXPECT_FLOAT_EQ(group->Alpha(), 0);
        Frames(3, kDt);  // 0.15 s after the delay ran out (the frame that ends it only counts down)
        // Of the three frames, one ends the delay and two move the fade: 2 x 0.05 s x 2 = 0.2. The
        // card is then still 80 of its 100 away from its place.
        const float v = 0.2f;
        EXPECT_NEAR(group->Alpha(), v, 1e-4f);
        const engine::Vector3 at = o->transform().LocalPosition();
        const float along = axis == Game::UI::MoveAxis::X ? at.x : at.y, across = axis == Game::UI::MoveAxis::X ? at.y : at.x;
        EXPECT_NEAR(along, (1 - v) * 100, 1e-2f);
        EXPECT_FLOAT_EQ(across, 0);
        Frames(20, kDt);
        EXPECT_FLOAT_EQ(group->Alpha(), 1);
        EXPECT_THAT(o->transform().LocalPosition(), testing_support::VectorNear(engine::Vector3(0, 0, 0), 1e-4f));
        EXPECT_GT(p->m_AnimationProgress, 1);

        // Hidden and shown again: from the start, transparent.
        o->SetActive(false);
        o->SetActive(true);
        EXPECT_FLOAT_EQ(group->Alpha(), 0);
        EXPECT_FLOAT_EQ(p->m_AnimationProgress, 0);
        // Five frames x 0.05 s x 2 = 0.5 leaves no room for a wait, so the earlier delay is spent
        // and does not apply again.
        Frames(5, kDt);
        EXPECT_NEAR(group->Alpha(), 0.5f, 1e-4f);
        engine::DestroyImmediate(o);
    }
}

TEST_F(Presentation, WithoutAConfigItWarnsOnceAndLeavesTheElement) {
    GameObject* o = engine::CreateUIObject("Card");
    auto* group = o->AddComponent<engine::CanvasGroup>();
    o->AddComponent<Game::UI::PresentationUIComponent>();
    Frames(5, kDt);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    int warnings = 0;
    // Other warnings are left out by level and name. Five frames have run, so a component that
    // warned on each of them would be counted five times.
    for (auto& e : engine::Log::Entries())
        if (e.level == engine::LogLevel::Warning && e.text.find("PresentationUIComponent") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(UIEffects, BonusPanelIsFoundInTheSceneAndEmptiesItsContent) {
    GameObject* panel = engine::CreateUIObject("BonusPanel");
    GameObject* content = engine::CreateUIObject("Content", &panel->transform());
    for (const char* row : {"Row1", "Row2", "Row3"}) engine::CreateUIObject(row, &content->transform());
    auto* manager = panel->AddComponent<BonusInfoPanelManager>();
    manager->ContentContainer.Reset(content);
    ASSERT_EQ(BonusInfoPanelManager::Instance(), manager);
    BonusInfoPanelManager::Instance()->ShowInfo({{"+100", engine::Sprite{}}}, true);
    Frames(1, kDt);
    EXPECT_EQ(content->transform().ChildCount(), 0);
    // An empty container alone could mean rows that were merely detached; the search by name shows
    // that they left the scene.
    EXPECT_EQ(GameObject::Find("Row2"), nullptr);
}

}  // namespace
