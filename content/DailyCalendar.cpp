/*
 * Builds the login calendar's widgets under the HUD and hands them to a DailyReward component
 * added to the same object. The seven day cells fill that component's lists in day order, then the
 * coin notice and the double-reward offer are built and hidden. Nothing about claiming is decided
 * here: the buttons only call back into the component, which also receives the first six days'
 * amounts.
 */
#include "content/DailyCalendar.h"

#include <string>

#include "content/HudStyle.h"
#include "engine/ui/RectTransform.h"
#include "missions/DailyReward.h"

namespace content {
using engine::GameObject;
using hud::Place;

namespace {
constexpr int kCalendarOrder = 25;  // over the HUD, under a full-screen ad
// Days one to six, coins at even indexes and gems at odd ones. The seventh day has no entry, so an
// index of 6 must not reach this array.
const int kDayRewards[] = {500, 5, 1000, 10, 2000, 20};

// A sorted canvas of its own also makes the piece an overlay for CutsceneHud, which therefore
// leaves it visible during a cutscene.
void OnTop(GameObject& o) {
    auto* canvas = o.AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kCalendarOrder);
}

void Backing(GameObject& o, engine::Color color) {
    auto* image = o.AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
}

// `slot` counts from 0: slot 2 gives "1000 COINS", slot 5 "20 GEMS". Slot 6 pays both kinds and
// returns before the array is read.
std::string RewardText(int slot) {
    if (slot == 6) return "15000 COINS\n100 GEMS";
    return std::to_string(kDayRewards[slot]) + (slot % 2 == 0 ? " COINS" : " GEMS");
}
}  // namespace

void BuildDailyCalendar(GameObject& hud) {
    // This name, like DailyDouble and its Video button below, is part of the path constants in the
    // header; change them together.
    GameObject* dialog = engine::CreateUIObject("DailyReward", &hud.transform());
    Place(*dialog, {0.5f, 0.5f}, {0, 40}, {1540, 420});
    OnTop(*dialog);
    Backing(*dialog, {0.06f, 0.07f, 0.1f, 0.9f});
    hud::Label(*dialog, "Title", {0.5f, 1}, {0, -40}, {900, 60}, "DAILY REWARD", 44)->SetRaycastTarget(false);

    auto* calendar = hud.AddComponent<DailyReward>();
    calendar->DailyRewardDilog.Reset(dialog);
    calendar->DayReward.assign(std::begin(kDayRewards), std::end(kDayRewards));
    engine::Ref<DailyReward> ref(calendar);
    for (int i = 0; i < 7; ++i) {
        const std::string name = "Day" + std::to_string(i + 1);
        GameObject* day = engine::CreateUIObject(name, &dialog->transform());
        // Centres run from -630 (i = 0) to 630 (i = 6). Cells 196 wide at a step of 210 leave gaps
        // of 14, and the row's 1456 fits the dialog's 1540.
        Place(*day, {0.5f, 0.5f}, {(i - 3) * 210.0f, -45}, {196, 300});
        Backing(*day, i == 6 ? engine::Color{0.35f, 0.25f, 0.08f, 0.95f} : hud::kBox);
        hud::Label(*day, "Name", {0.5f, 1}, {0, -30}, {190, 44}, ("DAY " + std::to_string(i + 1)).c_str(), 32);
        hud::Label(*day, "Reward", {0.5f, 0.5f}, {0, 30}, {190, 90}, RewardText(i).c_str(), 26);

        // Locked, Claimed and the Claim button share one spot in the cell, so only one should be
        // active at a time; a new cell starts as locked.
        GameObject* lock = engine::CreateUIObject("Locked", &day->transform());
        Place(*lock, {0.5f, 0}, {0, 20}, {180, 60});
        Backing(*lock, {0.2f, 0.2f, 0.22f, 0.9f});
        hud::Label(*lock, "Label", {0.5f, 0.5f}, {0, 0}, {180, 60}, "LOCKED", 26);

        GameObject* done = engine::CreateUIObject("Claimed", &day->transform());
        Place(*done, {0.5f, 0}, {0, 20}, {180, 60});
        Backing(*done, {0.16f, 0.5f, 0.3f, 0.95f});
        hud::Label(*done, "Label", {0.5f, 0.5f}, {0, 0}, {180, 60}, "CLAIMED", 26);
        done->SetActive(false);

        engine::Button* claim = hud::ButtonWith(*day, "Claim", {0.5f, 0}, {0, 20}, {180, 60}, "CLAIM", hud::kAccent);
        claim->OnClick().AddListener(*calendar, [ref] {
            if (ref) ref->GetReward();
        });
        claim->gameObject().SetActive(false);

        // Only the claim button takes touches: the game goes on under the calendar.
        for (engine::Graphic* g : day->GetComponentsInChildren<engine::Graphic>(true)) g->SetRaycastTarget(false);
        // The sweep above reaches inactive children too, the claim button's image among them, so
        // this must come after it or the button would take no taps.
        if (auto* image = claim->gameObject().GetComponent<engine::Image>()) image->SetRaycastTarget(true);
        calendar->lockedImgs.emplace_back(lock);
        calendar->claimed.emplace_back(done);
        calendar->claimBtn.emplace_back(&claim->gameObject());
    }

    GameObject* coins = engine::CreateUIObject("DailyCoins", &hud.transform());
    Place(*coins, {0, 1}, {300, -30}, {240, 56});
    OnTop(*coins);
    hud::Label(*coins, "Label", {0.5f, 0.5f}, {0, 0}, {240, 56}, "+ COINS", 34)->SetRaycastTarget(false);
    coins->SetActive(false);
    calendar->coinAnimation.Reset(coins);

    GameObject* offer = engine::CreateUIObject("DailyDouble", &hud.transform());
    Place(*offer, {0.5f, 0.5f}, {0, 0}, {700, 300});
    OnTop(*offer);
    // Not through Backing, which would switch off the image's raycast target.
    offer->AddComponent<engine::Image>()->SetColor({0.06f, 0.07f, 0.1f, 0.92f});
    hud::Label(*offer, "Title", {0.5f, 1}, {0, -60}, {660, 60}, "DOUBLE TODAY'S REWARD?", 38);
    engine::Button* video = hud::ButtonWith(*offer, "Video", {0.5f, 0}, {-160, 50}, {280, 80}, "x2 VIDEO", hud::kAccent);
    engine::Button* no = hud::ButtonWith(*offer, "NoThanks", {0.5f, 0}, {160, 50}, {280, 80}, "NO THANKS");
    video->OnClick().AddListener(*calendar, [ref] {
        if (ref) ref->WatchVideoForDoubleReward();
    });
    no->OnClick().AddListener(*calendar, [ref] {
        if (ref) ref->NoThanks();
    });
    offer->SetActive(false);
    calendar->doubleRewardPanel.Reset(offer);
}

}  // namespace content
