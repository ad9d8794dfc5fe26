/*
 * Shows running power-ups as rows that count down by themselves between the panel's checks. Check
 * first releases the rows whose power-up has stopped, then lets Fill add the ones without a row;
 * trackedPowerUps and powerUpToStatus are changed together, so they hold the same IDs. Rows come
 * from the pool when there is one, which is why Init must reset what an earlier use left behind. A
 * row stores only the item ID and looks the power-up up again on each use.
 */
#include "ui/PowerUpTimeStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/ItemsManager.h"
#include "framework/PoolManager.h"
#include "ui/Dialogs.h"

namespace {
std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}
GameItemPowerUp* PowerUp(int32_t id) { return ItemsManager::Instance().GetItemAs<GameItemPowerUp>(id); }
}  // namespace

// --- one row ---------------------------------------------------------------------------------

std::string PowerUpTimeStatusItem::TimerTextFor(float seconds) {
    // Negative time floors to minute -1 and falls through to the seconds, where the clamp turns it
    // into "00".
    int minutes = static_cast<int>(std::floor(seconds / 60));
    if (minutes >= 1) return std::to_string(minutes) + "m";
    int s = std::clamp(static_cast<int>(std::floor(std::fmod(seconds, 60.0f))), 0, 60);
    return TwoDigits(s);
}

float PowerUpTimeStatusItem::FillFor(float seconds, int32_t duration) {
    if (duration <= 0 || seconds < 0) return 1;
    // With 7.5 seconds left of 30 the fill is 1 - 0.25 = 0.75. The min keeps it from going below 0
    // when more time is left than the duration.
    return 1 - std::min(seconds / static_cast<float>(duration), 1.0f);
}

std::string PowerUpTimeStatusItem::DescriptionFor(const GameItemPowerUp& powerUp, float seconds) {
    // Fractions are cut off: 125.9 gives "02:05". Minutes are not wrapped into hours, so 3725
    // gives "62:05".
    int whole = std::max(0, static_cast<int>(seconds));
    return powerUp.ShopVariables.Description + " (" + TwoDigits(whole / 60) + ":" + TwoDigits(whole % 60) + ")";
}

void PowerUpTimeStatusItem::Init(const GameItemPowerUp& powerUp) {
    CurrentPowerUp = powerUp.ID;
    remainingTime = static_cast<float>(powerUp.RemainingDuration);
    // -1 matches no figure Update can compute for display, so the first Update writes the text
    // even on a reused row.
    lastRemMin = lastRemSec = -1;
    if (engine::Image* icon = ShowedImage.Get()) icon->SetSprite(powerUp.ShopVariables.ItemIcon);
}

void PowerUpTimeStatusItem::Update() {
    GameItemPowerUp* powerUp = PowerUp(CurrentPowerUp);
    if (!powerUp) return;
    remainingTime -= engine::Time::DeltaTime();
    if (std::fabs(remainingTime - static_cast<float>(powerUp->RemainingDuration)) > MaxTimeDiff)
        remainingTime = static_cast<float>(powerUp->RemainingDuration);
    int minutes = static_cast<int>(std::floor(remainingTime / 60));
    int seconds = std::clamp(static_cast<int>(std::floor(std::fmod(remainingTime, 60.0f))), 0, 60);
    // Written only when the shown figure changes.
    bool changed = minutes >= 1 ? minutes != lastRemMin : seconds != lastRemSec || lastRemMin >= 1;
    // In the minutes range lastRemSec is stored only when the minute changes. Going from 2m to 1m
    // at 119.9 stores 59, and at 59.9 the seconds are 59 again; the test on lastRemMin is what
    // replaces "1m" there instead of a second later.
    if (changed) {
        if (engine::Text* text = TimerText.Get()) text->SetText(TimerTextFor(remainingTime));
        lastRemMin = minutes;
        lastRemSec = seconds;
    }
    if (engine::Image* fill = Filler.Get()) fill->SetFillAmount(FillFor(remainingTime, powerUp->Duration));
}

void PowerUpTimeStatusItem::OnPointerClick(engine::PointerEventData&) {
    if (ShowDescriptionOnClick) ShowDescription();
}

void PowerUpTimeStatusItem::ShowDescription() {
    GameItemPowerUp* powerUp = PowerUp(CurrentPowerUp);
    UIDescriptor* descriptor = UIDescriptor::Instance();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!powerUp || !descriptor || !rect) return;
    descriptor->ShowInfo(*rect, DescriptionFor(*powerUp, remainingTime), DescriptionShowedTime);
}

// --- the panel -------------------------------------------------------------------------------

void PowerUpTimeStatusPanel::Awake() {
    slowUpdateProc_ = SlowUpdateProc([this] { Check(); }, CheckActualPowerUpPeriod);
}

void PowerUpTimeStatusPanel::Release(int32_t id) {
    auto it = powerUpToStatus.find(id);
    if (it != powerUpToStatus.end()) {
        // The map entry goes even if the row object is already gone, so the ID can get a new row
        // later.
        if (PowerUpTimeStatusItem* row = it->second.Get()) {
            // A row the pool does not own (or no pool) is destroyed instead.
            const bool pooled = PoolManager::HasInstance() && PoolManager::Instance().ReturnToPool(&row->gameObject());
            if (!pooled) engine::Destroy(&row->gameObject());
        }
        powerUpToStatus.erase(it);
    }
    trackedPowerUps.erase(std::remove(trackedPowerUps.begin(), trackedPowerUps.end(), id), trackedPowerUps.end());
}

void PowerUpTimeStatusPanel::Check() {
    std::vector<GameItemPowerUp*> active = GameItemPowerUp::ActivePowerUps();
    auto isActive = [&](int32_t id) {
        return std::any_of(active.begin(), active.end(), [id](GameItemPowerUp* p) { return p->ID == id; });
    };
    // A copy: every row whose power-up went off in the same check goes.
    for (int32_t id : std::vector<int32_t>(trackedPowerUps))
        if (!isActive(id)) Release(id);
    // After the releases the tracked IDs are a subset of the active ones, so equal sizes mean
    // equal sets. With 5 and 7 tracked and 7 and 9 active, dropping 5 first leaves 1 against 2 and
    // Fill runs; comparing before that would see 2 against 2 and miss 9. Power-ups held back by a
    // limit keep the sizes apart, so they are tried again at each check.
    if (active.size() != trackedPowerUps.size()) Fill();
    const bool shown = !trackedPowerUps.empty();
    if (auto* image = gameObject().GetComponent<engine::Image>()) image->SetEnabled(shown);
    if (shown) aspectRatio = static_cast<float>(trackedPowerUps.size()) + AdditionalAspectRatio;
}

void PowerUpTimeStatusPanel::Fill() {
    engine::GameObject* prefab = StatusItemPrefab.Get();
    for (GameItemPowerUp* p : GameItemPowerUp::ActivePowerUps()) {
        if (MaxShowedItemsCount > 0 && static_cast<int32_t>(trackedPowerUps.size()) >= MaxShowedItemsCount) break;
        if (std::find(trackedPowerUps.begin(), trackedPowerUps.end(), p->ID) != trackedPowerUps.end()) continue;
        // Tested only when a row is added: one already shown stays even if its time is raised
        // above the limit.
        if (MinRemainingDurationToShow > 0 && p->RemainingDuration > MinRemainingDurationToShow) continue;
        if (!prefab) break;
        engine::GameObject* row = PoolManager::HasInstance() ? PoolManager::Instance().GetFromPool(prefab) : engine::Instantiate(*prefab);
        if (!row) break;
        // A pooled row may still have the component from its last use; a second one is not added.
        auto* status = row->GetComponent<PowerUpTimeStatusItem>();
        if (!status) status = row->AddComponent<PowerUpTimeStatusItem>();
        if (engine::Transform* content = ContentContainer.Get()) row->transform().SetParent(content, false);
        row->transform().SetLocalScale(engine::Vector3(1, 1, 1));
        status->Init(*p);
        trackedPowerUps.push_back(p->ID);
        powerUpToStatus[p->ID] = engine::Ref<PowerUpTimeStatusItem>(status);
    }
}
