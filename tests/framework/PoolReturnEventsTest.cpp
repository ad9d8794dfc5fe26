// The one-shot callbacks that run on a pooled object just before it goes back.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/PoolManager.h"
#include "tests/framework/PoolFixture.h"

using engine::GameObject;
using pool_testing::Probe;

namespace {

// FreeCallback and the captureless lambda cannot carry a pointer to the fixture, so they reach its
// log through this one. It is set in SetUp and null between tests, so these callbacks may run only
// inside a test.
std::vector<std::string>* calls = nullptr;

class Listener : public engine::Behaviour {
public:
    std::string name = "listener";
    // The active flag is read at the moment of the call, so the recorded text tells whether the
    // object had already been switched off.
    void OnReturn(GameObject* object) {
        calls->push_back(name + ":" + object->Name() + (object->ActiveSelf() ? ":active" : ":inactive"));
    }
    void Other(GameObject*) { calls->push_back(name + ":other"); }
};

void FreeCallback(GameObject*) { calls->push_back("free"); }

class PoolReturnEventsTest : public pool_testing::PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        calls = &log;
        bullet = Template("Bullet");
    }
    // The pointer is cleared after the base tear-down, so a callback that runs during it still
    // finds a live log.
    void TearDown() override {
        PoolTest::TearDown();
        calls = nullptr;
    }
    // Gives each listener a GameObject of its own, so a test can destroy one receiver and leave
    // the others alone.
    Listener* MakeListener(const std::string& name) {
        auto* l = GameObject::Create(name)->AddComponent<Listener>();
        l->name = name;
        return l;
    }
    std::vector<std::string> log;
    GameObject* bullet = nullptr;
};

TEST_F(PoolReturnEventsTest, RunNewestFirstOnceEachBeforeTheObjectIsPutAway) {
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    GameObject* obj = pool->GetFromPool(bullet);
    auto onReturnA = PoolEventProcessor::PoolEvent::Of(a, &Listener::OnReturn);
    EXPECT_TRUE(pool->AddBeforeReturnEvent(obj, onReturnA));
    EXPECT_TRUE(pool->AddBeforeReturnEvent(obj, PoolEventProcessor::PoolEvent::Of(b, &Listener::OnReturn)));
    // A repeat is accepted with true but adds no entry and does not move the first one: in the
    // expected log a's OnReturn appears once, at the very end, as the oldest registration.
    EXPECT_TRUE(pool->AddBeforeReturnEvent(obj, onReturnA));                                   // already in
    EXPECT_TRUE(pool->AddBeforeReturnEvent(obj, PoolEventProcessor::PoolEvent::Of(a, &Listener::Other)));
    EXPECT_TRUE(pool->AddBeforeReturnEvent(obj, &FreeCallback));
    // Passing a component reaches the same list as passing its object, so "free" is logged once.
    EXPECT_TRUE(pool->AddBeforeReturnEvent(ProbeOf(obj), &FreeCallback));                     // already in
    auto lambda = [](GameObject*) { calls->push_back("lambda"); };
    EXPECT_TRUE(pool->AddBeforeReturnEvent(obj, lambda));
    EXPECT_TRUE(pool->AddBeforeReturnEvent(obj, lambda));                                      // the same lambda
    int captured = 0;
    for (int i = 0; i < 2; ++i)  // capturing lambdas are distinct unless keyed
        pool->AddBeforeReturnEvent(obj, [&captured](GameObject*) { ++captured; });
    // The second argument is a key. The two lambdas have different types but share the key
    // &captured, so one of them counts: the two unkeyed ones add 1 + 1 and the keyed one 10, which
    // gives 12.
    pool->AddBeforeReturnEvent(obj, PoolEventProcessor::PoolEvent([&captured](GameObject*) { captured += 10; }, &captured));
    pool->AddBeforeReturnEvent(obj, PoolEventProcessor::PoolEvent([&captured](GameObject*) { captured += 10; }, &captured));
    // Drops what handing the object out wrote, so the journal holds the steps of the return alone.
    journal->clear();

    ASSERT_TRUE(pool->ReturnToPool(obj));
    EXPECT_EQ(log, (std::vector<std::string>{"lambda", "free", "a:other", "b:Bullet(Clone):active",
                                             "a:Bullet(Clone):active"}));
    EXPECT_EQ(captured, 12);
    EXPECT_EQ(*journal, (std::vector<std::string>{"probe.OnDisable", "probe.DeInit"}));  // after the callbacks

    // Gone after the return: the next use starts with none.
    log.clear();
    // Getting the same instance back matters: with another one, the empty log would prove nothing
    // about the old list.
    ASSERT_EQ(pool->GetFromPool(bullet), obj);
    EXPECT_TRUE(pool->ReturnToPool(obj));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(captured, 12);
}

TEST_F(PoolReturnEventsTest, OnlyForHandedOutObjects) {
    GameObject* obj = pool->GetFromPool(bullet);
    GameObject* vacant = &Wrapper("Bullet")->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(pool->AddBeforeReturnEvent(vacant, &FreeCallback));
    EXPECT_FALSE(pool->AddBeforeReturnEvent(GameObject::Create("foreign"), &FreeCallback));
    // The cast selects the GameObject overload, since the function also accepts a component.
    EXPECT_FALSE(pool->AddBeforeReturnEvent(static_cast<GameObject*>(nullptr), &FreeCallback));
    EXPECT_TRUE(pool->ReturnToPool(obj));
    EXPECT_FALSE(pool->AddBeforeReturnEvent(obj, &FreeCallback));
    EXPECT_TRUE(log.empty());
}

TEST_F(PoolReturnEventsTest, AFailingCallbackIsLoggedAndTheOthersAndTheReturnGoOn) {
    GameObject* obj = pool->GetFromPool(bullet);
    pool->AddBeforeReturnEvent(obj, &FreeCallback);
    // Registered last, so it runs first; "free" can reach the log only if the loop goes on after
    // the exception.
    pool->AddBeforeReturnEvent(obj, [](GameObject*) { throw std::runtime_error("callback failed"); });
    EXPECT_TRUE(pool->ReturnToPool(obj));
    EXPECT_EQ(log, (std::vector<std::string>{"free"}));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "callback failed\n"));
    EXPECT_FALSE(obj->ActiveSelf());
    EXPECT_EQ(pool->ItemInUseCount(), 0);
}

TEST_F(PoolReturnEventsTest, ACallbackMayReturnTheObjectOrRegisterAgainWithoutDoubleCounting) {
    GameObject* obj = pool->GetFromPool(bullet);
    GameObject* other = pool->GetFromPool(bullet);
    pool->AddBeforeReturnEvent(obj, [this](GameObject* o) {
        EXPECT_TRUE(pool->ReturnToPool(o));          // it is being returned already
        pool->AddBeforeReturnEvent(o, &FreeCallback);  // dropped with the rest of the list
        EXPECT_TRUE(pool->ReturnToPool(pool->GetFromPool(bullet)));  // other objects come and go meanwhile
    });
    EXPECT_TRUE(pool->ReturnToPool(obj));
    // A nested return that ran in full would make this 2.
    EXPECT_EQ(ProbeOf(obj)->deinits, 1);
    // Two objects were taken out, the callback took and returned a third, and obj went back: 2 + 1
    // - 1 - 1 = 1, which is the other one.
    EXPECT_EQ(pool->ItemInUseCount(), 1);
    EXPECT_EQ(pool->GetConfig("Bullet")->ItemsInUse, 1);
    ASSERT_EQ(pool->GetFromPool(bullet), obj);
    EXPECT_TRUE(pool->ReturnToPool(obj));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(other->ActiveSelf());
}

TEST_F(PoolReturnEventsTest, AReceiverDestroyedBeforeTheReturnIsNotCalled) {
    Listener* gone = MakeListener("gone");
    Listener* kept = MakeListener("kept");
    GameObject* obj = pool->GetFromPool(bullet);
    pool->AddBeforeReturnEvent(obj, PoolEventProcessor::PoolEvent::Of(gone, &Listener::OnReturn));
    pool->AddBeforeReturnEvent(obj, PoolEventProcessor::PoolEvent::Of(kept, &Listener::OnReturn));
    // The event for this receiver stays registered while its GameObject goes, so the return has to
    // notice that itself. The pointer gone must not be used from here on.
    engine::DestroyImmediate(&gone->gameObject());
    EXPECT_TRUE(pool->ReturnToPool(obj));
    EXPECT_EQ(log, (std::vector<std::string>{"kept:Bullet(Clone):active"}));
}

}  // namespace
