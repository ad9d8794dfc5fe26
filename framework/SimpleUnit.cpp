/*
 * Keeps the unit in its container from Awake to OnDestroy; enabling only flips UpdateMe, which
 * DoUpdate does not test.
 */
#include "framework/SimpleUnit.h"

#include "engine/math/Random.h"
#include "framework/UpdateContainer.h"

void SimpleUnit::Awake() {
    m_Transfrom = engine::Ref<engine::Transform>(&transform());
    velocity = engine::Random::InsideUnitSphere() * 10.0f;
    if (m_Container) m_Container->Add(this);
}

void SimpleUnit::OnEnable() { UpdateMe = true; }
void SimpleUnit::OnDisable() { UpdateMe = false; }

void SimpleUnit::OnDestroy() {
    if (m_Container) m_Container->Remove(this);
}

void SimpleUnit::DoUpdate(float deltaTime, float factor) {
    // With velocity (10, 0, 0), factor 0.5 and a 0.02 s step, x grows by 0.1.
    if (engine::Transform* t = m_Transfrom.Get()) t->SetPosition(t->Position() + velocity * factor * deltaTime);
}
