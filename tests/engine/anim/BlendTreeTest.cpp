/*
 * Tests blend trees, where one state mixes several clips by parameter, and the Animation
 * component, which plays single clips by name. The tree tests share a controller whose clips
 * differ in length and root velocity, so wrong weights show up as a wrong distance too. MotionSum
 * adds up the root motion and EventRecorder lists the events, and both must be on the object
 * before frames run. A tree's cycle length is the weighted mean of its clip lengths, on which the
 * expected speeds and event counts rest.
 */
#include "engine/anim/Animation.h"
#include "engine/anim/AnimatorModule.h"
#include "engine/core/Log.h"
#include "tests/engine/anim/AnimatorTestSupport.h"

using namespace engine;
using anim_test::AnimatorTest;
using anim_test::EventRecorder;

namespace {

BlendTreeDesc Locomotion1D() {
    BlendTreeDesc tree;
    tree.parameter = "Forward";
    // Clip and threshold, in ascending order; a value between two thresholds mixes just those two
    // neighbours.
    tree.children = {{"Idle", 0}, {"Walk", 0.5f}, {"Run", 1}};
    return tree;
}

// Idle does not move; Walk 2 per second over 1 s; Run 6 per second over 0.5 s.
AnimatorControllerBuilder LocomotionController(BlendTreeDesc tree) {
    AnimatorControllerBuilder b("Locomotion");
    // Both axes are declared so that one controller serves the one-dimensional tree, which reads
    // Forward, and the two-dimensional one.
    b.Float("Forward").Float("Side");
    b.Clip("Idle", 2).Loop();
    b.Clip("Walk", 1).Loop().RootVelocity({0, 0, 2}).Event(0.5f, "Step");
    b.Clip("Run", 0.5f).Loop().RootVelocity({0, 0, 6}).Event(0.5f, "Hit", 1);
    b.Clip("Left", 1).Loop().RootVelocity({-2, 0, 0});
    b.Clip("Right", 1).Loop().RootVelocity({2, 0, 0});
    b.Layer("Base Layer").State("Move").BlendTree(std::move(tree));
    return b;
}

class MotionSum : public Behaviour {
public:
    // The result of GetComponent is used unchecked, so this component belongs on an object that
    // has an Animator.
    void OnAnimatorMove() override { position += GetComponent<Animator>()->DeltaPosition(); }
    Vector3 position;
};

}  // namespace

TEST_F(AnimatorTest, OneDimensionalBlendWeightsFollowTheParameter) {
    struct Case {
        float forward;
        float idle, walk, run;
        // Root units per second: the children share the normalised time, so each moves its cycle's
        // displacement, weighted, once per tree cycle (the weighted length).
        float speed;
        float length;
    };
    // Second row: half of 2 s and half of 1 s give a 1.5 s cycle, in which Walk's 2 units count
    // half, so 1 unit per 1.5 s. Third row: a 0.75 s cycle moves 1 + 1.5 units, about 3.33 per
    // second.
    const Case cases[] = {
        {-1, 1, 0, 0, 0, 2},          // below the first threshold: the first child only
        {0.25f, 0.5f, 0.5f, 0, 0.5f * 2 / 1.5f, 1.5f},
        {0.75f, 0, 0.5f, 0.5f, (0.5f * 2 + 0.5f * 3) / 0.75f, 0.75f},
        {2, 0, 0, 1, 6, 0.5f},        // above the last: the last child only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward);
        Animator* a = Make(LocomotionController(Locomotion1D()).Build());
        auto* sum = a->gameObject().AddComponent<MotionSum>();
        a->SetFloat("Forward", c.forward);
        Frames(1, kDt);
        auto clips = a->GetCurrentAnimatorClipInfo(0);
        // Starting at 0 lets a child that is not in the clip list count as weight 0.
        float idle = 0, walk = 0, run = 0;
        for (auto& clip : clips) (clip.clipName == "Idle" ? idle : clip.clipName == "Walk" ? walk : run) = clip.weight;
        EXPECT_NEAR(idle, c.idle, 1e-5f);
        EXPECT_NEAR(walk, c.walk, 1e-5f);
        EXPECT_NEAR(run, c.run, 1e-5f);
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).length, c.length, 1e-5f);
        Frames(10, kDt);
        // One frame before the weight checks and ten after them make 1.1 s.
        EXPECT_NEAR(sum->position.z, c.speed * 1.1f, 1e-3f);
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, TwoDimensionalBlendGivesTheNearestChildsAndBlendsBetween) {
    BlendTreeDesc tree;
    tree.type = BlendTreeType::Freeform2D;
    tree.parameter = "Side";
    tree.parameterY = "Forward";
    // After the clip and a threshold of 0 come the child's places on the Side and Forward axes.
    tree.children = {{"Idle", 0, 0, 0}, {"Walk", 0, 0, 1}, {"Left", 0, -1, 0}, {"Right", 0, 1, 0}};
    struct Case {
        float side, forward;
        Vector3 velocity;
    };
    const Case cases[] = {
        {0, 1, {0, 0, 2}},    // on a child: that child alone
        {1, 0, {2, 0, 0}},
        {0, 0, {0, 0, 0}},
        {0, 0.5f, {0, 0, 0.5f * 2 / 1.5f}},  // half way to Walk: half its cycle's 2 units per 1.5 s cycle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << "," << c.forward);
        Animator* a = Make(LocomotionController(tree).Build());
        auto* sum = a->gameObject().AddComponent<MotionSum>();
        a->SetFloat("Side", c.side);
        a->SetFloat("Forward", c.forward);
        // Ten frames are 1 s, so the distance can be compared with the velocity directly.
        Frames(10, kDt);
        EXPECT_NEAR(sum->position.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(sum->position.z, c.velocity.z, 1e-3f);
        float total = 0;
        for (auto& clip : a->GetCurrentAnimatorClipInfo(0)) total += clip.weight;
        EXPECT_NEAR(total, 1, 1e-5f);
        DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimatorTest, BlendTreeFiresTheEventsOfItsHeaviestChild) {
    Animator* a = Make(LocomotionController(Locomotion1D()).Build());
    auto* rec = a->gameObject().AddComponent<EventRecorder>();
    a->SetFloat("Forward", 0.6f);  // walk 0.8, run 0.2: walk's events
    Frames(10, kDt);               // length 0.9 s: one cycle passes its middle once
    EXPECT_EQ(rec->journal->Count("Step"), 1);
    EXPECT_EQ(rec->journal->Count("Hit:1"), 0);
    a->SetFloat("Forward", 1);
    Frames(10, kDt);  // run alone: 0.5 s cycles
    EXPECT_EQ(rec->journal->Count("Step"), 1);
    // One second holds two of Run's cycles, so its middle is passed twice, while Walk, now without
    // weight, adds no Step.
    EXPECT_EQ(rec->journal->Count("Hit:1"), 2);
}

TEST_F(AnimatorTest, BrokenBlendTreesAreReportedAndKeepTheirGoodChildren) {
    // Four faults in one tree: an unknown type, a bool as blend parameter, a child whose clip is
    // not defined and a child with a time scale of 0.
    const char* json = R"({"name": "Broken", "parameters": [{"name": "Forward", "type": "float"}, {"name": "On", "type": "bool"}],
      "clips": [{"name": "Walk", "length": 1, "loop": true, "rootMotion": {"velocity": [0, 0, 2]}}],
      "layers": [{"name": "Base Layer", "states": [{"name": "Move", "blendTree": {"type": "3D", "parameter": "On",
        "children": [{"clip": "Walk", "threshold": 0}, {"clip": "Missing", "threshold": 1}, {"clip": "Walk", "threshold": 1, "timeScale": 0}]}}]}]})";
    Animator* a = Make(AnimatorController::FromJson(json, "broken.json"));
    auto* sum = a->gameObject().AddComponent<MotionSum>();
    Frames(10, kDt);
    EXPECT_NEAR(sum->position.z, 2, 1e-3f);  // the one good child plays
    auto has = [](const char* part) { return Log::Contains(LogLevel::Error, part); };
    EXPECT_TRUE(has("type '3D'"));
    EXPECT_TRUE(has("blend parameter 'On' is not a float parameter"));
    EXPECT_TRUE(has("blend child clip 'Missing' is not defined"));
    EXPECT_TRUE(has("time scale not above 0"));
}

TEST_F(AnimatorTest, LegacyClipPlayerPlaysOneClipAndFiresItsEvents) {
    auto* go = GameObject::Create("Door");
    auto* rec = go->AddComponent<EventRecorder>();
    auto* player = go->AddComponent<Animation>();
    AnimationClip open;
    open.name = "Open";
    open.length = 1;
    // Events at both ends of the clip, which a one-shot must neither drop nor repeat.
    open.events = {{0.0f, "Step", {}}, {1.0f, "Hit", 2}};
    player->AddClip(open);
    AnimationClip idle;
    idle.name = "Idle";
    idle.length = 0.5f;
    idle.loop = true;
    idle.events = {{0.5f, "Step", {}}};
    player->AddClip(idle);
    // Has to be set before the first frame, since Start reads it.
    player->playAutomatically = "Open";
    Frames(1, kDt);  // Start plays it; the first update fires the event at its start
    EXPECT_TRUE(player->IsPlaying("Open"));
    Frames(10, kDt);
    EXPECT_FALSE(player->IsPlaying());  // a one-shot clip stops at its end
    EXPECT_EQ(rec->journal->lines, (std::vector<std::string>{"Step", "Hit:2"}));
    EXPECT_TRUE(player->Play("Idle"));
    Frames(10, kDt);  // 1 s of 0.5 s loops passes each middle once
    // One Step came from Open and two from Idle.
    EXPECT_EQ(rec->journal->Count("Step"), 3);
    EXPECT_TRUE(player->IsPlaying("Idle"));
    // No clip of that name was added, which Play tells by returning false.
    EXPECT_FALSE(player->Play("Close"));
}
