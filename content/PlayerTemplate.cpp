#include "content/PlayerTemplate.h"

#include "character/AnimationController.h"
#include "character/DontGoThroughThings.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/SurfaceSensor.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/nav/NavMeshAgent.h"

namespace content {
using engine::LayerMask;

uint32_t PlayerGroundMask() {
    return LayerMask::GetMask({"Default", "Terrain", "SimpleStaticObject", "ComplexStaticObject", "BigDynamic"});
}
uint32_t PlayerSurfaceMask() { return PlayerGroundMask() | LayerMask::GetMask({"Water"}); }

void AddAnimationParts(engine::GameObject& root) {
    auto* animator = root.AddComponent<engine::Animator>(engine::AnimatorController::Load(kPlayerAnimator));
    animator->SetUpdateMode(engine::AnimatorUpdateMode::AnimatePhysics);
    auto* sensor = root.AddComponent<SurfaceSensor>();
    // A short ray from just above the feet: the body counts as on the ground within 0.3 of it.
    sensor->TransformPositionOffset = engine::Vector3(0, 0.3f, 0);
    sensor->CheckingRayLenght = 0.6f;
    sensor->SurfaceLayerMask = PlayerSurfaceMask();
    auto* controller = root.AddComponent<AnimationController>();
    controller->advancedSettings.GroundLayerMask = PlayerGroundMask();
}

void AddPlayerParts(engine::GameObject& root) {
    engine::GameObject* model = engine::GameObject::Create("Model_0", &root.transform());
    model->SetLayer(root.Layer());
    AddAnimationParts(root);
    root.GetComponent<AnimationController>()->CharacterModel = engine::Ref<engine::GameObject>(model);
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->SetEnabled(false);
    auto* player = root.AddComponent<Player>();
    player->BlockedLayerMask = PlayerGroundMask();
    player->Faction = Faction::Player;
    root.AddComponent<DontGoThroughThings>()->layerMask = PlayerGroundMask();
    root.AddComponent<PlayerInitializer>();
    auto* helper = root.AddComponent<PlayerSetuperHelper>();
    helper->PlayerScript = engine::Ref<Player>(player);
    helper->AnimationController = engine::Ref<AnimationController>(root.GetComponent<AnimationController>());
}

}  // namespace content
