/*
 * Follows quests through the hub from start to end: how they complete or fail, what is paid and
 * recorded, how a timed quest holds back the others, and how quest documents are written and read.
 * A test usually starts a quest, moves its task on by raising an event or calling the task, then
 * reads the hub's lists, the countdown, the money and the saved status. The last tests add a
 * factions manager and count its change events, because rewards and tasks alter the player's
 * relations through it.
 */
#include <algorithm>
#include <map>
#include <gtest/gtest.h>

#include "character/EntityManager.h"
#include "character/HitEntity.h"
#include "city/FactionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/BaseProfile.h"
#include "framework/PlayerInfoManager.h"
#include "framework/ZelvanSerializier.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "missions/QwestTimerManager.h"
#include "missions/Tasks.h"
#include "tests/missions/QwestFixture.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {

// Stepping back with nowhere to go fails the quest: it goes back on the map, unpaid.
TEST_F(QwestTest, StepBackWithoutPreviousTaskFailsInsteadOfPaying) {
    auto drive = Task<DriveToPointTask>();  // on foot: steps back at once
    auto q = Quest("Drive", {drive});
    // The fixture's default reward is 100, so unchanged money shows that nothing was paid.
    int32_t money = PlayerInfoManager::Money();
    hub->StartQwest(q);
    EXPECT_TRUE(hub->ActiveQwests.empty());
    EXPECT_EQ(PlayerInfoManager::Money(), money);
    EXPECT_EQ(QwestProfile::QwestStatus().count("Drive"), 0u);
    ASSERT_EQ(hub->availableQwests.size(), 1u);
    EXPECT_EQ(QuestServices::Messages().back().type, QuestMessage::QuestFailed);
}

// A quest that completes inside its Init leaves the hub free: the next quest starts.
TEST_F(QwestTest, QuestCompletingInsideInitDoesNotBlockOthers) {
    auto counter = Task<CounterTask>();  // one check: moves on at once
    auto q = Quest("Instant", {counter});
    q->TimerValue = 30;  // timed: a stale timed mark would block every other quest
    auto other = Quest("Other", {Task()});
    hub->StartQwest(q);
    EXPECT_EQ(QwestProfile::QwestStatus().count("Instant"), 1u);
    EXPECT_FALSE(hub->TimeQwestActive());
    EXPECT_FALSE(timer->countdown);
    // Starting a second quest is the real check: it would be refused if the hub still counted the
    // first one as running.
    hub->StartQwest(other);
    EXPECT_EQ(hub->ActiveQwests.size(), 1u);
}

// While a timed quest runs only its task hears events; the other active quest stays frozen.
TEST_F(QwestTest, TimedQuestTakesAllEventsAndFailsAtZero) {
    auto reachA = Task<ReachPointTask>();
    auto a = Quest("A", {reachA});
    hub->StartQwest(a);
    auto reachB = Task<ReachPointTask>();
    auto b = Quest("B", {reachB});
    b->TimerValue = 65.4f;
    hub->StartQwest(b);
    // Parts of a second are dropped: 65.4 shows as one minute and five seconds.
    EXPECT_EQ(timer->TimerText, "01:05");
    // The event names A's own task, so only the timed quest B keeps it from completing A.
    hub->Event->PointReachedEvent({}, reachA.get());
    EXPECT_EQ(a->GetCurrentTask(), reachA.get());  // frozen
    while (timer->countdown) timer->FixedUpdate();
    // The loop above steps the countdown by hand until it stops, so the test does not wait a
    // minute. At zero B fails, the hold on events ends and the text is emptied.
    EXPECT_FALSE(hub->TimeQwestActive());
    EXPECT_EQ(hub->ActiveQwests.size(), 1u);  // B failed, A still runs
    EXPECT_EQ(timer->TimerText, "");
}

// A quest that completes outside the event sink (a combo report) while another timed quest runs
// is paid and recorded as resolved; the timed quest keeps running.
TEST_F(QwestTest, PaidQuestIsResolvedWhileAnotherTimedQuestRuns) {
    auto combo = Task<ComboTask>();
    combo->WeaponDependent = false;
    combo->RequiredComboCount = 3;
    auto a = Quest("Combo", {combo}, 250);
    hub->StartQwest(a);
    auto b = Quest("Timed", {Task<ReachPointTask>()});
    b->TimerValue = 30;
    hub->StartQwest(b);
    ASSERT_TRUE(hub->TimeQwestActive());
    // Read after both quests have started, so the 250 for the combo is the only change it can
    // show.
    int32_t money = PlayerInfoManager::Money();
    // The report goes straight to the task and not through the hub's event sink, so the timed
    // quest's hold on events does not stop it.
    combo->OnCombo("Pistol", 3);
    EXPECT_EQ(PlayerInfoManager::Money(), money + 250);
    EXPECT_EQ(QwestProfile::QwestStatus().count("Combo"), 1u);
    // Completing one quest must not clear the state of the other: B stays active, stays the hub's
    // timed quest and keeps the countdown.
    ASSERT_EQ(hub->ActiveQwests.size(), 1u);
    EXPECT_EQ(hub->ActiveQwests[0], b);
    EXPECT_EQ(hub->CurrentTimeQwest, b);
    EXPECT_TRUE(timer->countdown);
    EXPECT_EQ(timer->currentQwest, b.get());
    // Resolved for good: it is neither offered again nor startable.
    EXPECT_TRUE(std::find(hub->availableQwests.begin(), hub->availableQwests.end(), a) == hub->availableQwests.end());
}

TEST_F(QwestTest, CountdownTextChangesOnlyWithItsDigits) {
    // Seconds are cut, not rounded: 59.9 gives 00:59 and 0.5 already gives 00:00, although time is
    // left.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{65.4f, "01:05"}, {59.9f, "00:59"}, {0.5f, "00:00"}, {600, "10:00"}};
    for (const Case& c : cases) {
        timer->StartCountdown(c.value, nullptr);
        EXPECT_EQ(timer->TimerText, c.text) << c.value;
    }
    // Both 59.9 and 59.5 show as 00:59, so the second display must not count as a change of text.
    // The value is set directly, with no physics step in between.
    timer->StartCountdown(59.9f, nullptr);
    int changes = timer->textChanges;
    timer->currentTimerValue = 59.5f;
    timer->UpdateDisplayedTime();
    EXPECT_EQ(timer->textChanges, changes);
}

TEST_F(QwestTest, ComboUsesAtLeastAndStartsFresh) {
    auto combo = Task<ComboTask>();
    combo->RequiredComboCount = 5;
    combo->WeaponDependent = false;
    auto q = Quest("Combo", {combo});
    hub->StartQwest(q);
    // Four is below the goal of five, so the quest stays active.
    combo->OnCombo("Pistol", 4);
    EXPECT_EQ(hub->ActiveQwests.size(), 1u);
    combo->OnCombo("Pistol", 7);  // past the goal without equalling it still completes
    EXPECT_TRUE(hub->ActiveQwests.empty());
}

TEST_F(QwestTest, DocumentRoundTripKeepsKindsAndLinks) {
    RegisterQuestTypes();  // a task is written as its kind only once the kind is known
    auto reach = Task<ReachPointTask>();
    auto steal = Task<StealAVehicleTask>();
    // The links run both ways, between tasks and between parent and child, so the document has to
    // store references; writing each linked object out in full would never end.
    reach->NextTask = steal;
    steal->PrevTask = reach;
    reach->AdditionalPointRadius = 3;
    auto q = std::make_shared<Qwest>();
    q->Name = "Q";
    q->TasksList = {reach, steal};
    auto child = std::make_shared<Qwest>();
    child->Name = "Child";
    child->ParentQwest = q;
    q->QwestTree = {child};
    // The child is written twice, in its parent's tree and in the list, and has to come back as
    // one object.
    std::vector<std::shared_ptr<Qwest>> all = {q, child};
    std::string text = ZelvanSerializier::JSONSerialize(all);
    auto back = GameEventManager::ReadQwests(text);
    ASSERT_EQ(back.size(), 2u);
    ASSERT_EQ(back[0]->TasksList.size(), 2u);
    // The list holds base task pointers, so the cast shows that the kind survived, and the radius
    // shows that its own field did.
    auto* r = dynamic_cast<ReachPointTask*>(back[0]->TasksList[0].get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->AdditionalPointRadius, 3);
    // These compare pointers, not contents: a link must lead to the very object in the list, not
    // to an equal copy.
    EXPECT_EQ(r->NextTask.lock(), back[0]->TasksList[1]);
    EXPECT_EQ(back[0]->QwestTree[0], back[1]);
    EXPECT_EQ(back[1]->ParentQwest.lock(), back[0]);
}

TEST_F(QwestTest, BrokenDocumentsLoadNoQuest) {
    // Each text may end in one of two ways: no quest and a logged error, or a quest without tasks
    // and a warning about an unknown type.
    const char* texts[] = {"", "{not json", "{\"Name\":\"x\"}", "[{\"TasksList\":[{\"$ref\":\"7\"}]}]",
                           "[{\"TasksList\":[{\"$type\":\"System.Diagnostics.Process\"}]}]"};
    for (const char* text : texts) {
        // Cleared for each text, or a message left by the previous one could satisfy the check.
        engine::Log::Clear();
        auto quests = GameEventManager::ReadQwests(text);
        if (!quests.empty()) {
            // A task of an unknown class is left out; the quest itself is kept without it.
            EXPECT_TRUE(quests[0]->TasksList.empty()) << text;
            EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "unknown type")) << text;
        } else {
            EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Quest document")) << text;
        }
    }
}

TEST_F(QwestTest, AnEmptyDocumentOrAnEmptyListIsSaidOnce) {
    struct Case {
        const char* text;
        engine::LogLevel level;
        const char* says;
    } cases[] = {{"", engine::LogLevel::Error, "is empty"}, {"[]", engine::LogLevel::Warning, "holds no quest"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text stands in for the resource at this path, so no real file is needed.
        engine::Resources::SetOverride("Quests/Test", c.text);
        auto* manager = engine::GameObject::Create("Other")->AddComponent<GameEventManager>();
        manager->SerializedQwestsPath = "Quests/Test";
        // Cleared after the manager is created, so only messages from LoadQwests are counted.
        // Errors and warnings are added together below: one problem must give one message, at the
        // expected level.
        engine::Log::Clear();
        manager->LoadQwests();
        EXPECT_TRUE(manager->allQwests.empty());
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error) + engine::Log::Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(engine::Log::Contains(c.level, c.says));
        // Destroyed at once, with no frame between the passes, so the next pass starts without
        // this manager.
        engine::DestroyImmediate(&manager->gameObject());
    }
}

// A task's extra time joins the running countdown in full; the message shows its whole seconds.
TEST_F(QwestTest, AdditionalTimeJoinsTheCountdownAndPostsItsWholeSeconds) {
    auto first = Task<ReachPointTask>();
    auto second = Task<ReachPointTask>();
    second->AdditionalTimer = 7.9f;
    first->NextTask = second;
    auto q = Quest("Timed", {first, second});
    q->TimerValue = 30;
    hub->StartQwest(q);
    // Read just before the event, with no frame in between, so the difference is the added time
    // alone.
    const float before = timer->currentTimerValue;
    hub->Event->PointReachedEvent({}, first.get());
    ASSERT_EQ(q->GetCurrentTask(), second.get());
    EXPECT_NEAR(timer->currentTimerValue - before, 7.9f, 1e-4f);
    ASSERT_FALSE(QuestServices::Messages().empty());
    EXPECT_EQ(QuestServices::Messages().back().type, QuestMessage::AddQuestTime);
    EXPECT_EQ(QuestServices::Messages().back().text, "7");
}

// A repeatable quest is paid but never recorded as resolved: it is placed again, with a new
// start trigger at its start position.
TEST_F(QwestTest, RepeatableQuestIsNeverSavedAndComesBackAtItsStart) {
    auto reach = Task<ReachPointTask>();
    auto q = Quest("Again", {reach}, 40);
    // Set after Quest has already placed the quest at its default position. The trigger found at
    // (12, 0, -5) therefore has to come from the second placement, after completion.
    q->RepeatableQuest = true;
    q->StartPosition = {12, 0, -5};
    hub->StartQwest(q);
    ASSERT_EQ(hub->ActiveQwests.size(), 1u);
    const int32_t money = PlayerInfoManager::Money();
    hub->Event->PointReachedEvent({}, reach.get());
    EXPECT_EQ(PlayerInfoManager::Money(), money + 40);
    EXPECT_EQ(QwestProfile::QwestStatus().count("Again"), 0u);
    ASSERT_EQ(hub->availableQwests.size(), 1u);
    EXPECT_EQ(hub->availableQwests[0], q);
    QwestStart* start = hub->qwestStart.Get();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Qwest.lock(), q);
    EXPECT_EQ(start->transform().Position(), engine::Vector3(12, 0, -5));
}

// Quest relations go through the factions manager: each change raises the relation-changed event
// and the reward is saved at once.
class QuestRelationsTest : public QwestTest {
protected:
    // The listener is switched off while its event and response are set, then on again, so that it
    // registers with the right event.
    void SetUp() override {
        QwestTest::SetUp();
        factions = engine::GameObject::Create("Factions")->AddComponent<FactionsManager>();
        auto* stars = engine::GameObject::Create("Stars")->AddComponent<GameEventListener>();
        stars->SetEnabled(false);
        stars->Event = factions->m_RelationChangeEvent;
        stars->Response.Add([this] { ++changes; });
        stars->SetEnabled(true);
    }
    FactionsManager* factions = nullptr;
    // Counts raises of the relation event. Tests set it back to 0 after their own preparations,
    // which raise it too.
    int changes = 0;
};

TEST_F(QuestRelationsTest, RewardsChangeRelationsThroughTheEventAndAreSaved) {
    factions->ChangePlayerRelations(Faction::Gang, 2.0f);
    changes = 0;
    UniversalReward reward;
    // The police are not involved: Gang goes from 2 to 5 and then 6.5, while Yakuza starts without
    // an entry and ends at -12. Gang appears twice and is raised twice, which makes three raises
    // for two factions.
    reward.RelationRewards = {{Faction::Gang, 3.0f}, {Faction::Yakuza, -12.0f}, {Faction::Gang, 1.5f}};
    reward.GiveReward();
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Gang), 6.5f) << "added to the current value, in order";
    EXPECT_EQ(factions->GetRelations(Faction::Player, Faction::Yakuza), Relations::Hostile) << "a faction without an entry gets one";
    EXPECT_EQ(changes, 3) << "one raise per change";
    // Relations are saved as two arrays that belong together by index, faction numbers in one and
    // values in the other, so their sizes must agree before the loop pairs them up again.
    auto saved = BaseProfile::ResolveArray<int32_t>(FactionsManager::PlayerRelationsFactionsArrayName);
    auto values = BaseProfile::ResolveArray<float>(FactionsManager::PlayerRelationsValuesArrayName);
    ASSERT_TRUE(saved && values);
    ASSERT_EQ(saved->size(), values->size());
    std::map<Faction, float> stored;
    for (size_t i = 0; i < saved->size(); ++i) stored[static_cast<Faction>((*saved)[i])] = (*values)[i];
    EXPECT_EQ(stored[Faction::Gang], 6.5f);
    EXPECT_EQ(stored[Faction::Yakuza], -12.0f);
}

TEST_F(QuestRelationsTest, ACompletedMassacreCalmsThePoliceThroughTheEvent) {
    // Four crimes bring the police relation to -4, which the finished massacre has to raise back
    // to 0.
    for (int i = 0; i < 4; ++i) factions->CommitedACrime();
    ASSERT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -4);
    auto massacre = Task<MassacreTask>();
    massacre->RequiredVictimsCount = 2;
    hub->StartQwest(Quest("Massacre", {massacre}));
    auto* victim = engine::GameObject::Create("Victim")->AddComponent<HitEntity>();
    changes = 0;
    // The task counts kill events, so raising the same victim twice is enough for two. The first
    // kill changes no relation; the second reaches the required count and completes the task.
    EntityManager::Instance().PlayerKillEvent.Raise(victim);
    EXPECT_EQ(changes, 0);
    EntityManager::Instance().PlayerKillEvent.Raise(victim);
    EXPECT_EQ(factions->GetPlayerRelationsValue(Faction::Police), 0);
    EXPECT_EQ(factions->WantedStars(), 0);
    EXPECT_GE(changes, 1) << "the police stars hear of it";
}

}  // namespace
