// The dispatcher settles most pairs from what is mirrored on the two Bullet objects (kinds, layer,
// solid, kinematic) instead of the layer's records. After every kind of change the mirrored rules
// must give the answer the records give, for every pair of objects in the world.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/PhysicsInternal.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Physics;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::Vector3;
namespace pd = engine::physics_detail;

// Handles to the objects Build makes, so a case can change one by its role. The zone under the
// hollow body and the two solids under the compound have no handle; a case reaches a compound
// child through the compound's transform.
struct Scene {
    GameObject *ground, *dynamic, *kinematic, *zone, *rider, *riderZone, *hollow, *compound;
};

// One change to apply to a freshly built scene. The name becomes the last part of the test's name,
// so it must be unique among the cases and hold only letters, digits and underscores.
struct RuleCase {
    const char* name;
    std::function<void(Scene&)> change;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase; without it a failure would print the struct as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class PairRules : public PhysicsTest, public ::testing::WithParamInterface<RuleCase> {
protected:
    // Undoes the ignored layer pairs the cases set, over both orders of 0, 3 and 5. A case that
    // ignores another layer must add it to both lists, or its setting is not undone here.
    void TearDown() override {
        for (int a : {0, 3, 5})
            for (int b : {0, 3, 5}) Physics::IgnoreLayerCollision(a, b, false);
        PhysicsTest::TearDown();
    }

    // Adds a unit box collider below the parent with no Rigidbody of its own, so it belongs to the
    // parent's body. The local position is set after parenting, which makes it an offset from the
    // parent wherever that already stands.
    GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local, bool trigger) {
        auto* go = GameObject::Create(name);
        go->transform().SetParent(&parent.transform(), false);
        go->transform().SetLocalPosition(local);
        go->AddComponent<BoxCollider>(Vector3{1, 1, 1})->SetIsTrigger(trigger);
        return go;
    }

    // Crowds one object of each sort round the origin: a static solid, dynamic and kinematic
    // bodies, a free trigger, a body with both a solid and a trigger, a body with only a trigger,
    // and a body with two solid children.
    Scene Build() {
        Scene s;
        s.ground = Ground();
        s.dynamic = Box({0, 0.5f, 0}, "Dynamic");
        s.kinematic = Box({0.5f, 0.5f, 0}, "Kinematic");
        s.kinematic->GetComponent<Rigidbody>()->SetIsKinematic(true);
        s.zone = TriggerBox({0, 0.5f, 0}, {4, 4, 4});
        s.rider = Box({-0.5f, 0.5f, 0}, "Rider");
        s.riderZone = Child(*s.rider, "RiderZone", {0, 0, 0}, true);
        s.hollow = GameObject::Create("Hollow");
        s.hollow->transform().SetPosition({0, 1, 0.5f});
        // With only a trigger below it nothing would hold this body up, so gravity is off to keep
        // it among the others.
        s.hollow->AddComponent<Rigidbody>()->SetUseGravity(false);
        Child(*s.hollow, "HollowZone", {0, 0, 0}, true);
        s.compound = GameObject::Create("Compound");
        s.compound->transform().SetPosition({0, 0.5f, -0.5f});
        s.compound->AddComponent<Rigidbody>();
        Child(*s.compound, "Left", {-0.5f, 0, 0}, false);
        Child(*s.compound, "Right", {0.5f, 0, 0}, false);
        return s;
    }

    // Every pair of the world's objects, both orders: the dispatcher's answer against Bullet's own
    // test followed by the rules on the records.
    void ExpectRulesAgree() {
        pd::Impl& impl = PhysicsWorld::Current().Internal();
        const auto& objects = impl.world.getCollisionObjectArray();
        int compared = 0;
        for (int i = 0; i < objects.size(); ++i)
            for (int j = 0; j < objects.size(); ++j) {
                if (i == j) continue;
                const btCollisionObject* a = objects[i];
                const btCollisionObject* b = objects[j];
                // The qualified name skips the dispatcher's own override and runs Bullet's base
                // test. Both that test and the records must allow the pair, so a refusal from
                // either one makes the expected answer false.
                const bool want = impl.dispatcher.btCollisionDispatcher::needsCollision(a, b) &&
                                  pd::PairAllowed(pd::Info(a), pd::Info(b), impl.ignore);
                EXPECT_EQ(impl.dispatcher.needsCollision(a, b), want) << Name(a) << " with " << Name(b);
                ++compared;
            }
        // Keeps the loops from passing on an empty or half-built world: seven objects, each paired
        // with the six others in both orders, give 42 comparisons.
        EXPECT_GE(compared, 7 * 6);
    }

    // Labels a failure with the object's name. A body's record leads there through its Rigidbody,
    // other records through their collider, and an object without a record shows as a question
    // mark.
    static std::string Name(const btCollisionObject* o) {
        const pd::ObjInfo* info = pd::Info(o);
        if (!info) return "?";
        return info->kind == pd::Kind::Body ? info->body->rb->gameObject().Name() : info->collider->collider->gameObject().Name();
    }
};

// The first check proves that the untouched scene agrees, so a failure in the second one points to
// the change. The step between them lets the change reach the Bullet objects before they are
// compared.
TEST_P(PairRules, MirroredRulesMatchTheRecordsAfterEachChange) {
    Scene s = Build();
    Steps(2);
    ExpectRulesAgree();
    GetParam().change(s);
    Steps(1);
    ExpectRulesAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PairRules,
    ::testing::Values(RuleCase{"Nothing", [](Scene&) {}},
                      RuleCase{"LayerOfABodyIgnored",
                               [](Scene& s) {
                                   Physics::IgnoreLayerCollision(3, 0);
                                   s.dynamic->SetLayer(3);
                               }},
                      RuleCase{"LayerOfAStaticAndATriggerIgnored",
                               [](Scene& s) {
                                   Physics::IgnoreLayerCollision(5, 0);
                                   s.ground->SetLayer(5);
                                   s.zone->SetLayer(5);
                               }},
                      RuleCase{"IgnoredLayersOnly", [](Scene&) { Physics::IgnoreLayerCollision(0, 0); }},
                      RuleCase{"KinematicSwapped",
                               [](Scene& s) {
                                   // Swaps the flag both ways in one case, so a body turning
                                   // dynamic and one turning kinematic are both covered.
                                   s.kinematic->GetComponent<Rigidbody>()->SetIsKinematic(false);
                                   s.dynamic->GetComponent<Rigidbody>()->SetIsKinematic(true);
                               }},
                      RuleCase{"BodysOnlyColliderTurnedTrigger",
                               [](Scene& s) { s.dynamic->GetComponent<BoxCollider>()->SetIsTrigger(true); }},
                      RuleCase{"RidingTriggerTurnedSolid",
                               [](Scene& s) { s.riderZone->GetComponent<BoxCollider>()->SetIsTrigger(false); }},
                      RuleCase{"HollowBodyGivenASolid",
                               [](Scene& s) { s.hollow->AddComponent<BoxCollider>(Vector3{1, 1, 1}); }},
                      RuleCase{"CompoundChildMadeATrigger",
                               [](Scene& s) {
                                   // Only one of the two solids becomes a trigger; the body must
                                   // go on counting as solid through the other.
                                   s.compound->transform().GetChild(0)->gameObject().GetComponent<BoxCollider>()->SetIsTrigger(true);
                               }}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
