/*
 * Shared fixture and recording helpers for the animator tests. Make() puts an animator on a new
 * object, and the test then adds a recorder or attaches state behaviours through the controller.
 * Recorders append lines to a Journal, whose order the test compares after running frames.
 * EventRecorder holds its journal itself, while RecordingBehaviour writes to one static target
 * that a test sets and TearDown() clears.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

namespace anim_test {

// What the recorders saw, in order.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    int Count(const std::string& line) const {
        int n = 0;
        // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
        for (auto& l : lines) n += l == line;
        return n;
    }
};

// Answers clip events by name and writes "name:arg" (or "name") with the frame's count.
class EventRecorder : public engine::Behaviour {
public:
    // Without an argument each recorder gets a journal of its own; pass one in to have several
    // recorders write into a single sequence. Inside the initialiser, journal means the parameter,
    // not the member.
    explicit EventRecorder(std::shared_ptr<Journal> journal = std::make_shared<Journal>()) : journal(std::move(journal)) {}
    void Step() { journal->Add("Step"); }
    void Hit(int power) { journal->Add("Hit:" + std::to_string(power)); }
    void Say(const std::string& text) { journal->Add("Say:" + text); }
    void Scale(float v) { journal->Add("Scale:" + std::to_string(v)); }
    const engine::MessageTable* Messages() const override {
        // Built on the first call and shared by all recorders; being static, it stays valid behind
        // the returned pointer. Behaviour's own messages are passed along as the base table.
        static const auto table = engine::MessageTable::Of<EventRecorder>(
            {{"Step", &EventRecorder::Step}, {"Hit", &EventRecorder::Hit}, {"Say", &EventRecorder::Say}, {"Scale", &EventRecorder::Scale}},
            Behaviour::Messages());
        return &table;
    }
    std::shared_ptr<Journal> journal;
};

// Writes "<hook> <state> <normalised time>" of every callback into a journal given by the test.
class RecordingBehaviour : public engine::StateMachineBehaviour {
public:
    // Shared by all instances, so a test can collect their lines without reaching the objects
    // themselves. While it is null no lines are written, but calls and updateTimes still grow.
    static inline std::shared_ptr<Journal> target;

    void Configure(const engine::StateBehaviourSettings& settings) override { label_ = settings.String("label", "?"); }
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& info, int) override { Write("enter", info); }
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info, int) override {
        updateTimes.push_back(info.normalizedTime);
        Write("update", info);
    }
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& info, int) override { Write("exit", info); }
    void OnStateMachineEnter(engine::Animator&, int) override {
        if (target) target->Add("machine-enter " + label_);
    }
    void OnStateMachineExit(engine::Animator&, int) override {
        if (target) target->Add("machine-exit " + label_);
    }
    // Counts enter, update and exit; the two machine hooks write their lines directly and are not
    // included.
    int calls = 0;
    std::vector<float> updateTimes;

private:
    void Write(const char* hook, const engine::AnimatorStateInfo&) {
        ++calls;
        if (target) target->Add(std::string(hook) + " " + label_);
    }
    std::string label_;
};

// Runs what the test gives it; for behaviours that act on their animator.
class ActingBehaviour : public engine::StateMachineBehaviour {
public:
    // Either may stay empty. The hooks test before calling, since calling an empty std::function
    // throws.
    std::function<void(engine::Animator&, const engine::AnimatorStateInfo&)> onEnter, onUpdate;
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& info, int) override {
        if (onEnter) onEnter(a, info);
    }
    void OnStateUpdate(engine::Animator& a, const engine::AnimatorStateInfo& info, int) override {
        if (onUpdate) onUpdate(a, info);
    }
};

// The key has to match the one RecordingBehaviour::Configure() reads, or the label falls back to
// "?".
inline engine::StateBehaviourSettings Label(const std::string& label) {
    engine::StateBehaviourSettings s;
    s.Set("label", label);
    return s;
}

class AnimatorTest : public testing_support::WorldTest {
protected:
    void TearDown() override {
        // Cleared before the world goes down, so a hook called during teardown finds no journal.
        // The pointer is static and would otherwise carry this test's journal into the next.
        RecordingBehaviour::target.reset();
        WorldTest::TearDown();
    }

    // Takes the common base type, so plain and override controllers both fit.
    engine::Animator* Make(std::shared_ptr<const engine::RuntimeAnimatorController> controller, const std::string& name = "Body") {
        auto* go = engine::GameObject::Create(name);
        return go->AddComponent<engine::Animator>(std::move(controller));
    }

    static constexpr float kDt = 0.1f;  // frames of 0.1 s keep the numbers readable
};

}  // namespace anim_test
