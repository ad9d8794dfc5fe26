/*
 * Tests how a button turns a tap or a Click call into calls of its listeners. Tap goes through the
 * screen position and Click straight to the button, and both respect whether it may be used;
 * OnClick().Invoke() skips that test. Runtime listeners are functions known by the id AddListener
 * returns, while persistent ones are a target and a message name, which is what lets a copy of the
 * button carry them.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::Button;
using engine::Vector2;

// Answers the named call "Hit" (what a persistent listener calls).
class Counter : public engine::Behaviour {
public:
    void Hit() { ++hits; }
    // Binds the name "Hit" to the method. The table is static, so it is built on the first call
    // and shared by all counters. A name missing from it cannot become a persistent listener.
    const engine::MessageTable* Messages() const override {
        static const auto table = engine::MessageTable::Of<Counter>({{"Hit", &Counter::Hit}});
        return &table;
    }
    int hits = 0;
};

class ButtonTest : public ui_test::UiTest {
protected:
    Button* MakeButton(const char* name = "button") {
        return Box(name, {0, 0}, {100, 100})->gameObject().AddComponent<Button>();
    }
    const Vector2 centre{400, 300};
};

TEST_F(ButtonTest, ListenersRunInOrderAndCanBeRemoved) {
    Button* b = MakeButton();
    std::vector<int> calls;
    b->OnClick().AddListener([&] { calls.push_back(1); });
    int second = b->OnClick().AddListener([&] { calls.push_back(2); });
    b->OnClick().AddListener([&] { calls.push_back(3); });
    Tap(centre);
    // Removing the second leaves the others in order: the tap gives 1, 2, 3 and the click 1, 3,
    // five calls in all.
    b->OnClick().RemoveListener(second);
    b->Click();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));
    b->OnClick().RemoveAllListeners();
    b->Click();
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(ButtonTest, ListenerRemovedDuringAClickIsNotCalledAfterItsRemoval) {
    Button* b = MakeButton();
    std::vector<std::string> calls;
    // The ids are declared before the listeners that use them and captured by reference, because
    // AddListener returns an id only after its listener is made. Each is read at click time, when
    // it has been filled in.
    int later = 0, added = 0;
    b->OnClick().AddListener([&] {
        calls.push_back("first");
        b->OnClick().RemoveListener(later);
        added = b->OnClick().AddListener([&] { calls.push_back("added"); });
    });
    int self = 0;
    self = b->OnClick().AddListener([&] {
        calls.push_back("self");
        b->OnClick().RemoveListener(self);
    });
    later = b->OnClick().AddListener([&] { calls.push_back("later"); });
    Tap(centre);
    // The first listener removes "later" before its turn and adds "added" too late for this click,
    // while "self" finishes although it removes itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
    calls.clear();
    // Without this, the "added" from the first click would run in the second. In that click
    // "first" removes the already removed "later" again, which must do no harm.
    b->OnClick().RemoveListener(added);
    b->Click();  // "first" adds another "added", which waits for the next click
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(ButtonTest, NotInteractableButtonsIgnoreClicks) {
    Button* b = MakeButton();
    int clicks = 0;
    b->OnClick().AddListener([&] { ++clicks; });
    b->SetInteractable(false);
    Tap(centre);
    b->Click();
    EXPECT_EQ(clicks, 0);

    b->SetInteractable(true);
    auto* group = canvasObject->AddComponent<engine::CanvasGroup>();
    // The button's own switch is on again, but a group above it can still forbid clicks.
    group->SetInteractable(false);
    Tap(centre);
    EXPECT_FALSE(b->IsInteractable());
    group->SetEnabled(false);  // a switched-off group no longer counts
    Tap(centre);
    EXPECT_EQ(clicks, 1);

    b->gameObject().SetActive(false);
    b->Click();
    b->OnClick().Invoke();  // the event itself runs unconditionally
    // One tap and one Invoke count; the Click on the inactive object does not.
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, CopiesKeepPersistentListenersPointedAtTheCopy) {
    engine::GameObject* templ = engine::GameObject::CreateAsset("Buy");
    templ->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 100});
    templ->AddComponent<engine::Image>();
    auto* counter = templ->AddComponent<Counter>();
    auto* b = templ->AddComponent<Button>();
    // The target is a component of the template itself, so copying must swap it for the matching
    // component of the copy. A plain pointer copy would raise the template's counter.
    b->OnClick().AddPersistentListener(*counter, "Hit");
    int runtimeCalls = 0;
    b->OnClick().AddListener([&] { ++runtimeCalls; });

    engine::GameObject* copy = engine::Instantiate(*templ, &canvasObject->transform());
    Tap(centre);
    EXPECT_EQ(copy->GetComponent<Counter>()->hits, 1);
    EXPECT_EQ(counter->hits, 0);
    EXPECT_EQ(runtimeCalls, 0);
    EXPECT_EQ(copy->GetComponent<Button>()->OnClick().PersistentListenerCount(), 1u);
    // ListenerCount leaves persistent listeners out, and the runtime one stayed with the template.
    EXPECT_EQ(copy->GetComponent<Button>()->OnClick().ListenerCount(), 0u);
}

TEST_F(ButtonTest, PersistentListenerToAnUnknownNameIsRefused) {
    Button* b = MakeButton();
    auto* counter = b->gameObject().AddComponent<Counter>();
    b->OnClick().AddPersistentListener(*counter, "Miss");
    EXPECT_EQ(b->OnClick().PersistentListenerCount(), 0u);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Miss"));
}

TEST_F(ButtonTest, ListenerOfADestroyedOwnerIsDropped) {
    Button* b = MakeButton();
    engine::GameObject* owner = engine::GameObject::Create("owner");
    int calls = 0;
    // Passing an owner ties the listener's life to that object, so no RemoveListener call is
    // needed.
    b->OnClick().AddListener(*owner, [&] { ++calls; });
    engine::DestroyImmediate(owner);
    b->Click();
    EXPECT_EQ(calls, 0);
}

}  // namespace
