/*
 * Builds the humanoid rig from one table of bone paths and offsets, so that the player's body and
 * its ragdoll have the same bones under the same names. Builders registered here run behind a
 * guard: an exception is logged and the template's name is noted in the current World. Spawn
 * consults that note before it makes a copy, so a half-built template is not placed in the scene.
 * RegisterTemplates registers the ragdoll and its wake-up component, then the player that needs
 * both, then the other groups.
 */
#include "content/Templates.h"
#include "content/HostileModes.h"

#include <set>

#include "weapons/ShootingAssistant.h"
#include "weapons/MeleeHitAssistant.h"
#include <stdexcept>
#include <utility>

#include "character/Player.h"
#include "character/Ragdoll.h"
#include "character/RagdollBuilder.h"
#include "character/WaterSensor.h"
#include "content/CharacterModels.h"
#include "content/NpcTemplates.h"
#include "content/PlayerTemplate.h"
#include "content/RobotTemplate.h"
#include "content/VehicleTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "ui/StuffHelper.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {

// The templates of this World whose builder failed.
struct BrokenTemplates : engine::WorldModule {
    // Kept per World, so a failure in one World does not block the template in another.
    std::set<std::string> names;
};

struct Bone {
    // The full path from the body's root. The last part becomes the object's name and the rest
    // finds its parent.
    const char* path;
    Vector3 local;  // offset from the parent bone
};

// A 1.8-unit figure standing with its feet at the root; left is -x, forward +z.
const Bone kBones[] = {
    {"metarig", {0, 0, 0}},
    {"metarig/hips", {0, 1.0f, 0}},
    {"metarig/hips/spine", {0, 0.12f, 0}},
    {"metarig/hips/spine/chest", {0, 0.22f, 0}},
    {"metarig/hips/spine/chest/neck", {0, 0.2f, 0}},
    {"metarig/hips/spine/chest/neck/head", {0, 0.1f, 0}},
    {"metarig/hips/spine/chest/shoulder.L", {-0.08f, 0.15f, 0}},
    {"metarig/hips/spine/chest/shoulder.L/upper_arm.L", {-0.12f, 0, 0}},
    {"metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L", {-0.28f, 0, 0}},
    {"metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L", {-0.26f, 0, 0}},
    {"metarig/hips/spine/chest/shoulder.R", {0.08f, 0.15f, 0}},
    {"metarig/hips/spine/chest/shoulder.R/upper_arm.R", {0.12f, 0, 0}},
    {"metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R", {0.28f, 0, 0}},
    {"metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R", {0.26f, 0, 0}},
    {"metarig/hips/thigh.L", {-0.1f, -0.05f, 0}},
    {"metarig/hips/thigh.L/shin.L", {0, -0.45f, 0}},
    {"metarig/hips/thigh.L/shin.L/foot.L", {0, -0.42f, 0}},
    {"metarig/hips/thigh.L/shin.L/foot.L/toe.L", {0, -0.05f, 0.12f}},
    {"metarig/hips/thigh.R", {0.1f, -0.05f, 0}},
    {"metarig/hips/thigh.R/shin.R", {0, -0.45f, 0}},
    {"metarig/hips/thigh.R/shin.R/foot.R", {0, -0.42f, 0}},
    {"metarig/hips/thigh.R/shin.R/foot.R/toe.R", {0, -0.05f, 0.12f}},
};

// Holders the weapon, rope and climbing parts attach to: {parent path, name, offset}.
struct Holder {
    // Empty for a holder directly under the root. A parent that is itself a holder has to stand
    // earlier in the table, as "ClimbingSensors" does for its two points.
    const char* parent;
    const char* name;
    Vector3 local;
};
const Holder kHolders[] = {
    {"metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R", "WeaponsPlaceholder", {0.08f, 0, 0}},
    {"metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R", "HookPlaceholder", {0.08f, 0, 0.02f}},
    {"metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L", "LeftWeaponsPlaceholder", {-0.08f, 0, 0}},
    {"", "ClimbingSensors", {0, 0, 0}},
    {"ClimbingSensors", "TopPoint", {0, 1.6f, 0.2f}},
    {"ClimbingSensors", "BottomPoint", {0, 0.9f, 0.2f}},
};

// Without a slash the search gives npos, and npos + 1 wraps to 0, so "metarig" comes back whole.
std::string Leaf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
// "metarig/hips" gives "metarig"; a path without a slash gives an empty string, which Under takes
// as the root.
std::string Parent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

engine::Transform& Under(GameObject& root, const std::string& path) {
    if (path.empty()) return root.transform();
    engine::Transform* t = root.transform().Find(path);
    // A wrong path in a table stops the build here. Under the guard the template is then marked as
    // broken instead of standing there with parts missing.
    if (!t) throw std::runtime_error("the rig has no '" + path + "'");
    return *t;
}

// The bone an accessory slot's placeholder sits under.
std::string OutfitBone(SkinSlot slot) {
    const std::string chest = "metarig/hips/spine/chest";
    switch (slot) {
        case SkinSlot::Hat:
        case SkinSlot::Glass:
        case SkinSlot::Mask: return chest + "/neck/head";
        case SkinSlot::LeftBracelet: return chest + "/shoulder.L/upper_arm.L/forearm.L";
        case SkinSlot::RightBracelet: return chest + "/shoulder.R/upper_arm.R/forearm.R";
        case SkinSlot::LeftPalm: return chest + "/shoulder.L/upper_arm.L/forearm.L/hand.L";
        case SkinSlot::RightPalm: return chest + "/shoulder.R/upper_arm.R/forearm.R/hand.R";
        case SkinSlot::LeftHuckle: return "metarig/hips/thigh.L";
        case SkinSlot::RightHuckle: return "metarig/hips/thigh.R";
        case SkinSlot::LeftToe: return "metarig/hips/thigh.L/shin.L/foot.L/toe.L";
        case SkinSlot::RightToe: return "metarig/hips/thigh.R/shin.R/foot.R/toe.R";
        // Slots without a bone in this list give an empty path.
        default: return {};
    }
}

// The get-up lengths are those of the controller's two get-up clips (kept when it lacks one).
void UseGetUpAnimations(RagdollWakeUper& wakeUper, std::shared_ptr<const engine::AnimatorController> controller) {
    // Without a controller the component keeps both its lengths and its own controller setting.
    if (!controller) return;
    for (const engine::AnimationClip& clip : controller->Clips()) {
        if (clip.name == "GetUpFromBack") wakeUper.WakeUpFromBackAnimationLength = clip.length;
        if (clip.name == "GetUpFromChest") wakeUper.WakeUpFromChestAnimLength = clip.length;
    }
    // Moved only after the loop, which still reads the clips through this pointer.
    wakeUper.WakeUpAnimController = std::move(controller);
}

}  // namespace

const std::vector<std::string>& HumanoidBonePaths() {
    // Made once, on the first call; the returned reference stays valid for later callers.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (const Bone& b : kBones) out.emplace_back(b.path);
        return out;
    }();
    return paths;
}

// The bones alone, on `layer`.
void BuildBones(GameObject& root, int layer) {
    root.SetLayer(layer);
    // The table's order matters: each parent must already exist when its child is created, or
    // Under throws.
    for (const Bone& b : kBones) {
        std::string path = b.path;
        GameObject* bone = GameObject::Create(Leaf(path), &Under(root, Parent(path)));
        bone->SetLayer(layer);
        // Offsets add up along the path. For a foot the heights are 1.0 - 0.05 - 0.45 - 0.42 =
        // 0.08, just above the root.
        bone->transform().SetLocalPosition(b.local);
    }
}

void BuildHumanoid(GameObject& root, bool player) {
    const int layer = engine::LayerMask::NameToLayer("Character");
    if (player) root.SetTag("Player");
    BuildBones(root, layer);
    // The holders come after the bones because some of them hang on the hands. They are not put on
    // the body's layer here.
    for (const Holder& h : kHolders) {
        GameObject* holder = GameObject::Create(h.name, &Under(root, h.parent));
        holder->transform().SetLocalPosition(h.local);
    }
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    // Half the height of 1.8, so the capsule's lower end is at the root, where the feet are.
    capsule->SetCenter(Vector3(0, 0.9f, 0));
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(player ? 70.0f : 65.0f);
    body->SetConstraints(engine::kFreezeRotation);  // the controller turns the body, not contacts
}

void RegisterGuardedTemplate(const std::string& name, std::function<void(GameObject&)> builder) {
    // The name is captured by value because the builder can run after the caller's string is gone.
    engine::Templates::Register(name, [name, builder = std::move(builder)](GameObject& root) {
        try {
            builder(root);
        } catch (const std::exception& e) {
            // Whatever the builder had made before it threw stays on the root, so the template can
            // still be found by name. This entry is what tells Spawn to refuse it.
            engine::World::Current().Module<BrokenTemplates>().names.insert(name);
            engine::Log::Error("Template '" + name + "' could not be built: " + e.what());
        }
    });
}

void BuildRagdoll(GameObject& root) {
    const int layer = engine::LayerMask::NameToLayer("SmallDynamic");
    // The bones must exist before the ragdoll's bodies and the outfit rig are put on them.
    BuildBones(root, layer);
    ragdoll::BuildRagdollBodies(root, layer);
    // Plays the get-up state; the wake-up component hands it its controller at each fall.
    root.AddComponent<engine::Animator>()->SetEnabled(false);
    StuffHelper::BuildRig(root, OutfitBone);
    // BuildRig has to run first, as the StuffHelper is fetched here without a null check.
    root.GetComponent<StuffHelper>()->DressOnEnable = true;
}

// Throws when a ragdoll template is missing, so it should run inside a guarded builder.
void BuildPlayerBody(GameObject& root) {
    BuildHumanoid(root, true);
    // AddPlayerParts must add the Player component, which is used below without a check.
    AddPlayerParts(root);
    StuffHelper::BuildRig(root, OutfitBone);
    auto* human = root.GetComponent<::Player>();
    human->Ragdoll = engine::Templates::Get(kPlayerRagdollTemplate);
    human->RagdollWakeUper = engine::Templates::Get(kRagdollWakeUperTemplate);
    if (!human->Ragdoll || !human->RagdollWakeUper) throw std::runtime_error("the ragdoll templates are missing");
}

// The templates are looked up by name, so a new one that others depend on belongs before them.
void RegisterTemplates() {
    ShootingAssistant::Register();  // named by the player animator's states
    MeleeHitAssistant::Register();
    RegisterGuardedTemplate(kPlayerRagdollTemplate, BuildRagdoll);
    RegisterGuardedTemplate(kRagdollWakeUperTemplate, [](GameObject& root) {
        auto* wakeUper = root.AddComponent<RagdollWakeUper>();
        // The wake-up rays are limited to the ground and static objects, which leaves out the
        // ragdoll's own bodies on "SmallDynamic".
        wakeUper->RayLayerMask = engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject", "ComplexStaticObject"});
        UseGetUpAnimations(*wakeUper, engine::AnimatorController::Load(kPlayerAnimator));
        root.AddComponent<RagdollStatus>();
    });
    RegisterGuardedTemplate(kPlayerTemplate, [](GameObject& root) {
        BuildPlayerBody(root);
        AddCharacterModels(root);  // the robot, built on the same body, has its own model
    });
    RegisterNpcTemplates();
    RegisterVehicleTemplates();
    RegisterRobotTemplates();
    RegisterHostileModeTemplates();
}

// Callers must be ready for null: an unknown name is logged here, while a broken template was
// already logged by the guard.
GameObject* Spawn(const std::string& templateName, const Vector3& position, const engine::Quaternion& rotation) {
    GameObject* prefab = engine::Templates::Get(templateName);
    if (!prefab) {
        engine::Log::Error("Template '" + templateName + "' is not registered; the scene goes on without it");
        return nullptr;
    }
    // Checked after the lookup, so that a failure noted during the lookup is seen too.
    if (engine::World::Current().Module<BrokenTemplates>().names.count(templateName)) return nullptr;
    return engine::Instantiate(*prefab, position, rotation);
}

}  // namespace content
