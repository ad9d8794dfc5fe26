/*
 * Tests how an animator stores parameters and what becomes of them, and of the playing state, when
 * its object is deactivated, disabled, rebound or copied. Most tests start from Params(), write
 * values or fire the Jump trigger, run a few frames and compare with the controller's defaults.
 * The normalised times checked follow from 0.1 s frames and states 1 s long, so each playing frame
 * adds 0.1.
 */
#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using anim_test::AnimatorTest;

namespace {

// The float, int and bool defaults differ from 0 and false, so a reset to the controller's
// defaults cannot be confused with the plain zeros an inactive animator returns. Jump names both a
// trigger and a state.
std::shared_ptr<const AnimatorController> Params() {
    AnimatorControllerBuilder b("Params");
    b.Float("Forward", 0.5f).Int("Melee", -2).Bool("Crouch", true).Trigger("Jump");
    auto base = b.Layer("Base Layer");
    base.State("Idle").Length(1).Loop();
    base.State("Jump").Length(1).Loop();
    base.State("Idle").Transition("Jump").If("Jump").Duration(0);
    return b.Build();
}

static_assert(Animator::StringToHash("Forward") == AnimatorHash("Forward"), "ids are computable at compile time");

}  // namespace

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndAreReachedByIdOrName) {
    Animator* a = Make(Params());
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.5f);
    EXPECT_EQ(a->GetInteger("Melee"), -2);
    EXPECT_TRUE(a->GetBool("Crouch"));
    EXPECT_FALSE(a->GetBool("Jump"));
    EXPECT_EQ(a->ParameterCount(), 4);
    // Indices start at 0 and follow the order of declaration, which makes Jump, the fourth, number
    // 3.
    EXPECT_EQ(a->GetParameter(3)->name, "Jump");
    EXPECT_TRUE(a->HasParameter(Animator::StringToHash("Melee")));

    const int forward = Animator::StringToHash("Forward");
    a->SetFloat(forward, 2.5f);
    a->SetInteger(Animator::StringToHash("Melee"), 3);
    a->SetBool("Crouch", false);
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 2.5f);
    EXPECT_EQ(a->GetInteger(Animator::StringToHash("Melee")), 3);
    EXPECT_FALSE(a->GetBool(Animator::StringToHash("Crouch")));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST_F(AnimatorTest, DampedFloatTakesOneSmoothDampStepPerWrite) {
    Animator* a = Make(Params());
    a->SetFloat("Forward", 0);
    // Damping needs a velocity carried from one write to the next. The test keeps its own and
    // feeds it through the same function, so an animator that lost or restarted its velocity would
    // drift apart after the first write.
    float expected = 0, velocity = 0;
    for (int i = 0; i < 30; ++i) {
        a->SetFloat("Forward", 1.0f, 0.1f, 0.02f);
        expected = Mathf::SmoothDamp(expected, 1.0f, velocity, 0.1f, Mathf::Infinity, 0.02f);
        ASSERT_FLOAT_EQ(a->GetFloat("Forward"), expected) << "write " << i;
    }
    EXPECT_NEAR(a->GetFloat("Forward"), 1.0f, 0.02f);
    a->SetFloat("Forward", 1.0f, 0.1f, 0);  // no time: no step
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), expected);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreWarnedOnceAndChangeNothing) {
    Animator* a = Make(Params());
    for (int i = 0; i < 3; ++i) {
        a->SetFloat("Nope", 1);
        a->SetFloat("Melee", 1);  // an int
        a->SetTrigger("Crouch");  // a bool
    }
    // Nine bad writes but three warnings, one for each parameter name.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 3);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "parameter 'Melee' is not of the kind used with it"));
    EXPECT_FLOAT_EQ(a->GetFloat("Nope"), 0);
    EXPECT_EQ(a->GetInteger("Melee"), -2);
    EXPECT_TRUE(a->GetBool("Crouch"));
}

TEST_F(AnimatorTest, WritesToAnInactiveObjectsAnimatorAreIgnoredAndReadsGiveDefaults) {
    // Never active: not initialised at all.
    auto* go = GameObject::Create("Inactive");
    // Has to come before AddComponent, or the animator would initialise on an active object and
    // this would test a different case.
    go->SetActive(false);
    auto* a = go->AddComponent<Animator>(Params());
    a->SetFloat("Forward", 9);
    a->SetInteger("Melee", 9);
    a->SetBool("Crouch", false);
    a->SetTrigger("Jump");
    a->Play("Jump");
    a->CrossFade("Jump", 0.1f);
    a->SetLayerWeight(0, 0);
    a->SetIKPosition(AvatarIKGoal::LeftHand, {1, 2, 3});
    a->Rebind();
    a->Advance(1);
    EXPECT_FALSE(a->IsInitialized());
    // Without initialisation the reads give 0 and false, not the controller's 0.5 and true.
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0);
    EXPECT_FALSE(a->GetBool("Crouch"));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorClipInfo(0).empty());

    go->SetActive(true);  // the writes above left nothing behind
    // Defaults are in place as soon as the object is active, before a frame has run.
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.5f);
    EXPECT_TRUE(a->GetBool("Crouch"));
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(Log::Count(LogLevel::Warning) + Log::Count(LogLevel::Error), 0);
}

TEST_F(AnimatorTest, DeactivatingResetsTheAnimatorUnlessItKeepsItsState) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keeps" : "resets");
        Animator* a = Make(Params());
        a->SetKeepStateOnDisable(keep);
        a->SetFloat("Forward", 3);
        a->SetTrigger("Jump");
        Frames(3, kDt);
        a->gameObject().SetActive(false);
        a->SetFloat("Forward", 7);  // ignored while inactive
        // Reads give 0 while inactive even if the state is kept; the kept value of 3 comes back on
        // activation.
        EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0);
        a->gameObject().SetActive(true);
        EXPECT_FLOAT_EQ(a->GetFloat("Forward"), keep ? 3.0f : 0.5f);
        auto info = a->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(keep ? "Jump" : "Idle"));
        // The first of the three frames takes the transition, whose duration is 0, and Jump starts
        // at 0. The other two add 0.1 each, which gives 0.2.
        EXPECT_NEAR(info.normalizedTime, keep ? 0.2f : 0.0f, 1e-4f);
        // Removes this round's object so that the second round runs with its own animator alone.
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, DisabledAnimatorPausesButTakesWrites) {
    Animator* a = Make(Params());
    Frames(2, kDt);
    a->SetEnabled(false);
    a->SetTrigger("Jump");
    Frames(5, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Two frames brought the state to 0.2 and the five disabled ones added nothing. The trigger
    // set meanwhile waits and is used on the first frame after enabling.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    a->SetEnabled(true);
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
}

TEST_F(AnimatorTest, RebindReturnsToDefaults) {
    Animator* a = Make(Params());
    a->SetTrigger("Jump");
    a->SetInteger("Melee", 4);
    Frames(3, kDt);
    a->Rebind();
    // No frame runs after Rebind(), so parameters, state and time are all reset within the call.
    EXPECT_EQ(a->GetInteger("Melee"), -2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorTest, CopiesKeepControllerAndSettingsNotRuntimeState) {
    Animator* a = Make(Params(), "Original");
    a->SetSpeed(2);
    a->SetApplyRootMotion(true);
    a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    a->SetAvatar(std::make_shared<Avatar>("Custom"));
    a->SetFloat("Forward", 4);
    a->SetTrigger("Jump");
    Frames(3, kDt);

    GameObject* copy = Instantiate(a->gameObject());
    auto* c = copy->GetComponent<Animator>();
    ASSERT_NE(c, nullptr);
    // Compares pointers: both animators share one controller, while parameter values and the
    // playing state belong to each.
    EXPECT_EQ(c->RuntimeController(), a->RuntimeController());
    EXPECT_FLOAT_EQ(c->Speed(), 2);
    EXPECT_TRUE(c->ApplyRootMotion());
    EXPECT_EQ(c->UpdateMode(), AnimatorUpdateMode::UnscaledTime);
    EXPECT_EQ(c->GetAvatar()->Name(), "Custom");
    EXPECT_FLOAT_EQ(c->GetFloat("Forward"), 0.5f);
    EXPECT_FALSE(c->GetBool("Jump"));
    EXPECT_TRUE(c->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(c->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // The original is untouched and both run on.
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 4);
    // One more frame shows that the copy did not inherit the trigger, which would have taken it to
    // Jump.
    Frames(1, kDt);
    EXPECT_TRUE(c->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
}

TEST_F(AnimatorTest, AnimatorWithoutControllerAnswersDefaults) {
    auto* a = GameObject::Create("Bare")->AddComponent<Animator>();
    a->SetFloat("X", 1);
    a->Play("X");
    Frames(2, kDt);
    EXPECT_FALSE(a->HasController());
    // Having no controller means no layers at all, unlike a controller that failed to load, which
    // has one empty layer.
    EXPECT_EQ(a->LayerCount(), 0);
    EXPECT_FLOAT_EQ(a->GetFloat("X"), 0);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
}
