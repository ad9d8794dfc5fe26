#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

struct Plain : Behaviour {};
struct Mover : Behaviour {
    void OnAnimatorMove() override {}
};
struct IKUser : Behaviour {
    void OnAnimatorIK(int) override {}
};
struct DerivedMover : Mover {};

class AnimatorCoreSupport : public testing_support::WorldTest {};

}  // namespace

// The animator hands root motion to the transform unless a component overrides OnAnimatorMove, so
// the override has to be known per component.
TEST_F(AnimatorCoreSupport, AnimatorHookOverridesAreRecordedAndKeptByCopies) {
    auto* go = GameObject::Create("Body");
    auto* plain = go->AddComponent<Plain>();
    auto* mover = go->AddComponent<Mover>();
    auto* ik = go->AddComponent<IKUser>();
    auto* derived = go->AddComponent<DerivedMover>();
    EXPECT_EQ(plain->Engine().hooks & (kHookAnimatorMove | kHookAnimatorIK), 0u);
    EXPECT_EQ(mover->Engine().hooks & (kHookAnimatorMove | kHookAnimatorIK), kHookAnimatorMove);
    EXPECT_EQ(ik->Engine().hooks & (kHookAnimatorMove | kHookAnimatorIK), kHookAnimatorIK);
    EXPECT_EQ(derived->Engine().hooks & kHookAnimatorMove, kHookAnimatorMove);

    GameObject* copy = Instantiate(*go);
    EXPECT_EQ(copy->GetComponent<Mover>()->Engine().hooks & kHookAnimatorMove, kHookAnimatorMove);
    // The new bits do not put anything on the update lists.
    EXPECT_EQ(mover->Engine().listIndex[0], -1);
}

namespace {

struct Destroyer : Behaviour {
    void Boom() { DestroyImmediate(&gameObject()); }
    const MessageTable* Messages() const override {
        static const auto table = MessageTable::Of<Destroyer>({{"Boom", &Destroyer::Boom}}, Behaviour::Messages());
        return &table;
    }
};
struct Listener : Behaviour {
    void Boom() { ++heard; }
    const MessageTable* Messages() const override {
        static const auto table = MessageTable::Of<Listener>({{"Boom", &Listener::Boom}}, Behaviour::Messages());
        return &table;
    }
    static inline int heard = 0;
};

}  // namespace

// Clip events call named operations through SendMessage; a handler that destroys its object at
// once must end the dispatch instead of reading the freed object (caught by the sanitizer build).
TEST_F(AnimatorCoreSupport, MessageHandlerThatDestroysItsObjectEndsTheDispatch) {
    for (auto send : {&GameObject::SendMessage, &GameObject::SendMessageUpwards, &GameObject::BroadcastMessage}) {
        Listener::heard = 0;
        auto* go = GameObject::Create("Doomed");
        go->AddComponent<Listener>();
        go->AddComponent<Destroyer>();
        go->AddComponent<Listener>();
        Ref<GameObject> ref(go);
        (go->*send)("Boom", {}, SendMessageOptions::DontRequireReceiver);
        EXPECT_FALSE(ref);
        EXPECT_EQ(Listener::heard, 1);  // the one before the destroyer
    }
}
