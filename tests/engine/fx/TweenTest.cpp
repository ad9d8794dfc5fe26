/*
 * Checks tweens by stepping a world 0.1 s at a time and comparing the tweened value with the point
 * its curve should have reached. Tweens are started through Tweens, shaped by chained setters and
 * then advance with the frames; callbacks write into locals of the test, which shows whether and
 * how often they ran. Linear easing is set wherever a value is checked midway, so that the
 * expected number is plain proportion.
 */
#include "engine/fx/Tween.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "tests/support/WorldFixture.h"

namespace {
using namespace engine;

constexpr float kFrame = 0.1f;

class TweenTest : public testing_support::WorldTest {};

TEST_F(TweenTest, MovesWithEaseDelayAndCompletesOnce) {
    auto* go = GameObject::Create("Box");
    int completed = 0;
    Tween t = Tweens::Move(go->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.2f).OnComplete([&] { ++completed; });
    Frames(2, kFrame);
    EXPECT_NEAR(go->transform().Position().x, 0.0f, 1e-4f);
    // 0.7 s in all, less the 0.2 s delay, is half of the 1 s move, hence x = 5.
    Frames(5, kFrame);
    EXPECT_NEAR(go->transform().Position().x, 5.0f, 1e-3f);
    Frames(10, kFrame);
    EXPECT_NEAR(go->transform().Position().x, 10.0f, 1e-4f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, EasingCurvesHitTheirEnds) {
    for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << e;
    }
    // The ends are the same for every curve, so the midpoint tells easing in from easing out.
    EXPECT_LT(Evaluate(Ease::InQuad, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutQuad, 0.5f), 0.5f);
}

TEST_F(TweenTest, DestroyedTargetEndsSilentlyAndKillByTarget) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    bool called = false;
    Tween ta = Tweens::Scale(a->transform(), {2, 2, 2}, 1.0f).OnComplete([&] { called = true; });
    Tweens::Move(b->transform(), {1, 1, 1}, 1.0f);
    Tweens::MoveLocal(b->transform(), {1, 1, 1}, 1.0f);
    Frames(2, kFrame);
    Destroy(a);
    Frames(20, kFrame);
    EXPECT_FALSE(called);
    EXPECT_FALSE(ta.IsActive());

    auto* c = GameObject::Create("C");
    Tweens::Move(c->transform(), {1, 0, 0}, 1.0f);
    Tweens::Scale(c->transform(), {3, 3, 3}, 1.0f);
    // Tweens are found by their target, here both of c's. No frame has run since they started, so
    // a scale of 3 can come only from Kill completing them.
    EXPECT_EQ(Tweens::Kill(&c->transform(), true), 2);
    EXPECT_NEAR(c->transform().LocalScale().x, 3.0f, 1e-5f) << "complete jumps to the end";
}

TEST_F(TweenTest, LoopsYoyoUnscaledAndSequences) {
    float value = 0;
    Tweens::Float(nullptr, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).SetUpdate(true);
    // Game time stands still, so the value moves only because SetUpdate(true) puts the tween on
    // real time. At 0.8 s it is 0.3 s into the 0.5 s way back: 1 - 0.6 = 0.4.
    Time::SetTimeScale(0.0f);
    Frames(5, kFrame);
    EXPECT_NEAR(value, 1.0f, 1e-4f);
    Frames(3, kFrame);
    EXPECT_NEAR(value, 0.4f, 1e-4f) << "coming back, on real time";
    Frames(5, kFrame);
    EXPECT_NEAR(value, 0.0f, 1e-4f);
    // Put back before the sequence, which was not set to real time and would otherwise stand
    // still.
    Time::SetTimeScale(1.0f);

    auto material = std::make_shared<Material>();
    std::vector<std::string> steps;
    auto* go = GameObject::Create("Panel");
    Sequence s = Tweens::NewSequence();
    // The timeline: fade 0 to 0.5 s, callback at 0.5, wait until 0.7, then move and colour
    // together until 1.0, since Join starts with the step appended before it.
    s.Append(Tweens::Fade(material, 0.0f, 0.5f, go).SetEase(Ease::Linear))
        .AppendCallback([&] { steps.push_back("faded"); })
        .AppendInterval(0.2f)
        .Append(Tweens::Move(go->transform(), {0, 4, 0}, 0.3f).SetEase(Ease::Linear))
        .Join(Tweens::Color(material, Color::Red(), 0.3f, go));
    s.OnComplete([&] { steps.push_back("done"); });
    Frames(3, kFrame);
    EXPECT_NEAR(material->GetColor().a, 0.4f, 1e-4f);
    Frames(3, kFrame);  // 0.6 s: faded, waiting
    EXPECT_EQ(steps, (std::vector<std::string>{"faded"}));
    EXPECT_NEAR(go->transform().Position().y, 0.0f, 1e-4f);
    Frames(5, kFrame);
    EXPECT_NEAR(go->transform().Position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(material->GetColor().r, 1.0f, 1e-4f);
    EXPECT_EQ(steps, (std::vector<std::string>{"faded", "done"}));
}

TEST_F(TweenTest, DelayedCallAndPause) {
    int calls = 0;
    Tween t = Tweens::DelayedCall(0.3f, [&] { ++calls; });
    Frames(2, kFrame);
    t.Pause();
    Frames(5, kFrame);
    EXPECT_EQ(calls, 0);
    t.Play();
    // 0.2 s before the pause and 0.2 s after it pass the 0.3 s delay; the 0.5 s spent paused do
    // not count.
    Frames(2, kFrame);
    EXPECT_EQ(calls, 1);
}

}  // namespace
