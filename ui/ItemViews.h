#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace Game::UI {

// An item's icon in a list.
class GameItemView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    void SetIcon(const engine::Sprite& sprite);
    void SetIconColor(const engine::Color& color);
};

}  // namespace Game::UI

// One reward row: icon and label (quests, achievements, credits, daily bonus).
class BonusInfoPrimitive : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Text> m_Label;
    void SetIcon(const engine::Sprite& sprite);
    void SetLabel(const std::string& text);
};

// The bonus info panel; found in the scene when nothing registered it.
class BonusInfoPanelManager : public engine::Behaviour,
                              public engine::SceneInstance<BonusInfoPanelManager, engine::Registration::LastWins,
                                                           engine::WhenMissing::FindInScene> {
public:
    engine::Ref<engine::GameObject> InfoPrimitivePrefab, GetBonusButton, ContentContainer;
    // Empties the content; the rows and the flag are not shown by this panel.
    void ShowInfo(const std::map<std::string, engine::Sprite>& rows, bool isAvailable);

    void OnDestroy() override { UnregisterInstance(); }
};

namespace UITemplate {
// A debug text panel that stays silent: messages are dropped.
class Debug : public engine::Behaviour {
public:
    static void LogMessage(const std::string&) {}
    static void InitLog() {}
};
}  // namespace UITemplate

// Colliders gathered by a scene's tools; nothing in the game reads them.
class ConnectedPoints : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Component>> TriggerList;
};
