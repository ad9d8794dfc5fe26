/*
 * Turns a named bone hierarchy into jointed physics bodies, driven by a table with one row per
 * bone. For each row it finds the bone, fits a collider, adds the rigidbody and, for a row with a
 * parent, a joint to the parent's rigidbody. Rows must list parents before children, because the
 * joint fetches a body that an earlier pass of the loop has added. The layer is applied last.
 */
#include "character/RagdollBuilder.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace ragdoll {
using engine::Transform;
using engine::Vector3;

namespace {

enum class Shape { Box, Sphere, Limb };

struct Part {
    const char* bone;
    const char* parent;  // the body it is joined to (none for the hips)
    Shape shape;
    Vector3 size;  // box size; x = radius for spheres and limbs
    float mass;
    float lowTwist, highTwist, swing1, swing2;  // degrees
};

// A 70 kg body; limits are those of a relaxed human joint.
const Part kParts[] = {
    {"hips", nullptr, Shape::Box, {0.32f, 0.22f, 0.22f}, 14, 0, 0, 0, 0},
    {"chest", "hips", Shape::Box, {0.34f, 0.32f, 0.22f}, 14, -20, 20, 20, 10},
    {"head", "chest", Shape::Sphere, {0.12f, 0, 0}, 5, -40, 25, 25, 25},
    {"upper_arm.L", "chest", Shape::Limb, {0.055f, 0, 0}, 2.5f, -70, 10, 50, 50},
    {"forearm.L", "upper_arm.L", Shape::Limb, {0.045f, 0, 0}, 1.5f, -90, 0, 10, 10},
    {"upper_arm.R", "chest", Shape::Limb, {0.055f, 0, 0}, 2.5f, -70, 10, 50, 50},
    {"forearm.R", "upper_arm.R", Shape::Limb, {0.045f, 0, 0}, 1.5f, -90, 0, 10, 10},
    {"thigh.L", "hips", Shape::Limb, {0.08f, 0, 0}, 8, -20, 70, 30, 30},
    {"shin.L", "thigh.L", Shape::Limb, {0.06f, 0, 0}, 5, -80, 0, 10, 10},
    {"thigh.R", "hips", Shape::Limb, {0.08f, 0, 0}, 8, -20, 70, 30, 30},
    {"shin.R", "thigh.R", Shape::Limb, {0.06f, 0, 0}, 5, -80, 0, 10, 10},
};

// Bones are looked up while building, so a throw leaves the parts of earlier rows in place.
Transform& Bone(engine::GameObject& root, const char* name) {
    Transform* t = root.transform().FindDeep(name);
    if (!t) throw std::runtime_error(std::string("the ragdoll rig has no '") + name + "'");
    return *t;
}

// The offset to the bone's first child (where the limb ends), in the bone's frame.
Vector3 LimbSpan(const Transform& bone) {
    // The first child must be the limb's far end, as its position sets the capsule's length and
    // direction. A bone without children counts as 0.3 long, pointing down its own y axis.
    return bone.ChildCount() > 0 ? bone.GetChild(0)->LocalPosition() : Vector3(0, -0.3f, 0);
}

// Ties go to the earlier axis. A span of (0.02, -0.3, 0.05) gives 1, the y axis.
int MainAxis(const Vector3& v) {
    const float ax = std::abs(v.x), ay = std::abs(v.y), az = std::abs(v.z);
    return ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
}

}  // namespace

void BuildRagdollBodies(engine::GameObject& root, int layer) {
    for (const Part& p : kParts) {
        Transform& bone = Bone(root, p.bone);
        engine::GameObject& object = bone.gameObject();
        Vector3 axis = Vector3::Up();
        switch (p.shape) {
            case Shape::Box:
                // The centre is raised by 0.4 of the height, so the box reaches a little below the
                // bone: the chest's 0.32 puts the centre at 0.128 and the box from -0.032 to
                // 0.288.
                object.AddComponent<engine::BoxCollider>(p.size)->SetCenter(Vector3(0, p.size.y * 0.4f, 0));
                break;
            case Shape::Sphere: {
                auto* sphere = object.AddComponent<engine::SphereCollider>();
                sphere->SetRadius(p.size.x);
                sphere->SetCenter(Vector3(0, p.size.x, 0));
                break;
            }
            case Shape::Limb: {
                const Vector3 span = LimbSpan(bone);
                axis = span.Normalized();
                auto* capsule = object.AddComponent<engine::CapsuleCollider>();
                // The capsule lies along one of the bone's own axes, so a slanted span takes the
                // nearest one, while the joint below keeps the exact direction as its twist axis.
                capsule->SetDirection(MainAxis(span));
                capsule->SetRadius(p.size.x);
                capsule->SetHeight(span.Magnitude());
                capsule->SetCenter(span * 0.5f);
                break;
            }
        }
        auto* body = object.AddComponent<engine::Rigidbody>();
        body->SetMass(p.mass);
        body->SetAngularDrag(0.5f);
        body->SetMaxAngularVelocity(20);
        if (p.parent) {
            auto* joint = object.AddComponent<engine::CharacterJoint>();
            joint->SetConnectedBody(Bone(root, p.parent).gameObject().GetComponent<engine::Rigidbody>());
            joint->SetAxis(axis);
            // The swing axis must not run parallel to the twist axis, so a nearly vertical twist
            // axis takes Right instead of Up.
            joint->SetSwingAxis(std::abs(axis.y) > 0.9f ? Vector3::Right() : Vector3::Up());
            joint->SetTwistLimits(p.lowTwist, p.highTwist);
            joint->SetSwing1Limit(p.swing1);
            joint->SetSwing2Limit(p.swing2);
        }
    }
    root.SetLayer(layer);
    // The walk reaches every object under the root, including bones that carry no body.
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().SetLayer(layer);
        for (int i = 0; i < t->ChildCount(); ++i) stack.push_back(t->GetChild(i));
    }
}

}  // namespace ragdoll
