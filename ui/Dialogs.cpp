/*
 * Runs a yes/no question and a timed tooltip. DisplayOffer fills the panel, keeps the two answers
 * and pauses a running game; a click takes its answer out, hides the panel and then runs it.
 * ShowInfo attaches the tooltip to a target, moves it to one side and starts a timer that ends in
 * HideInfo.
 */
#include "ui/Dialogs.h"

#include <algorithm>
#include <cctype>

#include "engine/input/Screen.h"
#include "ui/GameplayUtils.h"

void UniversalYesNoPanel::DisplayOffer(const std::string* header, const std::string& message, std::function<void()> onYesAction,
                                       bool revertButtonsColor, std::function<void()> onNoAction, bool disableYesBitton) {
    if (auto* master = m_MasterBackground.Get()) master->SetColor(revertButtonsColor ? m_SlaveColor : m_MasterColor);
    if (auto* slave = m_SlaveBackground.Get()) slave->SetColor(revertButtonsColor ? m_MasterColor : m_SlaveColor);
    if (auto* content = Content.Get()) content->SetActive(true);
    // A null header hides the whole row, and the old header text stays in it unseen.
    if (auto* row = HeaderContent.Get()) row->SetActive(header != nullptr);
    if (header) {
        std::string upper = *header;
        // The unsigned char parameter matters: std::toupper is undefined for negative values,
        // which a plain char can hold.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (auto* text = HeaderText.Get()) text->SetText(upper);
    }
    if (auto* text = MessageText.Get()) text->SetText(message);
    currentYesAction_ = std::move(onYesAction);
    currentNoAction_ = std::move(onNoAction);
    if (auto* yes = YesButton.Get()) yes->SetInteractable(!disableYesBitton);
    // A new offer over a shown one keeps the earlier pause ownership.
    if (!GameplayUtils::OnPause()) {
        GameplayUtils::PauseGame();
        timeWasFrozen_ = true;
    }
}

// The panel is hidden before the answer runs: an answer may load another scene, which destroys
// this panel, or offer a new question on it.
void UniversalYesNoPanel::YesClick() {
    // The answer is taken out first, so a new offer made while it runs can store its own without
    // having it wiped afterwards. The member is set to null by hand because a moved-from
    // std::function has no specified state.
    auto action = std::move(currentYesAction_);
    currentYesAction_ = nullptr;
    HidePanel();
    if (action) action();
}

void UniversalYesNoPanel::NoClick() {
    auto action = std::move(currentNoAction_);
    currentNoAction_ = nullptr;
    HidePanel();
    if (action) action();
}

void UniversalYesNoPanel::HidePanel() {
    if (timeWasFrozen_) GameplayUtils::ResumeGame();
    if (auto* content = Content.Get()) content->SetActive(false);
    // Once cleared, a second HidePanel does not resume a game that something else has paused
    // since.
    timeWasFrozen_ = false;
}

void UIDescriptor::ShowInfo(engine::RectTransform& target, const std::string& description, float showedTime) {
    engine::GameObject* box = Container.Get();
    if (!box) return;
    box->SetActive(true);
    transform().SetParent(&target.transform(), false);
    transform().SetLocalPosition(engine::Vector3::Zero());
    auto* own = GetComponent<engine::RectTransform>();
    engine::Vector2 ownSize = own ? own->GetRect().Size() : engine::Vector2{};
    engine::Vector2 targetSize = target.GetRect().Size();
    engine::Vector3 at = transform().Position();
    // Half of each size puts the two edge to edge when both pivots are centred: heights 100 and 40
    // give 70. On a screen 1080 high, a target at y 200 gets its tooltip at 270, and one at 900 at
    // 830.
    float dy = ownSize.y / 2 + targetSize.y / 2;
    float dx = ownSize.x / 2 + targetSize.x / 2;
    at.y += at.y <= engine::Screen::Height() / 2.0f ? dy : -dy;
    at.x += at.x <= engine::Screen::Width() / 2.0f ? dx : -dx;
    transform().SetPosition(at);
    transform().SetLocalScale(engine::Vector3::One());
    if (auto* text = DescriptionText.Get()) text->SetText(description);
    // An earlier tooltip's timer would otherwise hide this one too soon.
    if (timer_) StopCoroutine(timer_);
    timer_ = StartCoroutine(HideAfter(showedTime));
}

engine::Routine UIDescriptor::HideAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    // Emptied before HideInfo, which would otherwise stop the very routine it is called from.
    timer_ = {};
    HideInfo();
}

void UIDescriptor::HideInfo() {
    if (auto* box = Container.Get()) box->SetActive(false);
    // A timer still set here means the hide came early; left running, it would later close a newer
    // tooltip.
    if (timer_) {
        engine::RoutineHandle t = timer_;
        timer_ = {};
        StopCoroutine(t);
    }
}
