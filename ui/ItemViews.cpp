/*
 * Passes sprites, colours and text on to the UI widgets of item and reward rows, and empties the
 * bonus panel. A widget reference that is unset is skipped without an error.
 */
#include "ui/ItemViews.h"

#include "engine/core/GameObject.h"
#include "ui/GameplayUtils.h"

namespace Game::UI {

void GameItemView::SetIcon(const engine::Sprite& sprite) {
    if (engine::Image* icon = m_Icon.Get()) icon->SetSprite(sprite);
}

void GameItemView::SetIconColor(const engine::Color& color) {
    if (engine::Image* icon = m_Icon.Get()) icon->SetColor(color);
}

}  // namespace Game::UI

void BonusInfoPrimitive::SetIcon(const engine::Sprite& sprite) {
    if (engine::Image* icon = m_Icon.Get()) icon->SetSprite(sprite);
}

void BonusInfoPrimitive::SetLabel(const std::string& text) {
    if (engine::Text* label = m_Label.Get()) label->SetText(text);
}

// The old rows are detached at once, so the container already reads empty on return although their
// destruction comes later.
void BonusInfoPanelManager::ShowInfo(const std::map<std::string, engine::Sprite>&, bool) {
    if (engine::GameObject* content = ContentContainer.Get()) ExtensionMethods::DestroyChildrens(content->transform());
}
