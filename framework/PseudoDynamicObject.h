#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/persist/Serial.h"
#include "engine/physics/Rigidbody.h"

class PseudoDynamicObject;

// Shared by many props: the body they get when knocked loose, the impulse that knocks them loose
// and their speed limit while loose. Stored as JSON under resources/Pdo/.
class PdoConfiguration {
public:
    int32_t BodyMass = 190;
    float StayImpulse = 9000;
    float MaxVelocity = 75;

    // The asset's own hook: computes the squared limit and starts an empty prop list.
    void OnEnable();
    float MaxSqrVelocity() const { return maxSqrVelocity; }

    void Add(PseudoDynamicObject& prop);  // once per prop
    void Remove(PseudoDynamicObject& prop);
    const std::vector<engine::Ref<PseudoDynamicObject>>& UpdateList() const { return m_UpdateList; }
    // The speed limit, once per physics step: a loose prop faster than MaxVelocity keeps its
    // direction at MaxVelocity.
    void CallOnFixedUpdate();

    // The asset at resources/<path>.json, enabled. A missing, malformed or unsound file logs one
    // error and gives the defaults.
    static std::shared_ptr<PdoConfiguration> Load(const std::string& path);

    static void Describe(engine::RecordBuilder<PdoConfiguration>& r) {
        r.Name("PdoConfiguration")
            .Field("BodyMass", &PdoConfiguration::BodyMass)
            .Field("StayImpulse", &PdoConfiguration::StayImpulse)
            .Field("MaxVelocity", &PdoConfiguration::MaxVelocity);
    }

private:
    std::vector<engine::Ref<PseudoDynamicObject>> m_UpdateList;
    float maxSqrVelocity = 75.0f * 75.0f;
};

// A static, optionally animated prop that becomes a physics body when hit hard and snaps back to
// its first pose when its sector is stashed.
class PseudoDynamicObject : public engine::Behaviour {
public:
    std::shared_ptr<PdoConfiguration> m_Config;  // scene setting

    // Knocks the prop loose (a body of the configured mass on the first call), then applies
    // `force` as an impulse and `direction` as an angular impulse.
    void ReplaceOnDynamic(const engine::Vector3& force, const engine::Vector3& direction);

    bool IsDynamic() const { return alreadyDynamic; }
    engine::Rigidbody* OwnRigidbody() const { return ownRigidbody.Get(); }
    engine::Vector3 InitialPosition() const { return initialPosition; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void SetAnimation(bool on);

    engine::Ref<engine::Animator> m_Animation;
    engine::Vector3 initialPosition;
    engine::Quaternion initialRotation;
    engine::Ref<engine::Rigidbody> ownRigidbody;
    bool alreadyDynamic = false;
};

// Applies the speed limit of the scene's prop configurations once per physics step.
class PDOManager : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<PdoConfiguration>> m_PdoConfigs;  // scene setting
    void FixedUpdate() override;
};
