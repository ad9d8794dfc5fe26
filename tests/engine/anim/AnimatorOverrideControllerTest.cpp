/*
 * Tests controllers that replace the clips of a base controller while keeping its states and
 * transitions. Boss() supplies a base with one replaceable clip slot, DummyAction, and Slam() the
 * clip put into it. The two differ in length, event and name, so the state info, clip info and
 * journal each tell which one is playing.
 */
#include "engine/anim/AnimatorOverrideController.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using anim_test::AnimatorTest;
using anim_test::EventRecorder;
using ::testing::ElementsAre;

namespace {

// Idle has a length but no clip, so no override touches it. Action returns to Idle by itself after
// one full play, whatever clip fills the slot.
std::shared_ptr<const AnimatorController> Boss() {
    AnimatorControllerBuilder b("Boss");
    b.Bool("DoAction");
    b.Clip("DummyAction", 1).Event(0.5f, "Say", std::string("dummy"));
    auto base = b.Layer("Base Layer");
    base.State("Idle").Length(1).Loop();
    base.State("Action").Clip("DummyAction");
    base.State("Idle").Transition("Action").If("DoAction").Duration(0);
    base.State("Action").Transition("Idle").ExitTime(1).Duration(0);
    return b.Build();
}

AnimationClip Slam() {
    AnimationClip clip;
    clip.name = "Slam";
    clip.length = 0.5f;
    clip.events = {{0.8f, "Say", std::string("slam")}};
    clip.rootMotion.velocity = {0, 0, 4};
    return clip;
}

}  // namespace

TEST_F(AnimatorTest, OverrideControllerPlaysTheReplacementInTheSlotsStates) {
    Animator* a = Make(Boss());
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    auto overrides = std::make_shared<AnimatorOverrideController>(a->RuntimeController());
    overrides->SetName("OverridedAnimator");
    a->SetController(overrides);
    EXPECT_EQ(a->RuntimeController()->Name(), "OverridedAnimator");

    ASSERT_TRUE(overrides->SetClip("DummyAction", Slam()));
    EXPECT_EQ(overrides->OverrideCount(), 1);
    a->SetBool("DoAction", true);
    Frames(1, kDt);
    // Switched off while Action plays; otherwise Idle would start Action again as soon as it was
    // reached.
    a->SetBool("DoAction", false);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    ASSERT_TRUE(info.IsName("Action"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_EQ(a->GetCurrentAnimatorClipInfo(0).at(0).clipName, "Slam");
    // The event at 0.8 of 0.5 s falls at 0.4 s and the clip ends at 0.5 s, both within these 0.6
    // s. The base clip's "dummy" event must not appear.
    Frames(6, kDt);  // the 0.5 s clip: its event, then back to Idle
    EXPECT_THAT(rec->journal->lines, ElementsAre("Say:slam"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, ChangingAnOverrideReachesEveryAnimatorAtOnceAndClearingRestoresTheBase) {
    auto overrides = std::make_shared<AnimatorOverrideController>(Boss());
    Animator* first = Make(overrides, "First");
    Animator* second = Make(overrides, "Second");
    first->Play("Action");
    second->Play("Action");
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(first->GetCurrentAnimatorStateInfo(0).length, 1);
    // No frame runs between this change and the checks, so animators already inside the state have
    // to see the new length at once.
    overrides->SetClip("DummyAction", Slam());
    EXPECT_FLOAT_EQ(first->GetCurrentAnimatorStateInfo(0).length, 0.5f);
    EXPECT_FLOAT_EQ(second->GetCurrentAnimatorStateInfo(0).length, 0.5f);
    overrides->ClearClip("DummyAction");
    // Null means that the slot has no override; the base clip is not returned in its place.
    EXPECT_EQ(overrides->GetClip("DummyAction"), nullptr);
    EXPECT_FLOAT_EQ(second->GetCurrentAnimatorStateInfo(0).length, 1);
}

TEST_F(AnimatorTest, OverrideOfAnUnknownSlotIsRefused) {
    auto overrides = std::make_shared<AnimatorOverrideController>(Boss());
    overrides->SetName("O");
    EXPECT_FALSE(overrides->SetClip("NoSuchClip", Slam()));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "the base controller has no clip 'NoSuchClip'"));
    // A zero length is reported and replaced by 1, so the override is still accepted.
    AnimationClip broken = Slam();
    broken.length = 0;
    EXPECT_TRUE(overrides->SetClip("DummyAction", broken));  // fixed up, not refused
    EXPECT_FLOAT_EQ(overrides->GetClip("DummyAction")->length, 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "clip 'Slam' has length 0"));
}

TEST_F(AnimatorTest, OverrideOfAnOverrideStacks) {
    // Three different lengths tell which level answered: 1 s from the base, 2 s from the inner
    // override, 0.5 s from the outer. An outer slot without an override falls through to the inner
    // one.
    auto inner = std::make_shared<AnimatorOverrideController>(Boss());
    AnimationClip mid = Slam();
    mid.length = 2;
    inner->SetClip("DummyAction", mid);
    auto outer = std::make_shared<AnimatorOverrideController>(inner);
    Animator* a = Make(outer);
    a->Play("Action");
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 2);
    outer->SetClip("DummyAction", Slam());
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 0.5f);
}
