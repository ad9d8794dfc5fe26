#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "framework/GameItem.h"
#include "ui/Loadout.h"
#include "ui/StuffHelper.h"

// Where the stage's camera looks from, where the dummy stands and where an item is put (each
// item's preview record names one of each by number).
enum class PreviewCameraPositions : int32_t { Сounter = 0, Wardrobe = 1, Weaponry = 2, Garage = 3, WardrobeHead = 4, WardrobeLegs = 5, GarageRobot = 6, CounterHigh = 7 };
enum class PreviewDummyPositions : int32_t { None = 0, Wardrobe = 1, Weaponry = 2, Garage = 3 };
enum class PreviewItemPositions : int32_t { None = 0, Сounter = 1, Garage = 2 };

// Turns the dummy (and whatever it holds) about the world's up axis: a horizontal swipe on the
// preview ("PreviewHorizontal") spins it at 300 degrees per frame per unit, and letting go eases
// the speed back to the slow idle turn over 100 frames.
class PreviewRotator : public engine::Behaviour {
public:
    static constexpr const char* AxisName = "PreviewHorizontal";
    std::vector<engine::Ref<engine::Transform>> RotatableTransforms;
    float normalRotationSpeed = 0.1f;
    float drug = 0;
    float startRotationSpeed = 0;
    float rotationSpeed = 0.1f;
    float x = 0;
    std::vector<engine::Quaternion> defaultRotations;

    void Start() override;
    void Update() override;
    void ResetRotators();
};

// The shop's 3D preview stage: its own camera (drawing into a texture that the shop's window
// shows), a dummy dressed in the player's saved outfit, and named camera, dummy and item places.
// Shown between the shop's opening and closing; ShowItem moves the camera and the dummy to the
// item's places and puts the item itself on the stage.
class PreviewManager : public engine::Behaviour,
                       public engine::SceneInstance<PreviewManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    struct PositionToTransform {
        int32_t position = 0;
        engine::Ref<engine::Transform> transform;
    };

    engine::Ref<engine::GameObject> ShopObject;
    engine::Ref<engine::GameObject> PreviewDummy;
    engine::Ref<engine::Camera> PreviewCamera;
    float CameraLerpMult = 4;
    int FadeOutSpeedMultipler = 6;
    bool UseFadeOut = false;
    std::vector<PositionToTransform> CamPositionsToTransforms, DummyPositionsToTransforms, ItemPositionsToTransforms;
    engine::Ref<PreviewRotator> rotator;
    engine::Ref<StuffHelper> previewHelper;
    // The player's own rig: the preview's default clothes and attachment places come from it.
    engine::Ref<StuffHelper> playerHelper;
    // Where a held item goes on the dummy (its hand), and the model of an item put on the stage
    // (the scene makes it; null: nothing to show).
    engine::Ref<engine::Transform> PreviewHandTarget;
    std::function<engine::GameObject*(const GameItem&, engine::Transform& parent)> MakeItemModel;

    engine::Ref<engine::GameObject> currentPreviewObject;
    engine::Ref<engine::Transform> cameraTargetTransform;
    bool needToMove = false;
    Game::Shop::Loadout PreviewLoadout;
    bool faded = false;
    engine::Ref<engine::Image> background;
    float currentAddCameraDistance = 0;
    int32_t currentPreviewAnim = 0;
    int32_t shownItem = 0;

    void ShowItem(GameItem* item, bool showOrigin);
    void MoveDummyTo(int32_t position, const engine::Vector3& offset);
    void MoveCameraTo(int32_t position, float addDistance);
    void ResetRotators();
    void ResetPreviewLoadout();
    engine::Transform* GetTransform(PreviewCameraPositions position) const;
    engine::Transform* GetTransform(PreviewDummyPositions position) const;
    engine::Transform* GetTransform(PreviewItemPositions position) const;
    void ControllBackgroundAlpha(float toAlpha, bool immediatly);
    static void CopyTransform(const engine::Transform& from, engine::Transform& to);

    void OnShopOpening();
    void OnShopClosed();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool subscribed_ = false;
};
