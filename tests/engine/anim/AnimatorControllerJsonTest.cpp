/*
 * Tests that a controller read from JSON equals one built in C++, and that faulty JSON is reported
 * yet still yields a usable animator. Fingerprint() turns both controllers into text, so a
 * mismatch shows up as a readable difference. The sample is then played from state to state, each
 * step relying on the state and parameters the previous one left. A table of faulty documents
 * feeds one parameterised test, and the last tests cover a missing resource and one served from
 * memory.
 */
#include <sstream>

#include "engine/core/Resources.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using anim_test::AnimatorTest;
using anim_test::EventRecorder;
using ::testing::ElementsAre;

namespace {

// The type index comes first so that an int 1 and a float 1 stay different even where both
// conversions print the same text.
std::string Arg(const MessageArg& a) {
    std::ostringstream out;
    out << a.index() << ':' << MessageTable::AsString(a) << MessageTable::AsFloat(a);
    return out.str();
}

// Everything the animator reads from a compiled controller, written out for comparison.
std::string Fingerprint(const AnimatorController& c) {
    // The text follows stored order, so both sources have to declare parameters, clips, states and
    // transitions in the same sequence. Floats print with the stream's default six significant
    // digits; a smaller difference goes unseen.
    std::ostringstream o;
    for (const auto& p : c.Parameters())
        o << "P " << p.name << ' ' << int(p.type) << ' ' << p.defaultFloat << ' ' << p.defaultInt << ' ' << p.defaultBool << '\n';
    for (const auto& clip : c.Clips()) {
        // Of the root curves only z is written, and only its Length(), so other key values or a
        // changed x or y curve would not alter the text.
        o << "C " << clip.name << ' ' << clip.length << ' ' << clip.loop << ' ' << clip.rootMotion.velocity.ToString() << ' '
          << clip.rootMotion.useCurves << ' ' << clip.rootMotion.z.Length() << '\n';
        for (const auto& e : clip.events) o << "  E " << e.time << ' ' << e.functionName << ' ' << Arg(e.argument) << '\n';
    }
    for (int l = 0; l < c.LayerCount(); ++l) {
        const auto& layer = c.GetLayer(l);
        o << "L " << layer.name << ' ' << layer.defaultWeight << ' ' << layer.ikPass << ' ' << layer.defaultState << '\n';
        for (const auto& s : layer.states) {
            o << "  S " << s.fullPath << ' ' << s.clip << ' ' << s.speed << ' ' << s.speedParameter << ' ' << s.machine << ' '
              << s.tagCount << ' ' << s.loop.has_value() << " t";
            for (int t : s.transitions) o << ' ' << t;
            o << '\n';
        }
        for (const auto& m : layer.machines) {
            o << "  M " << m.fullPath << ' ' << m.parent << ' ' << m.defaultState << " x";
            for (int t : m.exitTransitions) o << ' ' << t;
            o << '\n';
        }
        for (const auto& t : layer.transitions) {
            o << "  T " << t.source << ' ' << t.destination << ' ' << t.exitMachine << ' ' << t.valid << ' ' << t.anyState << ' '
              << t.desc.hasExitTime << ' ' << t.desc.exitTime << ' ' << t.desc.duration << ' ' << t.desc.hasFixedDuration << ' '
              << t.desc.offset << ' ' << int(t.desc.interruptionSource) << ' ' << t.desc.canTransitionToSelf << " c";
            for (const auto& cond : t.conditions) o << ' ' << int(cond.mode) << '/' << cond.parameter << '/' << cond.threshold;
            o << '\n';
        }
    }
    return o.str();
}

std::shared_ptr<const AnimatorController> SampleInCpp() {
    // Mirrors the JSON sample, so a change to one needs the same change in the other. States are
    // declared before the transitions that name them; the repeated State("Grounded") calls go on
    // with the state made earlier.
    AnimatorControllerBuilder b("Sample");
    b.Float("Forward").Float("AnimSpeed", 1).Bool("OnGround", true).Int("Melee", -2).Trigger("Jump").Trigger("Die");
    b.Clip("Locomotion", 1).Loop().Event(0.25f, "Step", 0).Event(0.75f, "Step", 1).RootVelocity({0, 0, 1.5f});
    b.Clip("JumpUp", 0.6f);
    b.Clip("Punch", 0.5f).Event(0.4f, "Hit", 1.0f);
    b.Clip("Death", 1.2f).RootCurves({}, {}, AnimationCurve({Keyframe(0, 0), Keyframe(1.2f, -0.5f)}));
    auto base = b.Layer("Base Layer");
    base.IKPass().DefaultState("Grounded");
    base.State("Grounded").Clip("Locomotion").SpeedParameter("AnimSpeed").Tag("Move");
    base.State("Airborne").Clip("JumpUp");
    base.State("Dead").Clip("Death");
    // The state machine shares the name Melee with the int parameter without a clash. Punch leaves
    // after one full play (exit time 1) and without a blend (duration 0).
    base.StateMachine("Melee").State("Punch").Clip("Punch").Tag("Attack").ExitTransition().ExitTime(1).Duration(0);
    base.State("Grounded").Transition("Airborne").If("Jump").Duration(0.1f);
    // The default of -2 keeps this closed, as -2 > -1 is false; writing 0 opens it.
    base.State("Grounded").Transition("Melee.Punch").Greater("Melee", -1).Duration(0.05f);
    base.State("Airborne").Transition("Grounded").ExitTime(0.9f).Duration(0.2f).If("OnGround");
    base.AnyStateTransition("Dead").If("Die").Duration(0).CanTransitionToSelf(false);
    b.Layer("Upper Body").Weight(0).State("Empty");
    return b.Build();
}

}  // namespace

TEST_F(AnimatorTest, JsonAndBuilderProduceTheSameController) {
    auto fromJson = AnimatorController::Load("Animators/Sample");
    // Checked before the texts are compared, because a loader that reports a problem and patches
    // it up could still end with the same fingerprint.
    EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Warning), 0);
    EXPECT_EQ(fromJson->Name(), "Sample");
    EXPECT_EQ(Fingerprint(*fromJson), Fingerprint(*SampleInCpp()));
    EXPECT_EQ(AnimatorController::Load("Animators/Sample"), fromJson);  // parsed once per World
}

TEST_F(AnimatorTest, SampleControllerPlaysThroughJumpPunchAndDeath) {
    Animator* a = Make(AnimatorController::Load("Animators/Sample"));
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    // Five frames of 0.1 s put the 1 s locomotion clip at 0.5, past the event at 0.25 and short of
    // the one at 0.75, so one Step is journalled.
    Frames(5, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("Move"));
    EXPECT_THAT(rec->journal->lines, ElementsAre("Step"));  // the first footstep, at a quarter

    a->SetTrigger("Jump");
    Frames(1, kDt);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Airborne"));
    // The way back opens at 0.9 * 0.6 s = 0.54 s and then blends, so the check accepts Grounded as
    // the current or the next state; three more frames finish the blend.
    Frames(8, kDt);  // 0.9 of the 0.6 s jump, on the ground: back
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Grounded") || a->GetNextAnimatorStateInfo(0).IsName("Grounded"));
    Frames(3, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));

    a->SetInteger("Melee", 0);
    Frames(2, kDt);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Base Layer.Melee.Punch"));
    EXPECT_TRUE(info.IsTag("Attack"));
    // Reset while the punch still plays; left at 0, the condition would hold again on the return
    // to Grounded and start another punch.
    a->SetInteger("Melee", -2);
    Frames(5, kDt);  // the punch ends and leaves its machine for the layer's default
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));

    a->SetTrigger("Die");
    Frames(2, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

// One faulty document and the log entry it should cause; message is a fragment to find at the
// given level. The label ends up in the test's name, so it must be unique and free of spaces and
// punctuation.
struct BadInput {
    const char* label;
    const char* json;
    LogLevel level;
    const char* message;
};

class BrokenControllers : public AnimatorTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BrokenControllers, AreReportedAndStillGiveAWorkingAnimator) {
    const BadInput& c = GetParam();
    auto controller = AnimatorController::FromJson(c.json, "Test/Broken");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(Log::Contains(c.level, c.message)) << "log: " << (Log::Entries().empty() ? "" : Log::Entries().back().text);
    EXPECT_TRUE(Log::Contains(c.level, "'Test/Broken'"));
    Animator* a = Make(controller);
    // Both parameters are set so that a condition surviving from a faulty transition would be met.
    // In UnknownParameter, dropping just the Ghost test would leave Go, and the trigger would
    // carry the animator to B.
    a->SetTrigger("Go");
    a->SetBool("Flag", true);
    Frames(5, kDt);
    EXPECT_EQ(Log::Count(LogLevel::Exception), 0);
    // Whatever went wrong, nothing moved to the state the broken transition names.
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

// Joins adjacent literals into one document with states A and B, where extraA lands inside A's
// object. It must be a string literal that starts with a comma: R"(, "speed": "fast")" gives
// {"name": "A", "length": 1, "loop": true, "speed": "fast"}. Commas inside the raw string do not
// split the macro argument.
#define STATES_AB(extraA) \
    R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Flag", "type": "bool"}], "layers": [{"states": [)" \
    R"({"name": "A", "length": 1, "loop": true)" extraA R"(}, {"name": "B", "length": 1}]}]})"

// The lambda at the end names each case after its label, as in
// Animator/BrokenControllers.AreReportedAndStillGiveAWorkingAnimator/NotJson. An unknown field and
// a transition that could never fire are expected as warnings, the other rows as errors.
INSTANTIATE_TEST_SUITE_P(
    Animator, BrokenControllers,
    ::testing::Values(
        BadInput{"NotJson", "{ not json", LogLevel::Error, "is not valid JSON"},
        BadInput{"NotAnObject", "[1, 2]", LogLevel::Error, "the document should be an object"},
        BadInput{"WrongFieldType", STATES_AB(R"(, "speed": "fast")"), LogLevel::Error, "field 'speed' should be a number"},
        BadInput{"UnknownField", STATES_AB(R"(, "spede": 2)"), LogLevel::Warning, "unknown field 'spede'"},
        BadInput{"UnknownDestination", STATES_AB(R"(, "transitions": [{"to": "Nowhere", "conditions": [{"parameter": "Go"}]}])"),
                 LogLevel::Error, "goes to 'Nowhere', which does not exist"},
        BadInput{"UnknownParameter",
                 STATES_AB(R"(, "transitions": [{"to": "B", "conditions": [{"parameter": "Ghost"}, {"parameter": "Go"}]}])"),
                 LogLevel::Error, "tests parameter 'Ghost', which does not exist"},
        BadInput{"KindMismatch",
                 STATES_AB(R"(, "transitions": [{"to": "B", "conditions": [{"parameter": "Flag", "mode": "greater"}]}])"),
                 LogLevel::Error, "in a way its kind does not allow"},
        BadInput{"TriggerIfNot",
                 STATES_AB(R"(, "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "ifNot"}]}])"),
                 LogLevel::Error, "in a way its kind does not allow"},
        BadInput{"UnknownMode", STATES_AB(R"(, "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "sometimes"}], "exit": true}])"),
                 LogLevel::Error, "unknown condition mode 'sometimes'"},
        BadInput{"NoConditionNoExitTime", STATES_AB(R"(, "transitions": [{"to": "B"}])"), LogLevel::Warning,
                 "neither conditions nor an exit time"},
        BadInput{"MissingDefault", R"({"layers": [{"defaultState": "Missing", "states": [{"name": "A"}]}]})", LogLevel::Error,
                 "default state 'Missing' does not exist"},
        BadInput{"ZeroLength", R"({"clips": [{"name": "C", "length": 0}], "layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
                 LogLevel::Error, "clip 'C' has length 0"},
        BadInput{"UndefinedClip", R"({"layers": [{"states": [{"name": "A", "clip": "Ghost"}]}]})", LogLevel::Error,
                 "plays clip 'Ghost', which is not defined"},
        BadInput{"EventOutOfRange", R"({"clips": [{"name": "C", "events": [{"time": 1.5, "function": "Step"}]}]})", LogLevel::Error,
                 "outside 0..1"},
        BadInput{"UnknownParameterType", R"({"parameters": [{"name": "X", "type": "double"}]})", LogLevel::Error,
                 "unknown type 'double'"},
        BadInput{"DuplicateParameter", R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "Go"}]})", LogLevel::Error,
                 "parameter 'Go' repeats"},
        BadInput{"DuplicateState", R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", LogLevel::Error,
                 "two entries named 'A'"},
        BadInput{"AnyStateToExit", R"({"layers": [{"states": [{"name": "A"}], "anyStateTransitions": [{"exit": true, "exitTime": 1}]}]})",
                 LogLevel::Error, "any-state transitions cannot"},
        BadInput{"BadSpeedParameter", R"({"parameters": [{"name": "I", "type": "int"}], "layers": [{"states": [{"name": "A", "speedParameter": "I"}]}]})",
                 LogLevel::Error, "speed parameter 'I' is not a float parameter"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnimatorTest, MissingControllerResourceGivesAnEmptyController) {
    auto c = AnimatorController::Load("Animators/DoesNotExist");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "'Animators/DoesNotExist' was not found"));
    // The empty controller still has one layer, so layer 0 can be queried; a path hash of 0 says
    // that no state is current.
    EXPECT_EQ(c->LayerCount(), 1);
    Animator* a = Make(c);
    Frames(2, kDt);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
}

TEST_F(AnimatorTest, ResourceOverrideServesControllerText) {
    Resources::SetOverride("Animators/FromMemory", R"({"layers": [{"states": [{"name": "Only", "length": 2, "loop": true}]}]})");
    Animator* a = Make(AnimatorController::Load("Animators/FromMemory"));
    Frames(1, kDt);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Only"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 2);
    // EXPECT_ checks let the test run on after a failure, so the override is removed in that case
    // too and cannot reach a later test.
    Resources::ClearOverrides();
}
