/*
 * Checks which callbacks state machine behaviours get, in what order, and what they may do to
 * their animator from inside one. RecordingBehaviour writes labelled lines to a shared journal and
 * keeps its own counts, while ActingBehaviour runs a function the test hands it. Each test builds
 * a controller, gives it to an animator and steps it by frames of 0.1 s. The journal has to be set
 * before the first frame, because that is when the starting state is entered.
 */
#include <stdexcept>

#include "engine/anim/AnimatorOverrideController.h"
#include "engine/core/Resources.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using anim_test::ActingBehaviour;
using anim_test::AnimatorTest;
using anim_test::Journal;
using anim_test::Label;
using anim_test::RecordingBehaviour;
using ::testing::ElementsAre;

namespace {

// Builds two looping one-second states with a recorder each, joined by a transition on the trigger
// Go. A duration of 0 makes the switch instant, a longer one blends. Asking for State("A") a
// second time reaches the state already made, so the transition is added to it.
std::shared_ptr<const AnimatorController> TwoStates(float duration) {
    AnimatorControllerBuilder b("Order");
    b.Trigger("Go");
    auto base = b.Layer("Base Layer");
    base.State("A").Length(1).Loop().Behaviour<RecordingBehaviour>(Label("A"));
    base.State("B").Length(1).Loop().Behaviour<RecordingBehaviour>(Label("B"));
    base.State("A").Transition("B").If("Go").Duration(duration);
    return b.Build();
}

}  // namespace

TEST_F(AnimatorTest, BehavioursHearEnterUpdateAndExitInOrderAcrossATimedTransition) {
    auto journal = RecordingBehaviour::target = std::make_shared<Journal>();
    Animator* a = Make(TwoStates(0.15f));
    Frames(1, kDt);
    a->SetTrigger("Go");
    // Both states update in the first two of these frames. In the third, A exits before B updates,
    // so a state gets no update in the frame it leaves.
    Frames(3, kDt);
    // The destination is entered when the blend starts; the source exits when it ends.
    EXPECT_THAT(journal->lines, ElementsAre("enter A", "update A",                 //
                                            "enter B", "update A", "update B",     //
                                            "update A", "update B",                //
                                            "exit A", "update B"));
}

TEST_F(AnimatorTest, InstantTransitionExitsTheSourceBeforeEnteringTheDestination) {
    auto journal = RecordingBehaviour::target = std::make_shared<Journal>();
    Animator* a = Make(TwoStates(0));
    Frames(1, kDt);
    a->SetTrigger("Go");
    // Exit, enter and the first update of B all fall in this one frame, and A gets no further
    // update in it.
    Frames(1, kDt);
    EXPECT_THAT(journal->lines, ElementsAre("enter A", "update A", "exit A", "enter B", "update B"));
}

TEST_F(AnimatorTest, UpdateSeesTheStatesNormalisedTimeGrowOverLoops) {
    AnimatorControllerBuilder b("Times");
    b.Layer("Base Layer").State("Shoot").Length(0.5f).Loop().Behaviour<RecordingBehaviour>(Label("S"));
    Animator* a = Make(b.Build());
    Frames(6, kDt);
    auto* rec = a->GetBehaviour<RecordingBehaviour>();
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->updateTimes.size(), 6u);
    // Each 0.1 s frame is a fifth of the 0.5 s state. The first value is 0.2 and not 0, so a
    // behaviour sees the time after the step, and the count runs on past 1 without wrapping.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(rec->updateTimes[i], expected[i], 1e-4f);
}

TEST_F(AnimatorTest, EachAnimatorHasItsOwnBehaviourInstances) {
    // Both animators share this one controller, so any separate state has to come from instances
    // made per animator.
    auto controller = TwoStates(0);
    Animator* first = Make(controller, "First");
    Animator* second = Make(controller, "Second");
    Frames(2, kDt);
    second->gameObject().SetActive(false);
    Frames(3, kDt);
    auto* a = first->GetBehaviour<RecordingBehaviour>();
    auto* b = second->GetBehaviours<RecordingBehaviour>().front();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->calls, 6);  // enter + five updates
    EXPECT_EQ(b->calls, 3);  // enter + two updates, then its object went inactive
    // One recorder per state: B's instance exists although B was never entered.
    EXPECT_EQ(first->GetBehaviours<RecordingBehaviour>().size(), 2u);
}

TEST_F(AnimatorTest, SubMachineBehavioursHearItsStatesAndItsEnterAndExit) {
    auto journal = RecordingBehaviour::target = std::make_shared<Journal>();
    AnimatorControllerBuilder b("Machine");
    b.Trigger("Climb");
    auto base = b.Layer("Base Layer");
    base.State("Idle").Length(1).Loop();
    auto climb = base.StateMachine("Climb");
    // Attached to the machine and not to a state, so this one instance hears Start and Top as well
    // as the machine's own enter and exit.
    climb.Behaviour<RecordingBehaviour>(Label("Climb"));
    // Each state lasts exactly one 0.1 s frame, so with an exit time of 1 it is left in the frame
    // after it was entered.
    climb.State("Start").Length(0.1f);
    climb.State("Top").Length(0.1f);
    climb.State("Start").Transition("Top").ExitTime(1).Duration(0);
    // This leaves the sub-machine without naming a target; the layer then goes back to Idle, which
    // has no behaviour and adds nothing to the journal.
    climb.State("Top").ExitTransition().ExitTime(1).Duration(0);
    base.State("Idle").Transition("Climb").If("Climb").Duration(0);
    Animator* a = Make(b.Build());
    a->SetTrigger("Climb");
    Frames(3, kDt);
    EXPECT_THAT(journal->lines, ElementsAre("machine-enter Climb", "enter Climb", "update Climb",  // Idle -> Start
                                            "exit Climb", "enter Climb", "update Climb",           // Start -> Top
                                            "exit Climb", "machine-exit Climb"));                  // Top -> exit -> Idle
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, JsonControllersNameRegisteredBehaviours) {
    // The JSON refers to the type by this name, so it is registered before the controller is
    // loaded.
    StateMachineBehaviours::Register<RecordingBehaviour>("RecordingBehaviour");
    auto journal = RecordingBehaviour::target = std::make_shared<Journal>();
    // A behaviour can be an object with a type and settings or just a bare name. The second one
    // here is unknown on purpose.
    auto c = AnimatorController::FromJson(R"({
        "layers": [{"states": [
            {"name": "Idle", "length": 1, "loop": true,
             "behaviours": [{"type": "RecordingBehaviour", "label": "I"}, "NoSuchBehaviour"]}]}]})",
                                          "Test/Registry");
    Animator* a = Make(c);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "'NoSuchBehaviour', which is not registered"));
    Frames(2, kDt);
    EXPECT_THAT(journal->lines, ElementsAre("enter I", "update I", "update I"));
    // Asking for the base type finds behaviours of every class, so a count of 1 shows that the
    // unknown name left no entry behind.
    EXPECT_EQ(a->GetBehaviours<StateMachineBehaviour>().size(), 1u);
}

TEST_F(AnimatorTest, BehaviourMayDriveItsAnimatorFromACallback) {
    AnimatorControllerBuilder b("Drive");
    b.Trigger("Next");
    auto base = b.Layer("Base Layer");
    base.State("A").Length(1).Loop().Behaviour<ActingBehaviour>();
    base.State("B").Length(1).Loop();
    base.State("A").Transition("B").If("Next").Duration(0);
    Animator* a = Make(b.Build());
    a->GetBehaviour<ActingBehaviour>()->onUpdate = [](Animator& animator, const AnimatorStateInfo& info) {
        // Normalised time reads 0.1, 0.2, 0.3, so the trigger is first set in the third frame and
        // acts in the fourth. The limit lies between two steps, which keeps rounding out of the
        // result.
        if (info.normalizedTime > 0.25f) animator.SetTrigger("Next");  // taken at the next update
    };
    Frames(3, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST_F(AnimatorTest, ControllerSwappedFromACallbackTakesOverAfterTheUpdate) {
    AnimatorControllerBuilder other("Other");
    other.Layer("Base Layer").State("Elsewhere").Length(1).Loop();
    auto otherController = other.Build();

    AnimatorControllerBuilder b("Swap");
    b.Layer("Base Layer").State("A").Length(1).Loop().Behaviour<ActingBehaviour>();
    Animator* a = Make(b.Build());
    // The behaviour instances exist as soon as the animator is made, but enter waits for the first
    // frame, so there is still time to set this function.
    a->GetBehaviour<ActingBehaviour>()->onEnter = [&](Animator& animator, const AnimatorStateInfo&) {
        animator.SetController(otherController);
    };
    Frames(1, kDt);
    EXPECT_EQ(a->RuntimeController(), otherController);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Elsewhere"));
    Frames(2, kDt);
    // Two frames give 0.2, so the frame that made the swap added no time to the new state.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, BehaviourThatDestroysItsObjectEndsTheUpdateSafely) {
    for (bool immediate : {true, false}) {
        AnimatorControllerBuilder b("Destroy");
        auto base = b.Layer("Base Layer");
        // The order matters: the acting behaviour runs first, so an update reaching the recorder
        // would mean that the pass went on after the object was gone or inactive.
        base.State("A").Length(1).Loop().Behaviour<ActingBehaviour>().Behaviour<RecordingBehaviour>(Label("after"));
        Animator* a = Make(b.Build());
        // The raw pointer dangles once the object is destroyed; the Ref turns false instead and
        // can still be tested.
        Ref<GameObject> go(&a->gameObject());
        a->GetBehaviour<ActingBehaviour>()->onUpdate = [immediate](Animator& animator, const AnimatorStateInfo&) {
            if (immediate) DestroyImmediate(&animator.gameObject());
            else animator.gameObject().SetActive(false);
        };
        Frames(3, kDt);
        EXPECT_EQ(bool(go), !immediate);
        if (go) {
            EXPECT_EQ(go->GetComponent<Animator>()->GetBehaviour<RecordingBehaviour>()->calls, 1);  // its enter only
        }
        EXPECT_EQ(Log::Count(LogLevel::Exception), 0);
    }
}

TEST_F(AnimatorTest, ThrowingBehaviourIsLoggedAndTheAnimatorGoesOn) {
    AnimatorControllerBuilder b("Throw");
    b.Layer("Base Layer").State("A").Length(1).Loop().Behaviour<ActingBehaviour>();
    Animator* a = Make(b.Build());
    int throws = 1;
    a->GetBehaviour<ActingBehaviour>()->onUpdate = [&](Animator&, const AnimatorStateInfo&) {
        // Only the first call throws: the counter goes from 1 to 0 and then below, and the test is
        // made before each decrement.
        if (throws-- > 0) throw std::runtime_error("boom");
    };
    Frames(1, kDt);
    EXPECT_TRUE(Log::Contains(LogLevel::Exception, "Animator on 'Body': boom"));
    Frames(2, kDt);
    // Three frames make 0.3, so the frame that threw still moved the state on.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
    a->SetController(nullptr);  // taken at once: the update that threw is over
    EXPECT_FALSE(a->HasController());
}
