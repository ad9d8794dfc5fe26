// Each contact point takes its friction and bounciness from the two colliders' materials as they
// are when the point is made. The values are mirrored where the contact callback reaches them
// cheaply, so every way a collider's material or its place changes must reach the next contact.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/PhysicsInternal.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::PhysicMaterial;
using engine::PhysicMaterialCombine;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::Vector3;
namespace pd = engine::physics_detail;

PhysicMaterial Mat(float friction, PhysicMaterialCombine fc, float bounce, PhysicMaterialCombine bc) {
    PhysicMaterial m;
    m.dynamicFriction = friction;
    m.frictionCombine = fc;
    m.bounciness = bounce;
    m.bounceCombine = bc;
    return m;
}

struct Combined {
    float friction, bounce;
};

class MaterialTest : public PhysicsTest {
public:
    using PhysicsTest::Box;
    using PhysicsTest::Steps;

    // The combined values of the touching points between a collider named `name` and the ground,
    // gathered over `steps` steps: every point made must carry the same values.
    std::map<std::string, std::vector<Combined>> PointsOnGround(int steps) {
        std::map<std::string, std::vector<Combined>> seen;
        pd::Impl& impl = PhysicsWorld::Current().Internal();
        for (int s = 0; s < steps; ++s) {
            Steps(1);
            for (int m = 0; m < impl.dispatcher.getNumManifolds(); ++m) {
                const btPersistentManifold* pm = impl.dispatcher.getManifoldByIndexInternal(m);
                for (int i = 0; i < pm->getNumContacts(); ++i) {
                    const btManifoldPoint& p = pm->getContactPoint(i);
                    const pd::ColliderState* a = pd::ColliderOf(pd::Info(pm->getBody0()), p.m_index0);
                    const pd::ColliderState* b = pd::ColliderOf(pd::Info(pm->getBody1()), p.m_index1);
                    if (!a || !b) continue;
                    const std::string na = a->collider->gameObject().Name(), nb = b->collider->gameObject().Name();
                    if (na != "Ground" && nb != "Ground") continue;
                    seen[na == "Ground" ? nb : na].push_back({p.m_combinedFriction, p.m_combinedRestitution});
                }
            }
        }
        return seen;
    }

    // Lifts an object clear of the ground, so its next points are new ones.
    void Lift(GameObject& go) {
        go.transform().SetPosition(go.transform().Position() + Vector3{0, 2, 0});
        if (auto* rb = go.GetComponent<Rigidbody>()) rb->SetVelocity({0, 0, 0});
        Steps(1);
    }

    GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local) {
        auto* go = GameObject::Create(name);
        go->transform().SetParent(&parent.transform(), false);
        go->transform().SetLocalPosition(local);
        go->AddComponent<BoxCollider>(Vector3{1, 1, 1});
        return go;
    }
};

struct MaterialCase {
    const char* name;
    // Builds the scene (a ground named "Ground" exists), settles it, then changes materials;
    // returns the objects to lift for fresh contacts.
    std::function<std::vector<GameObject*>(MaterialTest&, GameObject& ground)> change;
    std::map<std::string, Combined> expected;  // by collider object name
};

void PrintTo(const MaterialCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kAvg = PhysicMaterialCombine::Average;
constexpr auto kMin = PhysicMaterialCombine::Minimum;
constexpr auto kMul = PhysicMaterialCombine::Multiply;
constexpr auto kMax = PhysicMaterialCombine::Maximum;

class MaterialChanges : public MaterialTest, public ::testing::WithParamInterface<MaterialCase> {};

TEST_P(MaterialChanges, TheNextContactCombinesTheCurrentMaterials) {
    auto* ground = Ground();
    for (GameObject* go : GetParam().change(*this, *ground)) Lift(*go);
    const auto seen = PointsOnGround(60);
    for (const auto& [name, want] : GetParam().expected) {
        auto it = seen.find(name);
        ASSERT_TRUE(it != seen.end()) << name << " never touched the ground";
        for (const Combined& c : it->second) {
            EXPECT_NEAR(c.friction, want.friction, 1e-6f) << name;
            EXPECT_NEAR(c.bounce, want.bounce, 1e-6f) << name;
        }
    }
}

// Default material: friction 0.6, bounciness 0, both averaged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialChanges,
    ::testing::Values(
        MaterialCase{"GroundsOwnMaterial",
                     [](MaterialTest& t, GameObject& ground) {
                         auto* box = t.Box({0, 0.5f, 0});
                         t.Steps(5);
                         ground.GetComponent<BoxCollider>()->SetMaterial(Mat(0.2f, kMin, 0.4f, kMax));
                         return std::vector<GameObject*>{box};
                     },
                     {{"Box", {0.2f, 0.4f}}}},
        MaterialCase{"OneColliderBody",
                     [](MaterialTest& t, GameObject&) {
                         auto* box = t.Box({0, 0.5f, 0});
                         t.Steps(5);
                         box->GetComponent<BoxCollider>()->SetMaterial(Mat(2.0f, kMul, 0.3f, kMax));
                         return std::vector<GameObject*>{box};
                     },
                     {{"Box", {1.2f, 0.3f}}}},
        MaterialCase{"MaterialSetBeforeTheBodyIsBuilt",
                     [](MaterialTest& t, GameObject&) {
                         auto* box = t.Box({0, 0.5f, 0});
                         box->GetComponent<BoxCollider>()->SetMaterial(Mat(0.1f, kMin, 0.2f, kMax));
                         t.Steps(5);
                         return std::vector<GameObject*>{box};
                     },
                     {{"Box", {0.1f, 0.2f}}}},
        MaterialCase{"CompoundChildEdited",
                     [](MaterialTest& t, GameObject&) {
                         auto* body = GameObject::Create("Body");
                         body->transform().SetPosition({0, 0.5f, 0});
                         body->AddComponent<Rigidbody>();
                         t.Child(*body, "Left", {-1, 0, 0});
                         auto* right = t.Child(*body, "Right", {1, 0, 0});
                         t.Steps(5);
                         right->GetComponent<BoxCollider>()->SetMaterial(Mat(0.9f, kMax, 0.5f, kMin));
                         return std::vector<GameObject*>{body};
                     },
                     {{"Left", {0.6f, 0.0f}}, {"Right", {0.9f, 0.0f}}}},
        MaterialCase{"ColliderMovedToAnotherBody",
                     [](MaterialTest& t, GameObject&) {
                         // The moved collider leaves a compound and becomes the other body's
                         // only one; the first body is left with its own collider alone.
                         auto* first = t.Box({0, 0.5f, 0}, "First");
                         auto* moved = t.Child(*first, "Moved", {2, 0, 0});
                         moved->GetComponent<BoxCollider>()->SetMaterial(Mat(0.05f, kMin, 0.6f, kMax));
                         auto* second = GameObject::Create("Second");
                         second->transform().SetPosition({0, 0.5f, 6});
                         second->AddComponent<Rigidbody>();
                         t.Steps(5);
                         first->GetComponent<BoxCollider>()->SetMaterial(Mat(0.3f, kAvg, 0.2f, kMax));
                         moved->transform().SetParent(&second->transform(), false);
                         return std::vector<GameObject*>{first, second};
                     },
                     {{"Moved", {0.05f, 0.6f}}, {"First", {0.45f, 0.2f}}}}),
    [](const ::testing::TestParamInfo<MaterialCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
