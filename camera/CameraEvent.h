#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "camera/Config.h"
#include "camera/ConfigParams.h"
#include "camera/Modes2.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "camera/CameraEffect.h"

namespace camera {

enum class EventType { Effect = 0, ConfigParam = 1, ConfigMode = 2, LookAt = 3, CustomMessage = 4 };

// An eased change of one configuration value. It writes into the configuration it was made for
// (held weakly), not into whichever mode is current when it steps.
class ITween {
public:
    virtual ~ITween() = default;
    virtual void Interpolate(float t) = 0;
    engine::Ref<Config> config;
    std::string mode, key;
    float time = 0, timeout = 0;
};

template <class V>
class ValueTween : public ITween {
public:
    V t0{}, t1{};
    void Interpolate(float t) override;
};
using FloatTween = ValueTween<float>;
using Vector2Tween = ValueTween<engine::Vector2>;
using Vector3Tween = ValueTween<engine::Vector3>;

}  // namespace camera

// The marker of the colliders that set camera events off (on the player or the camera).
class CameraTrigger : public engine::Behaviour {};

// A trigger volume that changes the camera while a marked collider is inside: plays a shake, sets
// or eases one parameter of the current mode's configuration, switches its sub-mode, remembers the
// mode for a later default sub-mode, or sends a named message (only components that list the name
// in their message table answer). On exit or after a timeout it can restore what it changed; the
// restore goes to the configuration remembered at entry, so a mode change inside the zone never
// leaks the values into another mode's configuration.
class CameraEvent : public engine::Behaviour {
public:
    using OldValue = std::variant<std::monostate, bool, float, engine::Vector2, engine::Vector3, std::string>;

    camera::EventType Type = camera::EventType::Effect;
    std::string StringParam0, StringParam1;
    camera::ConfigValue ConfigParamValueType = camera::ConfigValue::Range;
    bool ConfigParamBool = false;
    float ConfigParamFloat = 0;
    engine::Vector2 ConfigParamVector2;
    engine::Vector3 ConfigParamVector3;
    CameraEffects::Type CameraEffect = CameraEffects::Type::Explosion;
    engine::Ref<engine::GameObject> CustomObject;
    bool RestoreOnExit = false, RestoreOnTimeout = false;
    float RestoreTimeout = 0;
    bool SmoothFloatParams = false;
    float SmoothTimeout = 0;
    bool LookAtFrom = false, LookAtTo = false;
    engine::Ref<engine::Transform> LookAtFromObject, LookAtToObject;
    bool RestoreConfiguration = false;
    std::string RestoreConfigurationName;

    void SmoothParam(const std::string& mode, const std::string& key, float t0, float t1, float time);
    void SmoothParam(const std::string& mode, const std::string& key, const engine::Vector2& t0, const engine::Vector2& t1, float time);
    void SmoothParam(const std::string& mode, const std::string& key, const engine::Vector3& t0, const engine::Vector3& t1, float time);
    void Exit(bool onTimeout, engine::Collider* collider);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override { Exit(false, &other); }
    void Update() override;

    bool SetOff() const { return static_cast<bool>(cameraTrigger); }
    size_t TweenCount() const { return tweens.size(); }

private:
    template <class V>
    void AddTween(const std::string& mode, const std::string& key, const V& t0, const V& t1, float time);
    void Enter(camera::Config* config);
    void Restore();

    std::vector<std::shared_ptr<camera::ITween>> tweens;  // shared so the component stays copyable
    engine::Ref<engine::Collider> cameraTrigger;
    engine::Ref<camera::Config> entryConfig;  // the configuration the entry changed
    std::string oldParam0;
    OldValue oldParam1;
    std::string oldParam2;
    bool hasOldModeType = false;
    Modes2::Type oldModeType = Modes2::Type::None;
    float restorationTimeout = 0;
    bool paramChanged = false;
};
