/*
 * Runs units and a manager that share one container: a unit joins the container's list as it is
 * activated, and the manager moves the listed units each frame. The container pointer is therefore
 * set while activation is held, so that it is in place when the unit comes alive.
 */
#include "framework/UpdateManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/SimpleUnit.h"
#include "framework/UpdateContainer.h"
#include "tests/support/WorldFixture.h"

namespace {

class UpdateManagerTest : public testing_support::WorldTest {
protected:
    SimpleUnit* Unit(const char* name) {
        auto* go = engine::GameObject::Create(name);
        world().HoldActivation();
        auto* u = go->AddComponent<SimpleUnit>();
        u->m_Container = container;
        world().ReleaseActivation();
        return u;
    }
    std::shared_ptr<UpdateContainer> container = std::make_shared<UpdateContainer>();
};

TEST_F(UpdateManagerTest, MovesEveryEnabledUnitByItsVelocityEachFrame) {
    engine::GameObject::Create("manager")->AddComponent<UpdateManager>()->m_container = container;
    SimpleUnit* a = Unit("a");
    SimpleUnit* b = Unit("b");
    ASSERT_EQ(container->Details()->size(), 2u);
    EXPECT_LE(a->velocity.Magnitude(), 10.0f);
    EXPECT_GT(a->velocity.Magnitude(), 0.0f);
    a->velocity = {1, 2, 3};
    b->velocity = {-4, 0, 0};

    // Four frames of 0.25 s make one second, so each position equals its velocity: x is 1 for a
    // and -4 for b.
    Frames(4, 0.25f);
    EXPECT_NEAR(a->transform().Position().x, 1.0f, 1e-5);
    EXPECT_NEAR(a->transform().Position().z, 3.0f, 1e-5);
    EXPECT_NEAR(b->transform().Position().x, -4.0f, 1e-5);

    b->SetEnabled(false);  // stays listed but is skipped
    EXPECT_FALSE(b->UpdateMe);
    Frames(4, 0.25f);
    EXPECT_NEAR(a->transform().Position().x, 2.0f, 1e-5);
    EXPECT_NEAR(b->transform().Position().x, -4.0f, 1e-5);
    EXPECT_EQ(container->Details()->size(), 2u);

    // Destroying a unit takes it off the list at once, and the last frame runs the manager over
    // what is left.
    engine::DestroyImmediate(&a->gameObject());
    ASSERT_EQ(container->Details()->size(), 1u);
    Frames(1);
}

TEST_F(UpdateManagerTest, ContainerListsEachUnitOnceAndDropsItsListWhenDisabled) {
    SimpleUnit* a = Unit("a");
    // The unit already joined on activation, so this is a duplicate and the size stays 1.
    container->Add(a);
    container->Remove(nullptr);
    EXPECT_EQ(container->Details()->size(), 1u);
    container->OnDisable();
    EXPECT_EQ(container->Details(), nullptr);
    container->Add(a);  // nothing to add to
    // Enabling starts a new empty list; a unit listed earlier has to be added again.
    container->OnEnable();
    EXPECT_TRUE(container->Details()->empty());
}

}  // namespace
