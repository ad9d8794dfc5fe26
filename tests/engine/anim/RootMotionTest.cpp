/*
 * Runs animator controllers built in code for a known number of frames and checks the root motion
 * that comes out: its size, who receives it and when. Clips carry a root velocity, an angular
 * velocity or curves, which the animator turns into one delta per update. A component with
 * OnAnimatorMove, such as MotionSink, or a body mover set on the AnimatorModule takes that delta.
 * With neither, it moves the transform, provided root motion is switched on.
 */
#include <functional>

#include "engine/anim/AnimatorModule.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using anim_test::AnimatorTest;

namespace {

// Takes the animator's root motion itself, summing what it is given.
class MotionSink : public Behaviour {
public:
    // Reads the deltas inside the callback, where they belong to the current update. A paused
    // update still adds to calls while its delta is zero, so the two totals can be checked apart.
    void OnAnimatorMove() override {
        auto* a = GetComponent<Animator>();
        position += a->DeltaPosition();
        rotation = rotation * a->DeltaRotation();
        lastVelocity = a->Velocity();
        ++calls;
    }
    Vector3 position;
    Quaternion rotation;
    Vector3 lastVelocity;
    int calls = 0;
};

}  // namespace

TEST_F(AnimatorTest, RootMotionDeltasSumToTheClipsDisplacement) {
    struct Case {
        const char* label;
        std::function<void(ClipBuilder&)> motion;
        bool loop;
        int frames;  // of 0.1 s; the clip lasts 1.2 s
        Vector3 expected;
    };
    // Expected values are loops times the displacement of one loop. The curve case runs 30 frames,
    // 3 s or 2.5 loops of 1.2 s, so z is 2.5 * 3 = 7.5 and y is 2.5 * 0.5 = 1.25; a wrap must not
    // jump back to the curve's start. A one-shot adds nothing after 1.2 s, so 2 units per second
    // gives 2.4 however many frames follow.
    const Case cases[] = {
        {"velocity, three loops", [](ClipBuilder& c) { c.RootVelocity({0, 0, 2}); }, true, 36, {0, 0, 7.2f}},
        {"velocity, one-shot stops at its end", [](ClipBuilder& c) { c.RootVelocity({1, 0, 2}); }, false, 30, {1.2f, 0, 2.4f}},
        {"curve, two and a half loops",
         [](ClipBuilder& c) { c.RootCurves({}, AnimationCurve::Linear(0, 0, 1.2f, 0.5f), AnimationCurve::Linear(0, 0, 1.2f, 3)); },
         true, 30, {0, 1.25f, 7.5f}},
        {"ease curve, one-shot", [](ClipBuilder& c) { c.RootCurves({}, {}, AnimationCurve::EaseInOut(0, 0, 1.2f, 3)); }, false, 20,
         {0, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AnimatorControllerBuilder b("Walk");
        auto clip = b.Clip("Walk", 1.2f).Loop(c.loop);
        c.motion(clip);
        b.Layer("Base Layer").State("Walk").Clip("Walk");
        Animator* a = Make(b.Build());
        auto* sink = a->gameObject().AddComponent<MotionSink>();
        Frames(c.frames, kDt);
        EXPECT_NEAR(sink->position.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(sink->position.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(sink->position.z, c.expected.z, 1e-3f);
        EXPECT_EQ(sink->calls, c.frames);
        EXPECT_EQ(a->transform().Position(), Vector3::Zero());  // the sink took the motion
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, RootMotionIsAppliedToTheTransformInItsOwnFrameWhenNobodyTakesIt) {
    AnimatorControllerBuilder b("Turn");
    b.Clip("Walk", 1).Loop().RootVelocity({0, 0, 2});
    b.Clip("Turn", 1).Loop().RootAngularVelocity({0, 90, 0});
    auto base = b.Layer("Base Layer");
    base.State("Walk").Clip("Walk");
    base.State("Turn").Clip("Turn");
    Animator* a = Make(b.Build());
    // A clip velocity along local z must therefore show up on world x.
    a->transform().SetEulerAngles({0, 90, 0});  // local forward is world right
    Frames(10, kDt);
    EXPECT_EQ(a->transform().Position(), Vector3::Zero());  // root motion is off by default

    a->SetApplyRootMotion(true);
    Frames(10, kDt);
    // Ten frames at 2 units per second give 2, so the motion of the ten frames before the switch
    // is not made up for.
    EXPECT_NEAR(a->transform().Position().x, 2, 1e-3f);
    EXPECT_NEAR(a->transform().Position().z, 0, 1e-3f);
    EXPECT_NEAR(a->Velocity().x, 2, 1e-3f);

    a->Play("Turn", 0, 0);
    Frames(20, kDt);
    // Two seconds at 90 degrees per second add 180 to the starting 90. The angle between the
    // rotations is compared because one rotation can have several Euler forms.
    EXPECT_NEAR(Quaternion::Angle(a->transform().Rotation(), Quaternion::Euler(0, 270, 0)), 0, 0.05f);
    // The builder takes degrees per second, the animator reports radians.
    EXPECT_NEAR(a->AngularVelocity().y, 90 * Mathf::Deg2Rad, 1e-3f);
}

TEST_F(AnimatorTest, CrossFadeBlendsTheRootMotionOfBothStates) {
    AnimatorControllerBuilder b("Blend");
    b.Clip("Slow", 1).Loop().RootVelocity({0, 0, 1});
    b.Clip("Fast", 1).Loop().RootVelocity({0, 0, 3});
    auto base = b.Layer("Base Layer");
    base.State("Slow").Clip("Slow");
    base.State("Fast").Clip("Fast");
    Animator* a = Make(b.Build());
    Frames(1, kDt);
    a->CrossFadeInFixedTime("Fast", 1.0f);
    // At 0.5 s of the 1 s fade the speed is (1 + 3) / 2 = 2, or 0.2 units in a 0.1 s frame.
    Frames(5, kDt);  // halfway: the blend weighs both equally
    EXPECT_NEAR(a->DeltaPosition().z, 0.1f * 2, 1e-4f);
    // Eleven frames make 1.1 s, past the end of the fade, so Fast alone counts.
    Frames(6, kDt);
    EXPECT_NEAR(a->DeltaPosition().z, 0.1f * 3, 1e-4f);
}

TEST_F(AnimatorTest, BodyMoverTakesTheMotionBeforeTheTransform) {
    AnimatorControllerBuilder b("Body");
    b.Clip("Walk", 1).Loop().RootVelocity({0, 0, 1});
    b.Layer("Base Layer").State("Walk").Clip("Walk");
    Animator* a = Make(b.Build());
    a->SetApplyRootMotion(true);
    Vector3 moved;
    World::Current().Module<AnimatorModule>().SetBodyMover([&](GameObject&, const Vector3& d, const Quaternion&) {
        moved += d;
        // Returning true reports the motion as taken, so the transform stays put although root
        // motion is on.
        return true;
    });
    Frames(10, kDt);
    EXPECT_NEAR(moved.z, 1, 1e-3f);
    EXPECT_EQ(a->transform().Position(), Vector3::Zero());
}

TEST_F(AnimatorTest, UpdateModeDecidesWhenAndWithWhichTimeTheAnimatorAdvances) {
    struct Case {
        AnimatorUpdateMode mode;
        float timeScale;
        int callsPerFrame;
        float timeAfterOneFrame;
    };
    const Case cases[] = {
        {AnimatorUpdateMode::Normal, 1, 1, 0.1f},
        {AnimatorUpdateMode::AnimatePhysics, 1, 5, 0.1f},  // five physics steps of 0.02 s
        {AnimatorUpdateMode::Normal, 0, 1, 0.0f},          // paused
        {AnimatorUpdateMode::UnscaledTime, 0, 1, 0.1f},    // runs in pause
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Time::SetTimeScale(c.timeScale);
        AnimatorControllerBuilder b("Modes");
        b.Clip("Walk", 1).Loop().RootVelocity({0, 0, 1});
        b.Layer("Base Layer").State("Walk").Clip("Walk");
        Animator* a = Make(b.Build());
        a->SetUpdateMode(c.mode);
        auto* sink = a->gameObject().AddComponent<MotionSink>();
        Frames(1, kDt);
        EXPECT_EQ(sink->calls, c.callsPerFrame);
        // The clip lasts 1 s and moves 1 unit per second, so normalised time, seconds and distance
        // are all the same number here.
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.timeAfterOneFrame, 1e-4f);
        EXPECT_NEAR(sink->position.z, c.timeAfterOneFrame, 1e-4f);
        DestroyImmediate(&a->gameObject());
    }
    // The time scale is global and the last cases leave it at 0.
    Time::SetTimeScale(1);
}
