#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

class UpdateContainer;

// A unit moved by UpdateManager instead of by an update hook of its own.
class SimpleUnit : public engine::Behaviour {
public:
    // Moves the transform by velocity x factor x deltaTime (world space).
    void DoUpdate(float deltaTime, float factor);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Vector3 velocity;  // units per second; random at creation (inside a sphere of radius 10)
    bool UpdateMe = true;
    std::shared_ptr<UpdateContainer> m_Container;  // scene setting

private:
    engine::Ref<engine::Transform> m_Transfrom;
};
