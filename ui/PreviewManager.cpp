/*
 * Runs the shop's preview stage and the turning of what stands on it. The shop's opening and
 * closing events switch the stage on and off; in between, ShowItem places the dummy, sets a camera
 * target, rebuilds PreviewLoadout from the saved outfit and dresses the preview rig from it. The
 * camera does not jump: MoveCameraTo only records the goal and raises needToMove, and LateUpdate
 * closes the distance over the following frames, fading the background along with it if UseFadeOut
 * is set. PreviewLoadout is separate from the player's loadout, so trying an item here does not
 * change that.
 */
#include "ui/PreviewManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/VirtualInput.h"
#include "engine/math/Mathf.h"
#include "framework/BaseProfile.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "ui/StuffManager.h"

// --- rotator ---------------------------------------------------------------------------------

void PreviewRotator::Start() {
    defaultRotations.clear();
    // A missing transform still gets an entry, because ResetRotators pairs the two lists by index.
    for (auto& t : RotatableTransforms) defaultRotations.push_back(t ? t->LocalRotation() : engine::Quaternion::Identity());
    rotationSpeed = normalRotationSpeed;
}

void PreviewRotator::Update() {
    const float axis = engine::VirtualInput::GetAxis(AxisName);
    drug = -axis;
    if (axis != 0) {
        // Each frame with input restarts the easing and remembers the speed to ease from; an axis
        // of 0.5 gives -150.
        x = 0;
        rotationSpeed = -300 * axis;
        startRotationSpeed = rotationSpeed;
    } else if (rotationSpeed != normalRotationSpeed) {
        // Halfway, at x = 0.5, a release at -300 has slowed to about -150. Rounding can leave the
        // final speed a hair off the normal one, so this branch may go on running; the clamp then
        // holds the speed in place.
        x += 0.01f;
        rotationSpeed = startRotationSpeed + (normalRotationSpeed - startRotationSpeed) * engine::Mathf::Clamp01(x);
    }
    for (auto& ref : RotatableTransforms)
        if (engine::Transform* t = ref.Get()) t->Rotate(engine::Vector3(0, 1, 0), rotationSpeed, engine::Space::World);
}

void PreviewRotator::ResetRotators() {
    rotationSpeed = normalRotationSpeed;
    startRotationSpeed = normalRotationSpeed;
    x = 0;
    // Before Start has run defaultRotations is empty, and the second bound leaves the transforms
    // alone.
    for (size_t i = 0; i < RotatableTransforms.size() && i < defaultRotations.size(); ++i)
        if (engine::Transform* t = RotatableTransforms[i].Get()) t->SetLocalRotation(defaultRotations[i]);
}

// --- manager ---------------------------------------------------------------------------------

namespace {
// The first entry with the position wins. An error is logged only when no entry matches; an entry
// whose transform is gone gives null silently, so callers must check.
engine::Transform* Lookup(const std::vector<PreviewManager::PositionToTransform>& list, int32_t position) {
    for (const auto& p : list)
        if (p.position == position) return p.transform.Get();
    engine::Log::Error("Для выбранной позиции не задан соответствующий трансформ!");
    return nullptr;
}
}  // namespace

void PreviewManager::Awake() {
    RegisterInstance();
    if (StuffHelper* preview = previewHelper.Get())
        if (StuffHelper* player = playerHelper.Get()) preview->DefaultClotheses = player->DefaultClotheses;
    ResetPreviewLoadout();
    if (engine::GameObject* stage = ShopObject.Get()) stage->SetActive(false);
}

void PreviewManager::Start() {
    ShopManager* shop = ShopManager::Instance();
    if (!shop || subscribed_) return;
    subscribed_ = true;
    // The listeners hold a Ref instead of a bare this and test it before each call.
    engine::Ref<PreviewManager> self(this);
    shop->ShopOpeningEvent.Add(*this, [self] {
        if (self) self->OnShopOpening();
    });
    shop->ShopCloseningEvent.Add(*this, [self] {
        if (self) self->OnShopClosed();
    });
    background = shop->Links.Background;
}

void PreviewManager::OnDestroy() { UnregisterInstance(); }

void PreviewManager::OnShopOpening() {
    if (engine::GameObject* stage = ShopObject.Get()) stage->SetActive(true);
    if (engine::Camera* camera = PreviewCamera.Get()) camera->SetDepth(2);
    ResetRotators();
}

void PreviewManager::OnShopClosed() {
    if (engine::GameObject* stage = ShopObject.Get()) stage->SetActive(false);
    if (engine::Camera* camera = PreviewCamera.Get()) camera->SetDepth(-2);
    // The camera target is kept, so opening the shop again on an item with the same place and
    // distance starts no new move.
    if (engine::GameObject* shown = currentPreviewObject.Get()) engine::Destroy(shown);
    currentPreviewObject.Reset();
    shownItem = 0;
}

void PreviewManager::ResetPreviewLoadout() {
    PreviewLoadout = Game::Shop::Loadout();
    PreviewLoadout.Weapons.clear();
    for (const char* key : {"MeleeWeaponID", "AdditionalWeaponID", "MainWeaponID", "HeavyWeaponID", "UniversalWeaponID", "SpecialWeaponID"})
        PreviewLoadout.Weapons[key] = 0;
    // The saved outfit, not the try-ons on the real body (they are in the current record only).
    Game::Shop::Loadout saved = PlayerStoreProfile::CurrentLoadout;
    // If reading throws, the assignment has not happened and saved still holds the current record.
    try {
        if (BaseProfile::HasKey(PlayerStoreProfile::loadoutSavingKey))
            saved = BaseProfile::GetValue<Game::Shop::Loadout>(PlayerStoreProfile::loadoutSavingKey);
    } catch (const std::exception&) {
        // Unreadable: the current record stands in.
    }
    // Walks the keys of the fresh loadout, so a key the saved record lacks becomes 0 and one that
    // only the record has is dropped.
    for (auto& [key, id] : PreviewLoadout.Skin) {
        auto it = saved.Skin.find(key);
        id = it == saved.Skin.end() ? 0 : it->second;
    }
}

void PreviewManager::ResetRotators() {
    if (PreviewRotator* r = rotator.Get()) r->ResetRotators();
}

engine::Transform* PreviewManager::GetTransform(PreviewCameraPositions p) const { return Lookup(CamPositionsToTransforms, static_cast<int32_t>(p)); }
engine::Transform* PreviewManager::GetTransform(PreviewDummyPositions p) const { return Lookup(DummyPositionsToTransforms, static_cast<int32_t>(p)); }
engine::Transform* PreviewManager::GetTransform(PreviewItemPositions p) const { return Lookup(ItemPositionsToTransforms, static_cast<int32_t>(p)); }

void PreviewManager::MoveDummyTo(int32_t position, const engine::Vector3& offset) {
    engine::GameObject* dummy = PreviewDummy.Get();
    engine::Transform* place = GetTransform(static_cast<PreviewDummyPositions>(position));
    if (!dummy || !place) return;
    dummy->transform().SetParent(place, false);
    dummy->transform().SetLocalPosition(offset);
    dummy->transform().SetLocalRotation(engine::Quaternion::Identity());
}

void PreviewManager::MoveCameraTo(int32_t position, float addDistance) {
    engine::Transform* target = GetTransform(static_cast<PreviewCameraPositions>(position));
    if (!target) return;
    // Choosing another item at the same place must not restart the movement or the fade.
    if (target == cameraTargetTransform.Get() && addDistance == currentAddCameraDistance) return;
    cameraTargetTransform.Reset(target);
    currentAddCameraDistance = addDistance;
    needToMove = true;
    faded = false;
}

void PreviewManager::ShowItem(GameItem* item, bool showOrigin) {
    if (!item) return;
    const PreviewVariablesRecord& p = item->PreviewVariables;
    MoveDummyTo(p.DummyPosition, p.PositionOffset);
    MoveCameraTo(p.CameraPosition, p.AdditionalCameraDistance);
    if (engine::GameObject* shown = currentPreviewObject.Get()) engine::Destroy(shown);
    currentPreviewObject.Reset();
    // Starts again from the saved outfit, so clothes tried on for the previous item do not stay on
    // the dummy.
    ResetPreviewLoadout();
    // The item itself: held in the dummy's hand, or on its stand; with showOrigin only the outfit.
    if (!showOrigin && MakeItemModel) {
        engine::Transform* parent = PreviewHandTarget.Get();
        // Position 0 leaves the item in the hand. If a stand is named but not found, parent is
        // null and no model is made.
        if (p.ItemPosition > 0) parent = GetTransform(static_cast<PreviewItemPositions>(p.ItemPosition));
        if (parent) currentPreviewObject.Reset(MakeItemModel(*item, *parent));
        // A skin that occupies two slots puts its ID under both keys, replacing the saved pieces
        // there. Slots without a loadout key are skipped.
        if ((item->Type == ItemsTypes::Clothes || item->Type == ItemsTypes::Accessory))
            if (auto* skin = dynamic_cast<GameItemSkin*>(item))
                for (SkinSlot slot : skin->OccupiedSlots)
                    if (auto key = Game::Shop::Loadout::KeyFromSkinSlot(slot)) PreviewLoadout.Skin[*key] = item->ID;
    }
    // Must come after the skin keys are set, since the rig is dressed from PreviewLoadout.
    if (StuffHelper* rig = previewHelper.Get()) {
        StuffManager::UpdateAllAccesories(rig, &PreviewLoadout);
        StuffManager::UpdateClothes(rig, &PreviewLoadout);
    }
    currentPreviewAnim = p.PreviewAnimation;
    shownItem = item->ID;
}

void PreviewManager::ControllBackgroundAlpha(float toAlpha, bool immediatly) {
    engine::Image* image = background.Get();
    if (!image) return;
    engine::Color c = image->GetColor();
    // A fixed step of 0.02 and a multiplier of 6 cover 12% of the remaining difference per call:
    // from 0 towards 1 that is 0.12, then about 0.23. The clamp prevents overshooting.
    const float t = engine::Mathf::Clamp01(engine::Time::FixedDeltaTime() * static_cast<float>(FadeOutSpeedMultipler));
    c.a = immediatly ? toAlpha : c.a + (toAlpha - c.a) * t;
    image->SetColor(c);
}

void PreviewManager::LateUpdate() {
    // On the fixed step, not the frame time: the game is paused while the shop is open.
    engine::Camera* camera = PreviewCamera.Get();
    engine::Transform* target = cameraTargetTransform.Get();
    if (needToMove && camera && target) {
        engine::Transform& eye = camera->transform();
        // The goal lies behind the target along its view direction, so a larger distance moves the
        // camera back.
        const engine::Vector3 goal = target->Position() - target->Forward() * currentAddCameraDistance;
        const float t = engine::Mathf::Clamp01(engine::Time::FixedDeltaTime() * CameraLerpMult);
        eye.SetPosition(engine::Vector3::Lerp(eye.Position(), goal, t));
        eye.SetRotation(engine::Quaternion::Slerp(eye.Rotation(), target->Rotation(), t));
        // Each step covers only a share of what is left, so the goal is approached without being
        // reached exactly. Both position and angle must be close before the move ends.
        if ((eye.Position() - goal).Magnitude() < 0.01f && engine::Quaternion::Angle(eye.Rotation(), target->Rotation()) < 1) needToMove = false;
    }
    if (UseFadeOut) {
        engine::Image* image = background.Get();
        const float alpha = image ? image->GetColor().a : 0;
        // The background fades in while the camera moves, until alpha reaches 0.95, then out
        // again. A move that ends earlier goes straight to fading out.
        if (needToMove && !faded) {
            ControllBackgroundAlpha(1, false);
            if (alpha >= 0.95f) faded = true;
        } else {
            ControllBackgroundAlpha(0, false);
            // Stays true while the camera is still moving, or the next frame would begin a second
            // fade-in during the same move.
            faded = alpha >= 0.05f || needToMove;
        }
    }
}

// Only local values are copied, so under different parents the two can end up at different world
// places.
void PreviewManager::CopyTransform(const engine::Transform& from, engine::Transform& to) {
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
}
