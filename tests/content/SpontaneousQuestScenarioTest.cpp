// The spontaneous quest of the city: its trigger starts the timed street run, whose countdown
// shows on the HUD.
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "content/QuestHud.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "missions/GameEventManager.h"
#include "missions/QwestTimerManager.h"
#include "missions/SpontaneousQuests.h"
#include "missions/DialogManager.h"
#include "tests/content/GameSceneFixture.h"
#include "tests/support/Dialogs.h"

namespace {

// Shortens the trigger's wait so that the quest starts within a few frames, taps through its
// dialog, and then follows the countdown in both the timer manager and the HUD text. The countdown
// text is fetched once, while still disabled, and the same pointer is read again when the run is
// on. The timer manager is examined after the dialogs are tapped through, because the errand is
// told before the run is timed.
class SpontaneousQuestScenario : public testing_support::GameSceneScenario {};

TEST_F(SpontaneousQuestScenario, TheTriggerStartsTheStreetRunAndItsCountdownShows) {
    auto* trigger = engine::GameObject::Find("QuestTimer");
    ASSERT_NE(trigger, nullptr) << "the game scene rolls for spontaneous quests";
    auto* timer = trigger->GetComponent<questTimer>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->timeBeforQuestRun, 300);
    engine::GameObject* ui = engine::GameObject::Find("UI");
    ASSERT_NE(ui, nullptr);
    engine::Transform* countdownObject = ui->transform().Find(content::kQuestCountdown);
    ASSERT_NE(countdownObject, nullptr);
    auto* countdown = countdownObject->gameObject().GetComponent<engine::Text>();
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->Enabled()) << "no countdown before a timed quest";

    // The interval runs out and the roll succeeds.
    timer->probability = 1;
    // Stands in for the 300 s wait: 0.05 s is meant to be used up within the ten frames that
    // follow.
    timer->timerTime = 0.05f;
    Frames(10);
    EXPECT_EQ(DialogManager::Instance().currentDialog.DialogName, content::kSpontaneousQuest) << "its errand is told first";
    testing_support::TapThroughDialogs();
    QwestTimerManager* timers = QwestTimerManager::Instance();
    ASSERT_NE(timers, nullptr);
    ASSERT_TRUE(timers->countdown) << "the street run is timed";
    ASSERT_NE(timers->currentQwest, nullptr);
    EXPECT_EQ(timers->currentQwest->Name, content::kSpontaneousQuest);
    // The trigger and timer pointers taken above are raw, so they are not used past this point,
    // where the object may be gone.
    EXPECT_EQ(engine::GameObject::Find("QuestTimer"), nullptr) << "one spontaneous quest per scene";
    Frames(2);
    EXPECT_TRUE(countdown->Enabled());
    EXPECT_EQ(countdown->GetText().substr(0, 3), "01:") << countdown->GetText();
    // Crossing the minute is what proves that the text counts down: a run showing 01:30 here would
    // show 00:59 after 31 s. A run with more than 91 s left would still be in its second minute
    // and fail the check below.
    Seconds(31, 0.02f);
    EXPECT_EQ(countdown->GetText().substr(0, 3), "00:") << countdown->GetText();
}

}  // namespace
