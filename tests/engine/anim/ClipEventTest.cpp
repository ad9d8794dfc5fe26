/*
 * Tests when clip events fire and what reaches their receiver: once per pass and in order, however
 * much time one update covers. Controllers get events at fixed fractions of a clip, an
 * EventRecorder on the Animator's object writes the calls to a journal, and the tests compare that
 * with crossings worked out by hand. The recorder has to be added before time advances. Later
 * tests cover missing receivers, a silent layer, a handler that destroys its own object and times
 * too large for exact floating point.
 */
#include "tests/engine/anim/AnimatorTestSupport.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"

using namespace engine;
using anim_test::AnimatorTest;
using anim_test::EventRecorder;
using anim_test::Journal;
using ::testing::ElementsAre;

namespace {

// A 1 s clip with events at a quarter and at three quarters.
std::shared_ptr<const AnimatorController> Stepping(bool loop) {
    AnimatorControllerBuilder b("Steps");
    // Both events call Hit and differ in the argument, so the journal shows which one fired.
    b.Clip("Walk", 1).Loop(loop).Event(0.25f, "Hit", 1).Event(0.75f, "Hit", 2);
    b.Layer("Base Layer").State("Walk").Clip("Walk");
    return b.Build();
}

}  // namespace

TEST_F(AnimatorTest, EventsFireOncePerLoopAtTheirTimes) {
    Animator* a = Make(Stepping(true));
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    std::vector<std::pair<int, std::string>> seen;  // (frame, event)
    for (int frame = 1; frame <= 25; ++frame) {
        // Lines beyond this count were added by the coming frame, which gives each event its frame
        // number.
        size_t before = rec->journal->lines.size();
        Frames(1, kDt);
        for (size_t i = before; i < rec->journal->lines.size(); ++i) seen.emplace_back(frame, rec->journal->lines[i]);
    }
    // 0.25 is passed in frame 3 (0.2 -> 0.3), 0.75 in frame 8, then again a loop later.
    using P = std::pair<int, std::string>;
    EXPECT_THAT(seen, ElementsAre(P{3, "Hit:1"}, P{8, "Hit:2"}, P{13, "Hit:1"}, P{18, "Hit:2"}, P{23, "Hit:1"}));
}

TEST_F(AnimatorTest, FrameThatSkipsPastEventsStillFiresEachOnceInOrder) {
    struct Case {
        float speed;  // one frame of 0.3 s covers 0.3 × speed of the 1 s clip
        std::vector<std::string> expected;
    };
    // Speed 1 covers 0.3 and passes 0.25; speed 3 covers 0.9 and passes 0.75 too; speed 5 covers
    // 1.5, so the clip wraps and 0.25 comes again at 1.25.
    for (const Case& c : {Case{1, {"Hit:1"}}, Case{3, {"Hit:1", "Hit:2"}}, Case{5, {"Hit:1", "Hit:2", "Hit:1"}}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        Animator* a = Make(Stepping(true));
        a->SetSpeed(c.speed);
        auto* rec = a->gameObject().AddComponent<EventRecorder>();
        Frames(1, 0.3f);
        EXPECT_EQ(rec->journal->lines, c.expected);
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, UpdateSpanningSeveralLoopsFiresEveryLoopsEvents) {
    Animator* a = Make(Stepping(true));
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    a->Advance(2.6f);  // three crossings of 0.25 and two of 0.75
    EXPECT_THAT(rec->journal->lines, ElementsAre("Hit:1", "Hit:2", "Hit:1", "Hit:2", "Hit:1"));
}

TEST_F(AnimatorTest, OneShotClipFiresItsEventsOnceAndEventsAtTheStartFireOnEntry) {
    AnimatorControllerBuilder b("Once");
    b.Trigger("Again");
    b.Clip("Swing", 0.5f).Event(0, "Say", std::string("start")).Event(1, "Say", std::string("end"));
    auto base = b.Layer("Base Layer");
    base.State("Swing").Clip("Swing");
    // Swing is the only state, so this transition leads from Swing back into itself.
    base.AnyStateTransition("Swing").If("Again").Duration(0);
    Animator* a = Make(b.Build());
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    Frames(20, kDt);
    EXPECT_THAT(rec->journal->lines, ElementsAre("Say:start", "Say:end"));
    a->SetTrigger("Again");  // a new playback fires them again
    Frames(10, kDt);
    EXPECT_THAT(rec->journal->lines, ElementsAre("Say:start", "Say:end", "Say:start", "Say:end"));
}

TEST_F(AnimatorTest, EventArgumentsReachTheNamedOperation) {
    AnimatorControllerBuilder b("Args");
    // The times lie between frame steps, so frames 2 to 5 fire one event each: no argument, int,
    // float and string.
    b.Clip("All", 1).Event(0.15f, "Step").Event(0.25f, "Hit", 7).Event(0.35f, "Scale", 0.5f).Event(0.45f, "Say", std::string("hi"));
    b.Layer("Base Layer").State("All").Clip("All");
    Animator* a = Make(b.Build());
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    Frames(5, kDt);
    EXPECT_THAT(rec->journal->lines, ElementsAre("Step", "Hit:7", "Scale:0.500000", "Say:hi"));
}

TEST_F(AnimatorTest, EventWithoutReceiverIsWarnedOnceAndIgnored) {
    AnimatorControllerBuilder b("Nobody");
    b.Clip("Loop", 0.2f).Loop().Event(0.5f, "Unknown");
    b.Layer("Base Layer").State("Loop").Clip("Loop");
    Animator* a = Make(b.Build());
    a->gameObject().AddComponent<EventRecorder>();
    // 1 s runs through the 0.2 s loop five times, yet the repeated event must log a single
    // warning.
    Frames(10, kDt);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "event 'Unknown' of clip 'Loop' has no receiver"));
}

TEST_F(AnimatorTest, EventsOfAZeroWeightLayerDoNotFire) {
    AnimatorControllerBuilder b("Weights");
    b.Clip("Loop", 1).Loop().Event(0.5f, "Step");
    b.Layer("Base Layer").State("Idle").Length(1).Loop();
    b.Layer("Upper").Weight(0).State("Loop").Clip("Loop");
    Animator* a = Make(b.Build());
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    Frames(10, kDt);
    EXPECT_TRUE(rec->journal->lines.empty());
    a->SetLayerWeight(1, 1);
    // One more second crosses the middle once. The event passed over at weight 0 is not delivered
    // late, or there would be two lines.
    Frames(10, kDt);
    EXPECT_EQ(rec->journal->lines.size(), 1u);
}

namespace {

class SelfDestroyer : public Behaviour {
public:
    // Destroys the object and this component while its own message is being handled, so nothing
    // may touch members after the call.
    void Boom() { DestroyImmediate(&gameObject()); }
    const MessageTable* Messages() const override {
        // Static, so the table is built once and the returned pointer stays valid.
        static const auto table = MessageTable::Of<SelfDestroyer>({{"Boom", &SelfDestroyer::Boom}}, Behaviour::Messages());
        return &table;
    }
};

}  // namespace

TEST_F(AnimatorTest, EventHandlerMayDestroyTheObject) {
    AnimatorControllerBuilder b("Boom");
    // 0.4 and 0.45 of 0.2 s are 0.08 s and 0.09 s, both inside the first frame, so the second Boom
    // falls due in the same update that destroys its receiver.
    b.Clip("Fuse", 0.2f).Event(0.4f, "Boom").Event(0.45f, "Boom");
    b.Layer("Base Layer").State("Fuse").Clip("Fuse");
    Animator* a = Make(b.Build());
    a->gameObject().AddComponent<SelfDestroyer>();
    // Turns false once the object is destroyed; the plain pointer must not be used after that.
    Ref<GameObject> go(&a->gameObject());
    Frames(3, kDt);
    EXPECT_FALSE(go);
    EXPECT_EQ(Log::Count(LogLevel::Exception), 0);
}

TEST_F(AnimatorTest, AnAbsurdSpeedIsRefusedOnceAndTheClipHoldsStill) {
    // Past 2^53 a loop counter stepped by one never moves, so a speed of 1e20 used to hang the frame.
    AnimatorControllerBuilder b("Fast");
    b.Float("Rate", 1e20f);
    b.Clip("Walk", 1).Loop(true).Event(0.25f, "Hit", 1);
    b.Layer("Base Layer").State("Walk").Clip("Walk").SpeedParameter("Rate");
    Animator* a = Make(b.Build());
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    // Limits the count below to errors logged by the five frames.
    Log::Clear();
    Frames(5, kDt);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(rec->journal->lines.empty());
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    a->SetFloat("Rate", 1);  // a sane speed plays again
    Frames(5, kDt);
    EXPECT_THAT(rec->journal->lines, ElementsAre("Hit:1"));
}

TEST(DueClipEventsTest, TimesPastDoublePrecisionStillEnd) {
    AnimationClip clip;
    clip.events.push_back(AnimationEvent{});
    clip.events.back().time = 0.5f;
    std::vector<const AnimationEvent*> due;
    // Both times lie beyond 2^53, first forwards and then backwards. The calls must return, and
    // the bound shows that the list does not grow with the number of loops between them.
    DueClipEvents(clip, true, 1e17f, 1e20f, false, due);
    DueClipEvents(clip, true, 1e20f, 1e17f, false, due);
    EXPECT_LE(due.size(), 130u);
}
