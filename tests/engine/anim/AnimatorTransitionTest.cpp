/*
 * Tests how an Animator moves between states: which conditions and exit times let a transition go,
 * how a cross-fade shares out the weight, and what triggers, interruption, nested machines, layers
 * and speed do. Each test describes a controller with AnimatorControllerBuilder, gets a running
 * Animator from Make, writes parameters and steps time with Frames. State changes happen inside an
 * update, so parameters and Play or CrossFade calls must come before the frame whose result is
 * read. The expected times follow from the frame count, with kDt at 0.1 s, and the length of the
 * state.
 */
#include <functional>

#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using anim_test::AnimatorTest;
using Mode = AnimatorConditionMode;
using PType = AnimatorControllerParameterType;

namespace {

// Returns the first given name that the layer's current state answers to, or "?" when none fits,
// so a failed comparison prints a state name. During a cross-fade the current state is still the
// one being left.
std::string CurrentName(const Animator& a, std::initializer_list<const char*> names, int layer = 0) {
    auto info = a.GetCurrentAnimatorStateInfo(layer);
    for (const char* n : names)
        if (info.IsName(n)) return n;
    return "?";
}

}  // namespace

// ---- each condition kind ----

struct ConditionCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold just
    // letters, digits or underscores.
    const char* label;
    PType type;
    Mode mode;
    float threshold;
    float value;  // written before the frame (a trigger is set when non-zero)
    bool fires;
};

class ConditionKinds : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

// Puts the row's condition on the one transition of a two-state controller, writes the value, runs
// a single frame and looks at which state is current.
TEST_P(ConditionKinds, TransitionFiresExactlyWhenTheConditionHolds) {
    const ConditionCase& c = GetParam();
    AnimatorControllerBuilder b("Conditions");
    switch (c.type) {
        case PType::Float: b.Float("P"); break;
        case PType::Int: b.Int("P"); break;
        case PType::Bool: b.Bool("P"); break;
        case PType::Trigger: b.Trigger("P"); break;
    }
    auto base = b.Layer("Base Layer");
    // Idle is described first and is the state the layer starts in. Naming it again below goes on
    // with the same state.
    base.State("Idle").Length(1).Loop();
    base.State("Target").Length(1);
    // A duration of 0 means no fade, so one frame is enough for Target to become current.
    base.State("Idle").Transition("Target").Condition(c.mode, "P", c.threshold).Duration(0);
    Animator* a = Make(b.Build());

    switch (c.type) {
        case PType::Float: a->SetFloat("P", c.value); break;
        case PType::Int: a->SetInteger("P", static_cast<int>(c.value)); break;
        case PType::Bool: a->SetBool("P", c.value != 0); break;
        case PType::Trigger:
            // SetTrigger takes no value, so a row with 0 leaves the trigger untouched.
            if (c.value != 0) a->SetTrigger("P");
            break;
    }
    Frames(1, kDt);
    EXPECT_EQ(CurrentName(*a, {"Idle", "Target"}), c.fires ? "Target" : "Idle");
    // The pairing of mode and parameter type must also be accepted without an error, even in rows
    // that do not fire.
    EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);
}

// Several rows sit right on the border: Greater and Less are strict, so 0.5 against a threshold of
// 0.5 stays in Idle, while 0.6 or 0.4 moves on.
INSTANTIATE_TEST_SUITE_P(
    Animator, ConditionKinds,
    ::testing::Values(ConditionCase{"FloatGreaterAbove", PType::Float, Mode::Greater, 0.5f, 0.6f, true},
                      ConditionCase{"FloatGreaterAtThreshold", PType::Float, Mode::Greater, 0.5f, 0.5f, false},
                      ConditionCase{"FloatLessBelow", PType::Float, Mode::Less, 0.5f, 0.4f, true},
                      ConditionCase{"FloatLessAtThreshold", PType::Float, Mode::Less, 0.5f, 0.5f, false},
                      ConditionCase{"IntGreater", PType::Int, Mode::Greater, 2, 3, true},
                      ConditionCase{"IntGreaterEqual", PType::Int, Mode::Greater, 2, 2, false},
                      ConditionCase{"IntLess", PType::Int, Mode::Less, 2, 1, true},
                      ConditionCase{"IntEquals", PType::Int, Mode::Equals, 2, 2, true},
                      ConditionCase{"IntEqualsOther", PType::Int, Mode::Equals, 2, 3, false},
                      ConditionCase{"IntNotEqual", PType::Int, Mode::NotEqual, 2, 3, true},
                      ConditionCase{"IntNotEqualSame", PType::Int, Mode::NotEqual, 2, 2, false},
                      ConditionCase{"BoolIfTrue", PType::Bool, Mode::If, 0, 1, true},
                      ConditionCase{"BoolIfFalse", PType::Bool, Mode::If, 0, 0, false},
                      ConditionCase{"BoolIfNotFalse", PType::Bool, Mode::IfNot, 0, 0, true},
                      ConditionCase{"BoolIfNotTrue", PType::Bool, Mode::IfNot, 0, 1, false},
                      ConditionCase{"TriggerSet", PType::Trigger, Mode::If, 0, 1, true},
                      ConditionCase{"TriggerNotSet", PType::Trigger, Mode::If, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnimatorTest, AllConditionsOfATransitionMustHold) {
    AnimatorControllerBuilder b("All");
    b.Bool("Armed").Float("Speed");
    auto base = b.Layer("Base Layer");
    base.State("Idle").Length(1).Loop();
    base.State("Run").Length(1).Loop();
    base.State("Idle").Transition("Run").If("Armed").Greater("Speed", 1).Duration(0);
    Animator* a = Make(b.Build());

    a->SetBool("Armed", true);
    // Armed alone gets two frames and must not be enough, since Speed still has its default value.
    Frames(2, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    a->SetFloat("Speed", 2);
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

// ---- exit times ----

TEST_F(AnimatorTest, LoopingExitTimeBelowOneWaitsForTheNextLoopOnceTheConditionHolds) {
    AnimatorControllerBuilder b("Exit");
    b.Bool("Go");
    auto base = b.Layer("Base Layer");
    base.State("Walk").Length(1).Loop();
    base.State("Stop").Length(1);
    // On a looping state an exit time below 1 comes round in each loop: 0.55, 1.55 and so on. It
    // lies between two steps of 0.1, so rounding cannot shift the frame that passes it.
    base.State("Walk").Transition("Stop").If("Go").ExitTime(0.55f).Duration(0);
    Animator* a = Make(b.Build());

    Frames(7, kDt);  // 0.7: the first loop's exit point passed without the condition
    // Set at 0.7, when 0.55 has gone by. Merely testing for a time past 0.55 would leave at once;
    // the transition has to wait for 1.55.
    a->SetBool("Go", true);
    Frames(8, kDt);  // 1.5
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-4f);
    Frames(1, kDt);  // passes 1.55
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Stop"));
}

TEST_F(AnimatorTest, ExitTimeWithoutConditionsLeavesWhenReached) {
    struct Case {
        bool loop;
        float exitTime;
        int framesBefore;  // frames (of 0.1 s, 1 s clip) that stay in the source
    };
    // Eight frames reach 0.8, short of 0.85. An exit time above 1 counts total time even on a
    // loop, so 2.25 is met in the third loop and 22 frames reach 2.2. For 1.0, nine frames reach
    // 0.9.
    for (const Case& c : {Case{false, 0.85f, 8}, Case{true, 2.25f, 22}, Case{false, 1.0f, 9}}) {
        SCOPED_TRACE("loop " + std::to_string(c.loop) + " exit " + std::to_string(c.exitTime));
        AnimatorControllerBuilder b("Exit");
        auto base = b.Layer("Base Layer");
        base.State("Attack").Length(1).Loop(c.loop);
        base.State("Idle").Length(1).Loop();
        base.State("Attack").Transition("Idle").ExitTime(c.exitTime).Duration(0);
        Animator* a = Make(b.Build());
        Frames(c.framesBefore, kDt);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
        // The exit time 1.0 falls on a frame boundary, where summed floats may land just short of
        // it; the second frame takes up that slack. Idle has no way out, so it stays current.
        Frames(2, kDt);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, OneShotStateHoldsPastItsEndWithoutATransition) {
    AnimatorControllerBuilder b("Hold");
    b.Layer("Base Layer").State("Die").Length(0.5f);
    Animator* a = Make(b.Build());
    // Ten frames are 1 s, twice the length of the state.
    Frames(10, kDt);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Die"));
    EXPECT_FALSE(info.loop);
    EXPECT_NEAR(info.normalizedTime, 2.0f, 1e-4f);  // a finished one-shot reads past 1
    EXPECT_FLOAT_EQ(info.length, 0.5f);
}

// ---- cross-fades ----

TEST_F(AnimatorTest, CrossFadeWeightsFollowTheElapsedTime) {
    AnimatorControllerBuilder b("Fade");
    auto base = b.Layer("Base Layer");
    base.State("A").Length(2).Loop();
    base.State("B").Length(1).Loop();
    Animator* a = Make(b.Build());
    Frames(1, kDt);

    // 0.35 s is no multiple of the frame: three frames stay inside the fade, at about 0.286, 0.571
    // and 0.857, and the fourth, at 0.4 s, ends it.
    a->CrossFadeInFixedTime("B", 0.35f);
    EXPECT_FALSE(a->IsInTransition(0));  // taken at the next update
    const float expected[] = {0.1f / 0.35f, 0.2f / 0.35f, 0.3f / 0.35f};
    for (int f = 0; f < 3; ++f) {
        Frames(1, kDt);
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        ASSERT_TRUE(a->IsInTransition(0));
        EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).normalizedTime, expected[f], 1e-4f);
        auto current = a->GetCurrentAnimatorClipInfo(0);
        auto next = a->GetNextAnimatorClipInfo(0);
        // Has to stop the test instead of just recording a failure, because element 0 is read
        // below.
        ASSERT_EQ(current.size(), 1u);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(current[0].clipName, "A");
        EXPECT_NEAR(current[0].weight, 1 - expected[f], 1e-4f);
        EXPECT_NEAR(next[0].weight, expected[f], 1e-4f);
        // B plays from the first frame of the fade, not from its end. It is 1 s long, so its
        // normalised time equals its seconds.
        EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.1f * (f + 1), 1e-4f);
    }
    Frames(1, kDt);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
    // Becoming the current state does not restart B: the four frames since the call add up to 0.4.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    // Outside a transition there is no next state, which shows as a hash of 0.
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).fullPathHash, 0);
}

TEST_F(AnimatorTest, NormalizedCrossFadeLastsAFractionOfTheCurrentState) {
    AnimatorControllerBuilder b("Fade");
    auto base = b.Layer("Base Layer");
    base.State("A").Length(2).Loop();
    base.State("B").Length(1).Loop();
    Animator* a = Make(b.Build());
    a->CrossFade("B", 0.5f, 0, 0.25f);  // a second of the 2 s state, B starting at a quarter
    Frames(5, kDt);
    EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-4f);
    EXPECT_EQ(a->GetAnimatorTransitionInfo(0).durationUnit, DurationUnit::Normalized);
    // The start offset of 0.25 plus 0.5 s played of B's 1 s length.
    EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.25f + 0.5f, 1e-4f);
    // Eleven frames in all make 1.1 s, one frame beyond the end of the fade.
    Frames(6, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST_F(AnimatorTest, PlayJumpsAtTheNextUpdateAndKeepsAPlayingStateUnlessATimeIsGiven) {
    AnimatorControllerBuilder b("Play");
    auto base = b.Layer("Base Layer");
    base.State("A").Length(1).Loop();
    base.State("B").Length(1).Loop();
    Animator* a = Make(b.Build());
    Frames(3, kDt);
    // A stays current until the next frame, which makes the jump and also advances B by 0.1, from
    // 0.5 to 0.6.
    a->Play("B", 0, 0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
    a->Play("B");  // already playing: goes on
    Frames(1, kDt);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.7f, 1e-4f);
    // The hashed path already names the layer, so the layer index can be -1. The explicit time 0
    // starts A from its beginning, and one frame later it stands at 0.1.
    a->Play(Animator::StringToHash("Base Layer.A"), -1, 0);
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);

    // An unknown name is reported during the call, before any frame runs, and the playing state
    // goes on.
    a->Play("Missing");
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "'Missing' was not found"));
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
}

// ---- triggers ----

TEST_F(AnimatorTest, TakenTransitionConsumesItsTriggersOnly) {
    AnimatorControllerBuilder b("Triggers");
    b.Trigger("Jump").Trigger("Fire");
    auto base = b.Layer("Base Layer");
    base.State("Idle").Length(1).Loop();
    base.State("Jump").Length(0.5f);
    base.State("Idle").Transition("Jump").If("Jump").Duration(0);
    base.State("Jump").Transition("Idle").ExitTime(1).Duration(0);
    Animator* a = Make(b.Build());

    a->SetTrigger("Jump");
    a->SetTrigger("Fire");
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    // GetBool reads a trigger without using it up, so the test can see what is left.
    EXPECT_FALSE(a->GetBool("Jump"));
    EXPECT_TRUE(a->GetBool("Fire"));  // nothing tested it

    // A trigger set where nothing consumes it waits for the next state that does.
    a->SetTrigger("Jump");
    // Jump lasts 0.5 s, so seven frames are enough to end it and enter it again, but too few for
    // the second Jump to end as well.
    Frames(7, kDt);  // Jump ends, Idle consumes the waiting trigger at once
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_FALSE(a->GetBool("Jump"));

    // ...unless it is reset first.
    a->SetTrigger("Jump");
    a->ResetTrigger("Jump");
    Frames(10, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// ---- any state, interruption ----

TEST_F(AnimatorTest, AnyStateTransitionRespectsCanTransitionToSelf) {
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "to self" : "not to self");
        AnimatorControllerBuilder b("Any");
        b.Bool("Hurt");
        auto base = b.Layer("Base Layer");
        base.State("Idle").Length(1).Loop();
        base.State("Hurt").Length(1).Loop();
        // The bool stays true, so the condition holds in every update and the self flag alone
        // decides whether Hurt is entered again.
        base.AnyStateTransition("Hurt").If("Hurt").Duration(0).CanTransitionToSelf(toSelf);
        Animator* a = Make(b.Build());
        a->SetBool("Hurt", true);
        // Frame 1 enters Hurt at time 0; the other four play it to 0.4 unless each of them enters
        // it anew.
        Frames(5, kDt);
        auto info = a->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName("Hurt"));
        // Restarted in every update while allowed to re-enter itself; otherwise it plays on.
        EXPECT_NEAR(info.normalizedTime, toSelf ? 0.0f : 0.4f, 1e-4f);
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, InterruptionSourceDecidesWhetherARunningTransitionCanBeCut) {
    for (auto source : {TransitionInterruptionSource::None, TransitionInterruptionSource::Source}) {
        bool cut = source == TransitionInterruptionSource::Source;
        SCOPED_TRACE(cut ? "source" : "none");
        AnimatorControllerBuilder b("Cut");
        b.Trigger("GoB").Trigger("GoC");
        auto base = b.Layer("Base Layer");
        base.State("A").Length(1).Loop();
        base.State("B").Length(1).Loop();
        base.State("C").Length(1).Loop();
        // The fade takes 1 s and is still running after three frames. Its interruption setting
        // decides whether A's other transitions may be taken meanwhile.
        base.State("A").Transition("B").If("GoB").Duration(1).Interruption(source);
        base.State("A").Transition("C").If("GoC").Duration(0);
        Animator* a = Make(b.Build());
        a->SetTrigger("GoB");
        Frames(3, kDt);
        ASSERT_TRUE(a->IsInTransition(0));
        a->SetTrigger("GoC");
        Frames(1, kDt);
        EXPECT_EQ(CurrentName(*a, {"A", "B", "C"}), cut ? "C" : "A");
        EXPECT_EQ(a->IsInTransition(0), !cut);
        // Long enough for the 1 s fade to finish. In the uncut case B has no transition that tests
        // GoC, so B stays.
        Frames(10, kDt);
        EXPECT_EQ(CurrentName(*a, {"A", "B", "C"}), cut ? "C" : "B");
        DestroyImmediate(&a->gameObject());
    }
}

// ---- sub-state machines ----

TEST_F(AnimatorTest, SubStateMachineEntersItsDefaultAndLeavesThroughItsExit) {
    AnimatorControllerBuilder b("Sub");
    b.Trigger("Climb").Bool("Landing");
    auto base = b.Layer("Base Layer");
    base.State("Idle").Length(1).Loop();
    base.State("Land").Length(1);
    // Start is described first, so it is the state entered when a transition names the machine
    // Climb instead of a state.
    auto climb = base.StateMachine("Climb");
    climb.State("Start").Length(0.25f);
    climb.State("Top").Length(0.25f);
    climb.State("Start").Transition("Top").ExitTime(1).Duration(0);
    // Leaves the sub-machine without naming a goal. The machine's own exit transition then leads
    // to Land if Landing holds; otherwise the base layer goes back to Idle, its default state.
    climb.State("Top").ExitTransition().ExitTime(1).Duration(0);
    climb.ExitTransition("Land").If("Landing");
    base.State("Idle").Transition("Climb").If("Climb").Duration(0);

    for (bool landing : {false, true}) {
        SCOPED_TRACE(landing ? "landing" : "plain");
        Animator* a = Make(b.Build());
        a->SetBool("Landing", landing);
        a->SetTrigger("Climb");
        Frames(1, kDt);
        auto info = a->GetCurrentAnimatorStateInfo(0);
        // IsName accepts the bare state name as well as the full path from the layer down; the two
        // hashes keep these forms apart.
        EXPECT_TRUE(info.IsName("Start"));
        EXPECT_TRUE(info.IsName("Base Layer.Climb.Start"));
        EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Climb.Start"));
        EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Start"));
        // Start lasts 0.25 s, so the third frame, at 0.3 s, passes its exit time. Top has the same
        // length and gets three more frames.
        Frames(3, kDt);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Top"));
        Frames(3, kDt);
        EXPECT_EQ(CurrentName(*a, {"Idle", "Land", "Top"}), landing ? "Land" : "Idle");
        DestroyImmediate(&a->gameObject());
    }
}

// ---- layers ----

TEST_F(AnimatorTest, LayersRunTheirOwnMachinesWithWeights) {
    AnimatorControllerBuilder b("Layers");
    b.Bool("Aim");
    b.Layer("Base Layer").State("Run").Length(1).Loop();
    auto upper = b.Layer("Upper");
    upper.Weight(0.25f);
    upper.State("Empty");
    upper.State("Aim").Length(1).Loop();
    upper.State("Empty").Transition("Aim").If("Aim").Duration(0);
    Animator* a = Make(b.Build());

    EXPECT_EQ(a->LayerCount(), 2);
    EXPECT_EQ(a->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(a->GetLayerName(1), "Upper");
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.25f);
    a->SetLayerWeight(1, 0.8f);
    a->SetLayerWeight(0, 0.1f);  // the base layer always weighs 1
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.8f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);

    a->SetBool("Aim", true);
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    // The layers share the parameters but keep their own current states: Aim moves layer 1 and
    // leaves layer 0 in Run.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Aim"));
    EXPECT_TRUE(a->GetCurrentAnimatorClipInfo(1).size() == 1);
    // An empty state has no clip and the length of one second.
    a->SetBool("Aim", false);
    // Aim has to be false by now, or Empty's own transition would lead straight back to the Aim
    // state.
    a->Play("Empty", 1, 0);
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorClipInfo(1).empty());
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(1).length, 1.0f);
}

TEST_F(AnimatorTest, StateSpeedTimesSpeedParameterTimesAnimatorSpeed) {
    AnimatorControllerBuilder b("Speed");
    b.Float("Mult", 1);
    b.Layer("Base Layer").State("Run").Length(2).Loop().Speed(2).SpeedParameter("Mult");
    Animator* a = Make(b.Build());
    a->SetFloat("Mult", 0.5f);
    a->SetSpeed(3);
    Frames(2, kDt);  // 0.2 s × 3 × 2 × 0.5 = 0.6 s of a 2 s clip
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.3f, 1e-4f);
    // The info keeps the factors apart: speed is the state's own 2, without the Animator's 3, and
    // the parameter shows up as the multiplier.
    EXPECT_FLOAT_EQ(info.speed, 2);
    EXPECT_FLOAT_EQ(info.speedMultiplier, 0.5f);

    a->SetFloat("Mult", -1);  // backwards
    // 0.1 s × 3 × 2 × -1 is -0.6 s, or -0.3 of the 2 s clip, which takes 0.3 back to 0.
    Frames(1, kDt);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, TagsAreMatchedByName) {
    AnimatorControllerBuilder b("Tags");
    b.Layer("Base Layer").State("Swing").Length(1).Tag("Attack").Tag("Melee");
    Animator* a = Make(b.Build());
    // Read without running a frame, so the start state must be in place when Make returns.
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsTag("Attack"));
    EXPECT_TRUE(info.IsTag("Melee"));
    EXPECT_FALSE(info.IsTag("Swing"));
    // With two tags on the state, the hash is that of the first one given.
    EXPECT_EQ(info.tagHash, Animator::StringToHash("Attack"));
}
