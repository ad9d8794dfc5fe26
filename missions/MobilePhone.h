#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

// The phone's dialer, on each phone screen: a four-digit code, after a rewarded video, delivers a
// vehicle next to the player; one code also turns the sky to night. The car phone knows one code:
// the last driven car flies (and lands again). Wrong codes cost an ad and show "invalid code".
class MobilePhone : public engine::Behaviour,
                    public engine::SceneInstance<MobilePhone, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr const char* kNightCode = "2386";
    static constexpr const char* kFlightCode = "8513";
    static constexpr float kInvalidPanelTime = 1.5f;
    // The vehicle number a foot-phone code delivers; -1 for none (the flight code included).
    static int VehicleForCode(std::string_view code);

    bool isCarPhone = false;
    std::string cheatCode;  // the digits typed since the phone opened
    engine::Ref<engine::Text> dialerTxt;
    engine::Ref<engine::GameObject> invalidCode, mobileTut, disableFlightMode;
    engine::Ref<engine::Transform> spawnPoint;
    std::vector<engine::Ref<engine::GameObject>> vehicles;  // templates; index = vehicle number
    // Turns the scene's sky to night (none: the sky stays).
    std::function<void()> nightSkybox;
    bool skybox = false;
    int spawnIndex = 0;
    engine::Ref<engine::GameObject> newVehicle;

    void EnterDigit(int digit);
    void RemoveDigit();
    void CheckCheatCode();
    void CarCheatCode();
    void SpawnDriveable(int index);
    void SpawnForCheatCode(int index);
    void SetFlyingCarMode();
    void DisableFlightMode();
    void CloseInvalidPanel();
    void CloseMobile();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowCode();
    void Deliver();
    void PutPhoneAway();
    void ShowInvalidPanel();
    engine::Routine VideoThenDeliver(int index);
    engine::Routine HideInvalidPanelLater();
    engine::Routine FlightRoutine();
};

// The first opening of the foot phone: six pointer steps over the dialer, then the final panel;
// the dial button stays locked until the end. Stored under "MobTut".
class MobileTut : public engine::Behaviour {
public:
    static constexpr const char* kKey = "MobTut";
    static constexpr int kFinalStep = 6;
    static bool Finished();

    std::vector<engine::Ref<engine::GameObject>> hands;  // one pointer per step
    engine::Ref<engine::GameObject> finalPanel;
    engine::Ref<engine::GameObject> cheatCode;  // the object whose button is locked meanwhile
    int Step() const { return step_; }

    void SetHands(int number);
    void OnEnable() override;

private:
    void LockButton(bool locked);
    int step_ = -1;
};
