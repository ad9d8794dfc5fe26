#include "engine/core/CastCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Base {
    virtual ~Base() = default;
    int base = 1;
};
struct Left {
    virtual ~Left() = default;
    int left = 2;
};
struct Right {
    virtual ~Right() = default;
    int right = 3;
};
struct Plain : Base {};
// The interface sits after another base, so the cast moves the pointer.
struct Crossed : Base, Left, Right {};
// Two Left subobjects: dynamic_cast refuses the ambiguous base.
struct LeftA : Left {};
struct LeftB : Left {};
struct Twice : Base, LeftA, LeftB {};
struct Private : Base, private Right {};

// The cached answer is dynamic_cast's, the first time and every time after, for each kind of base.
TEST(CastCache, AnswersAsDynamicCastDoesEveryTime) {
    Plain plain;
    Crossed crossed;
    Twice twice;
    Private priv;
    std::vector<Base*> objects = {&plain, &crossed, &twice, &priv};
    for (int round = 0; round < 3; ++round) {
        for (Base* b : objects) {
            EXPECT_EQ(engine::CachedCast<Right>(b), dynamic_cast<Right*>(b)) << round;
            EXPECT_EQ(engine::CachedCast<Left>(b), dynamic_cast<Left*>(b)) << round;
            EXPECT_EQ(engine::CachedCast<Crossed>(b), dynamic_cast<Crossed*>(b)) << round;
            const Base* cb = b;
            EXPECT_EQ(engine::CachedCast<const Right>(cb), dynamic_cast<const Right*>(cb)) << round;
        }
    }
    ASSERT_NE(engine::CachedCast<Right>(static_cast<Base*>(&crossed)), nullptr);
    EXPECT_EQ(engine::CachedCast<Right>(static_cast<Base*>(&crossed))->right, 3);
    EXPECT_EQ(engine::CachedCast<Left>(static_cast<Base*>(&twice)), nullptr);
    EXPECT_EQ(engine::CachedCast<Right>(static_cast<Base*>(&priv)), nullptr);
    EXPECT_EQ(engine::CachedCast<Right>(static_cast<Base*>(nullptr)), nullptr);
}

// The offset belongs to the type, not to the object: a second object of a cached type is cast
// to its own subobject.
TEST(CastCache, SecondObjectOfACachedTypeGetsItsOwnSubobject) {
    auto a = std::make_unique<Crossed>();
    auto b = std::make_unique<Crossed>();
    b->right = 30;
    EXPECT_EQ(engine::CachedCast<Right>(static_cast<Base*>(a.get())), static_cast<Right*>(a.get()));
    EXPECT_EQ(engine::CachedCast<Right>(static_cast<Base*>(b.get())), static_cast<Right*>(b.get()));
    EXPECT_EQ(engine::CachedCast<Right>(static_cast<Base*>(b.get()))->right, 30);
}

template <int N>
struct Many : Base, Right {};

template <int... N>
std::vector<std::unique_ptr<Base>> MakeMany(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<Base>> out;
    (out.push_back(std::make_unique<Many<N>>()), ...);
    return out;
}

// More types than the table keeps: the ones past it are still cast right, by dynamic_cast.
TEST(CastCache, MoreTypesThanTheTableHolds) {
    auto many = MakeMany(std::make_integer_sequence<int, 300>{});
    for (int round = 0; round < 2; ++round)
        for (auto& b : many) ASSERT_EQ(engine::CachedCast<Right>(b.get()), dynamic_cast<Right*>(b.get()));
    Plain plain;
    EXPECT_EQ(engine::CachedCast<Right>(static_cast<Base*>(&plain)), nullptr);
}

}  // namespace
