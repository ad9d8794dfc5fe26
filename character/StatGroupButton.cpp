/*
 * Changes the tab's icon sprite, doing nothing when no icon is set.
 */
#include "character/StatGroupButton.h"

#include "engine/ui/Image.h"

void StatGroupButton::SetIcon(const std::string& sprite) {
    if (engine::Image* icon = m_Icon.Get()) icon->SetSprite(sprite);
}
