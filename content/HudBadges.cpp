#include "content/HudBadges.h"

#include <memory>

#include "content/HudStyle.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/Serial.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "missions/BadgeCounters.h"
#include "missions/FollowUs.h"
#include "ui/SimpleCountView.h"

namespace content {
using engine::GameObject;

namespace {

// A badge's box: the title, then the count's dot at its right end. The longest title (UPGRADES)
// has to fit left of the dot in the drawn font, which runs wider than half the font size a letter.
constexpr float kBadgeWidth = 220;
constexpr float kBadgeHeight = 64;
constexpr float kBadgeGap = 16;
constexpr float kDotSize = 48;
constexpr float kDotInset = 8;  // from the box's right end
constexpr float kTitleInset = 12;
constexpr float kTitleWidth = kBadgeWidth - kTitleInset - kDotSize - kDotInset - 2;

// Title and count in a small box; the view slides the box within its slot.
void Badge(GameObject& row, const char* name, float x, const char* title, std::shared_ptr<CountScriptable> counter) {
    GameObject* slot = engine::CreateUIObject(name, &row.transform());
    hud::Place(*slot, {1, 1}, {x, 0}, {kBadgeWidth, kBadgeHeight});
    // Pivoted in its middle: the view slides the box from there, so while shown the box fills the
    // slot (from the slot's corner it would stand half a box off to the upper right).
    auto* slotRect = slot->GetComponent<engine::RectTransform>();
    slotRect->SetPivot({0.5f, 0.5f});
    slotRect->SetAnchoredPosition({x - kBadgeWidth / 2, -kBadgeHeight / 2});
    auto* group = slot->AddComponent<engine::CanvasGroup>();
    group->SetBlocksRaycasts(false);
    GameObject* holder = engine::CreateUIObject("Holder", &slot->transform());
    hud::Place(*holder, {0.5f, 0.5f}, {0, 0}, {kBadgeWidth, kBadgeHeight});
    holder->AddComponent<engine::Image>()->SetColor(hud::kBox);
    hud::Label(*holder, "Title", {0, 0.5f}, {kTitleInset, 0}, {kTitleWidth, 56}, title, 24, engine::TextAnchor::MiddleLeft)->SetRaycastTarget(false);
    GameObject* dot = engine::CreateUIObject("Dot", &holder->transform());
    hud::Place(*dot, {1, 0.5f}, {-kDotInset, 0}, {kDotSize, kDotSize});
    dot->AddComponent<engine::Image>()->SetColor({0.9f, 0.2f, 0.2f, 1});
    engine::Text* count = hud::Label(*dot, "Count", {0.5f, 0.5f}, {0, 0}, {kDotSize, kDotSize}, "", 28);
    count->SetRaycastTarget(false);
    auto* view = slot->AddComponent<SimpleCountView>();
    counter->updateDelay = 0.5f;
    view->m_Counter = std::move(counter);
    view->m_CountLabel.Reset(count);
    view->m_CanvasGroup.Reset(group);
    view->m_ViewHolder.Reset(&holder->transform());
    view->m_AlphaCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    view->m_AnimationSpeed = 4;
}

struct FollowUsPages {
    std::string VkPage, FacebookPage, YouTubePage;
    static void Describe(engine::RecordBuilder<FollowUsPages>& r) {
        r.Name("FollowUsPages")
            .Field("VkPage", &FollowUsPages::VkPage)
            .Field("FacebookPage", &FollowUsPages::FacebookPage)
            .Field("YouTubePage", &FollowUsPages::YouTubePage);
    }
};

FollowUsPages ReadPages() {
    auto text = engine::Resources::LoadText(kFollowUsConfig);
    if (!text) {
        engine::Log::Error(std::string("Follow-us pages '") + kFollowUsConfig + "' not found; the buttons open nothing");
        return {};
    }
    try {
        engine::SerialValue value = engine::ObjectJson::Read(*text, engine::Serial<FollowUsPages>::Desc());
        if (!value.IsNull()) return engine::Serial<FollowUsPages>::Unbox(value);
    } catch (const std::exception&) {
    }
    engine::Log::Error(std::string("Follow-us pages '") + kFollowUsConfig + "' could not be read; the buttons open nothing");
    return {};
}

}  // namespace

void BuildHudBadges(GameObject& hud) {
    GameObject* row = engine::CreateUIObject("Badges", &hud.transform());
    constexpr float step = kBadgeWidth + kBadgeGap;
    constexpr float top = hud::kBadgesBottom - kBadgeHeight;
    hud::Place(*row, {1, 1}, {-hud::kBadgesRight, -top}, {3 * kBadgeWidth + 2 * kBadgeGap, kBadgeHeight});
    Badge(*row, "Quests", 0, "QUESTS", std::make_shared<QuestCount>());
    Badge(*row, "Achievements", -step, "GOALS", std::make_shared<AchievmentCount>());
    Badge(*row, "Upgrades", -2 * step, "UPGRADES", std::make_shared<UpgradeCount>());
}

void BuildFollowUsPanel(GameObject& hud) {
    engine::Transform* pausePanel = hud.transform().Find("PausePanel");
    if (!pausePanel) return;
    GameObject* strip = engine::CreateUIObject("FollowUs", pausePanel);
    // A column right of the pause card: the card holds the shop's button at its foot, and the
    // VIP and level buttons stand on its left.
    hud::Place(*strip, {0.5f, 0.5f}, {430, 0}, {300, 360});
    strip->AddComponent<engine::Image>()->SetColor({0.06f, 0.07f, 0.1f, 0.92f});
    auto* follow = strip->AddComponent<FollowUs>();
    const FollowUsPages pages = ReadPages();
    follow->vkPage = pages.VkPage, follow->fbPage = pages.FacebookPage, follow->youTubePage = pages.YouTubePage;
    follow->bonusText.Reset(hud::Label(*strip, "BonusText", {0.5f, 1}, {0, -12}, {280, 90}, "", 26));
    engine::Ref<FollowUs> f(follow);
    const struct {
        const char* name;
        const char* label;
        float y;
        void (FollowUs::*open)();
    } buttons[] = {{"Vk", "VK", 190, &FollowUs::openVkPage},
                   {"Facebook", "Facebook", 105, &FollowUs::openFBPage},
                   {"YouTube", "YouTube", 20, &FollowUs::openYouTubePage}};
    for (const auto& b : buttons) {
        engine::Button* button = hud::ButtonWith(*strip, b.name, {0.5f, 0}, {0, b.y}, {240, 70}, b.label, {0.16f, 0.42f, 0.8f, 1});
        auto open = b.open;
        button->OnClick().AddListener(*follow, [f, open] {
            if (f) (f.Get()->*open)();
        });
    }
}

}  // namespace content
