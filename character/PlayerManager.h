#pragma once
#include <string>
#include <vector>

#include "camera/CameraMode.h"
#include "camera/Modes2.h"
#include "character/AnimationController.h"
#include "character/Player.h"
#include "character/WaterSensor.h"
#include "controls/ControlsType.h"
#include "engine/anim/Avatar.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/core/Transform.h"


// The initialisation order of a player body: animation, weapons, player, sensor.
class PlayerInitializer : public engine::Behaviour {
public:
    engine::Ref<::AnimationController> PlayerAm;
    engine::Ref<Player> PlayerStatus;
    engine::Ref<SurfaceSensor> WaterSensor;
    // What ran, in order. The weapon controller's step is only recorded: the weapons' start step
    // (content/WeaponsSetup.cpp) arms the body and initialises its controller.
    std::vector<std::string> Order;

    void Initialaize();
};

// The per-template settings of a player body.
class PlayerSetuperHelper : public engine::Behaviour {
public:
    engine::Ref<Player> PlayerScript;
    engine::Ref<::AnimationController> AnimationController;
    engine::Ref<PlayerInitializer> Initializer;
    Modes2::Type CameraModeType = Modes2::Type::ThirdPerson;
    std::string CollisionConfigName = "Default";
    bool Rope = false, SuperFly = false, SuperKick = false;
    std::vector<ControlsType> TransformationControlsPanels;
};

// Wires a player body to the managers and the on-screen controls.
class PlayerSetuper {
public:
    static constexpr const char* MainPanel = "Canvas/Game/Main/";
    static constexpr const char* CharacterControls = "Canvas/Game/Controls/Character/";
    // The HUD objects the set-up shows and hides; the HUD builder names its objects with these.
    static constexpr const char* ControlsPanels = "Canvas/Game/Controls/";
    static constexpr const char* OnGroundControls = "OnGroundControls";
    static constexpr const char* TransformationButton = "Transformation";
    static constexpr const char* GetInButton = "GetInButton";
    static constexpr const char* GetOutButton = "GetOutButton";
    static const std::vector<ControlsType>& allControlsPanels();
    // The object name of the control panel of `type` under the controls object.
    static const char* PanelName(ControlsType type);

    static void SetUpManagers(PlayerSetuperHelper& helper, engine::GameObject* UIGO = nullptr);
    static void SetUpUI(PlayerSetuperHelper& helper, PlayerSetuperHelper* defaultHelper, engine::GameObject* UIGO = nullptr);
};

// The scene's one owner of the player character: the default body, its ragdoll, its skin models,
// body switching, and the line of sight to the player.
class PlayerManager : public engine::Behaviour,
                      public engine::SceneInstance<PlayerManager, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    struct CharacterModelDataContainer {
        std::shared_ptr<const engine::Avatar> characterAvatar;
        engine::Ref<engine::GameObject> parentOfCharacterModel;
        engine::Ref<engine::GameObject> ragDollVersionPrefab;
        engine::Ref<engine::GameObject> fistWeaponReference;
        engine::Ref<engine::Transform> fistsPlaceHolder, meleePlaceHolder, universalPlaceHolder;
    };

    engine::Ref<::Player> DefaulPlayer;
    engine::Ref<::AnimationController> DefaulAnimationController;
    int currentlySelectedModelIndex = -1;
    engine::Ref<engine::GameObject> playerStartPos;
    uint32_t PlayerSignlineMask = 0;
    float PlayerSignlineRadius = 50;
    engine::Ref<::Player> Player;
    engine::Ref<::AnimationController> AnimationController;
    engine::Ref<engine::GameObject> defaultPlayerInstance, defaultRagdollInstance, currPlayerInstance, playerRagdollInstance;
    engine::Ref<PlayerSetuperHelper> defaultHelper;
    engine::Ref<CameraMode> defaulCameraMode;
    std::vector<CharacterModelDataContainer> characterModels;

    engine::GameObject* PlayerRagdoll();
    HitEntity* PlayerAsTarget() const;
    bool PlayerIsDefault() const { return Player && Player == DefaulPlayer; }
    bool IsOriginalPlayer() const { return currPlayerInstance && currPlayerInstance == defaultPlayerInstance; }
    bool IsGettingInOrOut() const;
    PlayerSetuperHelper* GetDefaultHelper();
    void SetDefualtPlayer();
    void SetCharacterModel(int characterIndex, bool permaEquip);
    // The weapon set's fists, melee and next slots move to the model's hands.
    void RewireWeaponHands(const CharacterModelDataContainer& model);
    void SwitchPlayer(engine::GameObject* newPlayerPrefab);
    void ResetPlayer();
    bool OnPlayerSignline(const engine::Transform& target) const;
    bool OnPlayerSignline(const HitEntity& target) const { return OnPlayerSignline(target, PlayerSignlineRadius); }
    bool OnPlayerSignline(const HitEntity& target, float maxDistance) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void TakeParts(PlayerSetuperHelper* helper, engine::GameObject& body);
    void LeaveVehicleAndRagdoll();
};
