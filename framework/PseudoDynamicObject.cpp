/*
 * Turns static props into physics bodies when they are hit hard enough or pushed by a caller, and
 * puts them back when their object goes inactive. Enabled props join the list of their shared
 * configuration and leave it when disabled. Each physics step PDOManager walks its configurations,
 * which cap the speed of listed props that own a body. A configuration the manager does not hold
 * still supplies mass and hit threshold, but this path never caps its props.
 */
#include "framework/PseudoDynamicObject.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/SerialError.h"
#include "engine/physics/Collision.h"

using engine::Vector3;

// Empties the list, so it must run before props register; a later change to MaxVelocity needs
// another call to reach the squared limit.
void PdoConfiguration::OnEnable() {
    m_UpdateList.clear();
    maxSqrVelocity = MaxVelocity * MaxVelocity;
}

void PdoConfiguration::Add(PseudoDynamicObject& prop) {
    for (const auto& p : m_UpdateList)
        if (p.Get() == &prop) return;
    m_UpdateList.emplace_back(&prop);
}

void PdoConfiguration::Remove(PseudoDynamicObject& prop) {
    // Also drops entries whose prop no longer exists.
    std::erase_if(m_UpdateList, [&](const engine::Ref<PseudoDynamicObject>& p) { return !p || p.Get() == &prop; });
}

void PdoConfiguration::CallOnFixedUpdate() {
    for (const auto& entry : m_UpdateList) {
        PseudoDynamicObject* prop = entry.Get();
        engine::Rigidbody* body = prop ? prop->OwnRigidbody() : nullptr;
        if (!body) continue;
        const Vector3 v = body->Velocity();
        // With a limit of 75, (90, 0, 120) has squared speed 22500 > 5625 and becomes (45, 0, 60).
        if (v.SqrMagnitude() > maxSqrVelocity) body->SetVelocity(v.Normalized() * MaxVelocity);
    }
}

std::shared_ptr<PdoConfiguration> PdoConfiguration::Load(const std::string& path) {
    auto config = std::make_shared<PdoConfiguration>();
    // Swapping in a fresh object also discards rejected values, so the range check below passes on
    // the defaults and logs no second error.
    auto fail = [&](const std::string& why) {
        engine::Log::Error("PdoConfiguration: resources/" + path + ".json: " + why + "; the defaults are used");
        config = std::make_shared<PdoConfiguration>();
    };
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        fail("missing");
    } else {
        try {
            engine::SerialValue v = engine::ObjectJson::Read(*text, engine::Serial<PdoConfiguration>::Desc());
            if (v.IsNull()) fail("not a prop configuration (BodyMass, StayImpulse, MaxVelocity)");
            else *config = engine::Serial<PdoConfiguration>::Unbox(v);
        } catch (const engine::SerialError& e) {
            fail(e.what());
        }
        // A limit that is not a positive number would stop or fling every loose prop.
        if (!(config->BodyMass > 0) || !(config->StayImpulse >= 0) || !std::isfinite(config->StayImpulse) ||
            !(config->MaxVelocity > 0) || !std::isfinite(config->MaxVelocity))
            fail("BodyMass and MaxVelocity must be positive and StayImpulse at least 0");
    }
    // Runs last because the steps above may replace or overwrite the whole object.
    config->OnEnable();
    return config;
}

void PseudoDynamicObject::Awake() {
    ownRigidbody = nullptr;
    initialPosition = transform().Position();
    initialRotation = transform().Rotation();
    m_Animation = GetComponent<engine::Animator>();
}

void PseudoDynamicObject::SetAnimation(bool on) {
    if (engine::Animator* a = m_Animation.Get()) a->SetEnabled(on);
}

void PseudoDynamicObject::OnEnable() {
    SetAnimation(true);
    if (m_Config) m_Config->Add(*this);
}

// The scene sets the configuration after adding the component, when OnEnable has already run.
void PseudoDynamicObject::Start() {
    if (m_Config) m_Config->Add(*this);
}

void PseudoDynamicObject::OnDisable() {
    if (m_Config) m_Config->Remove(*this);
    // The prop has already left the list, so a loose body keeps moving without the speed cap until
    // the component is enabled again.
    if (gameObject().ActiveInHierarchy()) return;  // only this component was switched off
    if (engine::Rigidbody* body = ownRigidbody.Get()) {
        engine::Destroy(body);
        ownRigidbody = nullptr;
        // Lets the next hard hit create a new body.
        alreadyDynamic = false;
        transform().SetPosition(initialPosition);
        transform().SetRotation(initialRotation);
        SetAnimation(true);
    }
}

void PseudoDynamicObject::OnCollisionEnter(const engine::Collision& collision) {
    if (alreadyDynamic || !m_Config) return;
    engine::Rigidbody* other = collision.rigidbody.Get();
    // An impulse equal to the threshold counts: at 9000, 8999 leaves the prop static and 9000
    // frees it.
    if (!other || collision.impulse.Magnitude() < m_Config->StayImpulse) return;
    SetAnimation(false);
    // The static prop stopped the hitting body; it goes on as if the prop had given way.
    other->SetVelocity(collision.relativeVelocity);
    ReplaceOnDynamic(Vector3::Zero(), Vector3::Zero());
}

void PseudoDynamicObject::ReplaceOnDynamic(const Vector3& force, const Vector3& direction) {
    SetAnimation(false);
    if (!alreadyDynamic) {
        engine::Rigidbody* body = gameObject().AddComponent<engine::Rigidbody>();
        // alreadyDynamic stays false here, so a later call tries again.
        if (!body) return;
        body->SetMass(static_cast<float>(m_Config ? m_Config->BodyMass : 190));
        ownRigidbody = body;
        alreadyDynamic = true;
    }
    // Reached on repeat calls too, so a loose prop can be pushed again.
    if (engine::Rigidbody* body = ownRigidbody.Get()) {
        body->AddForce(force, engine::ForceMode::Impulse);
        body->AddTorque(direction, engine::ForceMode::Impulse);
    }
}

void PDOManager::FixedUpdate() {
    const size_t m_Lenght = m_PdoConfigs.size();
    for (size_t i = 0; i < m_Lenght; ++i)
        if (m_PdoConfigs[i]) m_PdoConfigs[i]->CallOnFixedUpdate();
}
