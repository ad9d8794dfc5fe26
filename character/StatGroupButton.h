/*
 * Keeps a tab's icon, button and background handles together; SetIcon works on the icon alone.
 */
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

// A tab button of the upgrade screen.
class StatGroupButton : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Button> m_Button;
    engine::Ref<engine::Image> m_Background;

    void SetIcon(const std::string& sprite);
};
