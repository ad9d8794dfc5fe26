#pragma once
#include <memory>

#include "engine/core/Behaviour.h"

class UpdateContainer;

// Moves every listed SimpleUnit once per frame from one update hook.
class UpdateManager : public engine::Behaviour {
public:
    void Update() override;

    std::shared_ptr<UpdateContainer> m_container;  // scene setting
};
