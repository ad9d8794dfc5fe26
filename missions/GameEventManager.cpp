/*
 * Reads quests from a JSON document, moves them between the available, active and follow-up lists,
 * and passes game events to tasks and achievements. Placing a quest makes it available, and
 * StartQwest accepts only available quests. A quest leaves the active list through QwestFailed,
 * which puts it back on the map, or QwestResolved, which records it and places what follows.
 * MarkedQwest drives the HUD arrow and the map mark, while CurrentTimeQwest keeps other quests
 * from starting and from hearing events.
 */
#include "missions/GameEventManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/persist/ObjectJson.h"
#include "engine/core/Resources.h"
#include "engine/persist/SerialError.h"
#include "engine/physics/SphereCollider.h"
#include "framework/PoolManager.h"
#include "framework/Preferences.h"
#include "framework/ZelvanSerializier.h"
#include "missions/QuestServices.h"
#include "missions/QuestTriggers.h"
#include "missions/QwestTimerManager.h"
#include "missions/SpontaneousQuests.h"
#include "missions/Tasks.h"
#include "ui/UIGame.h"
#include "ui/AdsUtility.h"
#include "ui/UIMarkManager.h"

namespace {

// Registers the template on the first request for the name and returns the registered one
// afterwards. Its sphere has radius 1, so that the scale of a copy works directly as its trigger
// radius.
template <class T>
engine::GameObject* TriggerTemplate(const char* name) {
    if (!engine::Templates::IsRegistered(name))
        engine::Templates::Register(name, [](engine::GameObject& root) {
            root.AddComponent<T>();
            auto* sphere = root.AddComponent<engine::SphereCollider>();
            sphere->SetRadius(1);
            sphere->SetIsTrigger(true);
        });
    return engine::Templates::Get(name);
}

// Instance throws when no manager is registered, so the events go through this check and are
// dropped when there is none.
GameEventManager* Hub() { return GameEventManager::IsInitialized() ? &GameEventManager::Instance() : nullptr; }

}  // namespace

// ---- event dispatch

void GameEventManager::ByPass(const std::function<void(BaseTask&)>& action) {
    // A copy: handlers may finish, fail and start quests; quests added now hear the next event.
    std::vector<std::shared_ptr<Qwest>> quests = ActiveQwests;
    // The copied shared pointers also keep a quest alive while its own handler removes it from the
    // manager's lists.
    for (const auto& qwest : quests) {
        // Tested again for each quest, because a handler may start or end the timed quest in the
        // middle of the loop.
        if (CurrentTimeQwest && CurrentTimeQwest != qwest) continue;
        if (!IsActive(qwest.get())) continue;  // finished by an earlier handler of this event
        if (BaseTask* task = qwest->GetCurrentTask()) action(*task);
    }
}

void GameEventManager::ByByPass(const std::function<void(Achievement&)>& action) {
    // A copy: an achievement that completes leaves the list while the others still hear it.
    std::vector<engine::Ref<Achievement>> achievements = activeAchievements;
    for (const auto& achievement : achievements)
        if (Achievement* a = achievement.Get()) action(*a);
}

// The order is tasks, achievements, then the boss missions, so the fight hears of the death after
// the quests have reacted to it.
void GameEventManager::GameEvent::PlayerDeadEvent(DethType type) {
    if (GameEventManager* hub = Hub()) {
        hub->ByPass([](BaseTask& t) { t.PlayerDeadEvent(DethType::None); });
        hub->ByByPass([type](Achievement& a) { a.PlayerDeadEvent(type); });
        if (hub->missionManager) hub->missionManager->UserDieHadler();
    }
}
// The arguments are captured by reference, which holds because both passes finish before this
// method returns. A handler that needs them later has to keep its own copies.
void GameEventManager::GameEvent::NpcKilledEvent(engine::Vector3 position, Faction faction, HitEntity* victim, HitEntity* killer) {
    if (GameEventManager* hub = Hub()) {
        hub->ByPass([&](BaseTask& t) { t.NpcKilledEvent(position, faction, victim, killer); });
        hub->ByByPass([&](Achievement& a) { a.NpcKilledEvent(position, faction, victim, killer); });
    }
}
// The task argument does not route the event: the current task of each quest that ByPass reaches
// receives it, along with the active achievements.
void GameEventManager::GameEvent::PickedQwestItemEvent(engine::Vector3 position, QwestPickupType type, BaseTask* task) {
    if (GameEventManager* hub = Hub()) {
        hub->ByPass([&](BaseTask& t) { t.PickedQwestItemEvent(position, type, task); });
        hub->ByByPass([&](Achievement& a) { a.PickedQwestItemEvent(position, type, task); });
    }
}
void GameEventManager::GameEvent::PointReachedEvent(engine::Vector3 position, BaseTask* task) {
    if (GameEventManager* hub = Hub()) {
        hub->ByPass([&](BaseTask& t) { t.PointReachedEvent(position, task); });
        hub->ByByPass([&](Achievement& a) { a.PointReachedEvent(position, task); });
    }
}
void GameEventManager::GameEvent::PointReachedByVehicleEvent(engine::Vector3 position, BaseTask* task, DrivableVehicle* vehicle) {
    if (GameEventManager* hub = Hub()) {
        hub->ByPass([&](BaseTask& t) { t.PointReachedByVehicleEvent(position, task, vehicle); });
        hub->ByByPass([&](Achievement& a) { a.PointReachedByVehicleEvent(position, task, vehicle); });
    }
}
void GameEventManager::GameEvent::GetIntoVehicleEvent(DrivableVehicle* vehicle) {
    if (GameEventManager* hub = Hub()) {
        hub->ByPass([&](BaseTask& t) { t.GetIntoVehicleEvent(vehicle); });
        hub->ByByPass([&](Achievement& a) { a.GetIntoVehicleEvent(vehicle); });
    }
}
void GameEventManager::GameEvent::GetOutVehicleEvent(DrivableVehicle* vehicle) {
    if (GameEventManager* hub = Hub()) {
        hub->ByPass([&](BaseTask& t) { t.GetOutVehicleEvent(vehicle); });
        hub->ByByPass([&](Achievement& a) { a.GetOutVehicleEvent(vehicle); });
    }
}
void GameEventManager::GameEvent::PickUpCollectionEvent(const std::string& collection) {
    if (GameEventManager* hub = Hub()) hub->ByByPass([&](Achievement& a) { a.PickUpCollectionEvent(collection); });
}
void GameEventManager::GameEvent::GetLevelEvent(int level) {
    if (GameEventManager* hub = Hub()) hub->ByByPass([level](Achievement& a) { a.GetLevelEvent(level); });
}
void GameEventManager::GameEvent::GetShopEvent() {
    if (GameEventManager* hub = Hub()) hub->ByByPass([](Achievement& a) { a.GetShopEvent(); });
}
void GameEventManager::GameEvent::VehicleDrawingEvent(DrivableVehicle* vehicle) {
    if (GameEventManager* hub = Hub()) hub->ByByPass([vehicle](Achievement& a) { a.VehicleDrawingEvent(vehicle); });
}
void GameEventManager::GameEvent::BuyItemEvent(GameItem* item) {
    if (GameEventManager* hub = Hub()) hub->ByPass([&](BaseTask& t) { t.BuyItemEvent(item); });
}

// ---- document and creation

std::vector<std::shared_ptr<Qwest>> GameEventManager::ReadQwests(const std::string& text) {
    RegisterQuestTypes();
    using List = std::vector<std::shared_ptr<Qwest>>;
    try {
        engine::SerialValue value = engine::ObjectJson::Read(text, engine::Serial<List>::Desc());
        if (value.IsNull()) {
            engine::Log::Error("Quest document: not a list of quests; no quest is loaded");
            return {};
        }
        engine::SharedGraph::Scope graph;
        List quests = engine::Serial<List>::Unbox(value);
        // LoadQwests and FindByName read the name of each entry without a null check, so null
        // entries must not get past this point.
        std::erase(quests, nullptr);
        if (quests.empty()) engine::Log::Warning("Quest document holds no quest");
        return quests;
    } catch (const engine::SerialError& e) {
        engine::Log::Error(std::string("Quest document could not be read (") + e.what() + "); no quest is loaded");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Quest document could not be read (") + e.what() + "); no quest is loaded");
    }
    return {};
}

void GameEventManager::Awake() {
    // Has to come before SubscribeUi, which does nothing unless this manager is the registered
    // instance.
    RegisterInstance();
    SubscribeUi();
    EnsureTriggerTemplates();
    // The marks are hidden before the quests load, since loading shows the marks of the quests it
    // places. In the other order those would be hidden again.
    if (engine::Transform* marks = MapMarksListTransform.Get())
        for (MarkForMiniMap* mark : marks->gameObject().GetComponentsInChildren<MarkForMiniMap>(true)) mark->HideIcon();
    // With neither source set, LoadQwests is not called, so its one run is still available to a
    // caller that fills in the document later.
    if (!SerializedQwests.empty() || !SerializedQwestsPath.empty()) LoadQwests();
    InitAchievements();
}

void GameEventManager::Start() {
    SubscribeUi();
    if (Preferences::IsZombieMode() == 1 || Preferences::IsDinosaurMode() == 1) StartCoroutine(HideQuestsLater());
}

engine::Routine GameEventManager::HideQuestsLater() {
    co_await engine::WaitForSeconds{kHostileQuestHideDelay};
    DelayedQuestDisable();
}

void GameEventManager::ShowQuestObjects(bool shown) {
    questsShown = shown;
    // The list is made once, so tagged objects created after the first call are not touched by
    // later ones.
    if (!idsListed) {
        idsListed = true;
        for (IdentifyingTag* tag : engine::FindObjectsOfType<IdentifyingTag>(true)) allIDs.emplace_back(tag);
    }
    // Showing brings back only what hiding took away: an inactive tagged object may be a vacant
    // copy in the pool, which must stay there.
    if (shown) {
        for (const engine::Ref<engine::GameObject>& hidden : hiddenQuestObjects)
            if (hidden) hidden->SetActive(true);
        hiddenQuestObjects.clear();
        return;
    }
    // Objects already inactive are neither switched off nor recorded. Hiding twice in a row
    // therefore keeps the record of the first time, and showing still restores those objects.
    for (const engine::Ref<IdentifyingTag>& tag : allIDs)
        if (tag && tag->knownTag == IdentifyingTag::kQuest && tag->gameObject().ActiveSelf()) {
            tag->gameObject().SetActive(false);
            hiddenQuestObjects.emplace_back(&tag->gameObject());
        }
}

void GameEventManager::SubscribeUi() {
    // IsInitialized is tested first because Instance throws without a manager. The flag is set
    // only once a UI is found, so the call in Start can succeed where the one in Awake found none.
    if (uiSubscribed || !IsInitialized() || &Instance() != this) return;
    UIGame* ui = UIGame::Instance();
    if (!ui) return;
    uiSubscribed = true;
    ui->OnExitInMenu.Add(*this, [this] { SaveAchievements(); });
    ui->OnPausePanelOpen.Add(*this, [this] { SaveAchievements(); });
}

// ---- achievements

void GameEventManager::InitAchievements() {
    // Both lists are emptied first, so a repeated call does not enter an achievement twice.
    allAchievements.clear();
    activeAchievements.clear();
    for (Achievement* achievement : gameObject().GetComponentsInChildren<Achievement>(true)) {
        achievement->Init();
        allAchievements.emplace_back(achievement);
    }
    // A reset saves the state that Init left, and the load that follows reads it back. isDone is
    // looked at only after loading, because the stored progress may already mark an achievement as
    // done.
    if (AchievmentsReset) SaveAchievements();
    LoadAchievements();
    for (const auto& achievement : allAchievements)
        if (!achievement->achiveParams.isDone) activeAchievements.push_back(achievement);
}

void GameEventManager::SaveAchievements() {
    for (const auto& achievement : allAchievements)
        if (Achievement* a = achievement.Get()) a->SaveAchiev();
}

void GameEventManager::LoadAchievements() {
    for (const auto& achievement : allAchievements)
        if (Achievement* a = achievement.Get()) a->LoadAchiev();
}

// LoadQwests calls this as well as Awake, since placing quests needs the start template. Fields
// that are already set are left alone, so repeated calls change nothing.
void GameEventManager::EnsureTriggerTemplates() {
    if (!QwestStartPrefab.Get()) QwestStartPrefab = TriggerTemplate<QwestStart>("QwestStart");
    if (!QwestPointPrefab.Get()) QwestPointPrefab = TriggerTemplate<QwestPoint>("QwestPoint");
    if (!QwestVehiclePointPrefab.Get()) QwestVehiclePointPrefab = TriggerTemplate<QwestVehiclePoint>("QwestVehiclePoint");
}

void GameEventManager::LoadQwests() {
    if (qwestsLoaded) return;  // once per manager, whoever asks first
    // Set before the reading, so a missing or broken document is not tried again and its error is
    // logged once.
    qwestsLoaded = true;
    EnsureTriggerTemplates();
    if (SerializedQwests.empty() && !SerializedQwestsPath.empty()) {
        auto text = engine::Resources::LoadText(SerializedQwestsPath);
        if (!text) engine::Log::Error("Quest document '" + SerializedQwestsPath + "' not found; no quest is loaded");
        else if (text->empty()) engine::Log::Error("Quest document '" + SerializedQwestsPath + "' is empty; no quest is loaded");
        else SerializedQwests = *text;
    }
    if (SerializedQwests.empty()) return;
    auto quests = ReadQwests(SerializedQwests);
    allQwests.insert(allQwests.end(), quests.begin(), quests.end());
    // Only the presence of a name in the status counts here, not the value stored with it.
    auto status = QwestProfile::QwestStatus();
    for (const auto& qwest : allQwests) {
        if (IsSpontanious(qwest->Name) || status.count(qwest->Name)) continue;
        // Say quest B has parent A. While A has no status entry, B is skipped here and waits for
        // QwestResolved to place what follows A. In a later session A is in the status, so B is
        // placed here directly.
        auto parent = qwest->ParentQwest.lock();
        if (parent && !status.count(parent->Name)) continue;
        PlaceQuestOnMap(qwest);
    }
}

void GameEventManager::OnDestroy() {
    // Once the registered manager is gone, Hub() returns null, so events raised while the tasks
    // below are ending do not start another round of handlers.
    UnregisterInstance();
    // Tasks may hold subscriptions and points: end the running ones while the hub still stands.
    for (auto& qwest : ActiveQwests)
        if (BaseTask* task = qwest->GetCurrentTask()) task->Finished();
    ActiveQwests.clear();
    availableQwests.clear();
    nextQuests.clear();
    MarkedQwest = CurrentTimeQwest = nullptr;
    allQwests.clear();
}

// ---- lifecycle

bool GameEventManager::IsActive(const Qwest* qwest) const {
    // Compares addresses, so a second quest of the same name does not count, and null gives false.
    return std::any_of(ActiveQwests.begin(), ActiveQwests.end(), [&](const auto& q) { return q.get() == qwest; });
}

// Turns a raw pointer into the shared pointer the lists hold. The active and available lists are
// searched too, which covers quests that were never put in allQwests. Null or an unknown quest
// gives null.
std::shared_ptr<Qwest> GameEventManager::Find(const Qwest* qwest) const {
    for (const auto& q : allQwests)
        if (q.get() == qwest) return q;
    for (const auto& q : ActiveQwests)
        if (q.get() == qwest) return q;
    for (const auto& q : availableQwests)
        if (q.get() == qwest) return q;
    return nullptr;
}

// Searches allQwests only, and the first match wins when two quests share a name.
std::shared_ptr<Qwest> GameEventManager::FindByName(const std::string& name) const {
    for (const auto& q : allQwests)
        if (q->Name == name) return q;
    return nullptr;
}

engine::GameObject* GameEventManager::TakeTrigger(engine::GameObject* prefab, const engine::Vector3& position) {
    if (!prefab) return nullptr;
    engine::GameObject* object = nullptr;
    if (PoolManager::IsInitialized()) object = PoolManager::Instance().GetFromPool(prefab, position, engine::Quaternion::Identity());
    // Reached both when there is no pool and when the pool gives no object.
    if (!object) object = engine::Instantiate(*prefab, position, engine::Quaternion::Identity());
    object->transform().SetParent(&transform(), true);
    // Set again after the change of parent, so the trigger ends at the requested world position
    // whichever way it was obtained.
    object->transform().SetPosition(position);
    return object;
}

void GameEventManager::ReturnTrigger(engine::GameObject* trigger) {
    if (!trigger) return;
    // A pooled trigger is used again, so it must not carry its old quest into the next use.
    if (auto* start = trigger->GetComponent<QwestStart>()) start->Qwest.reset();
    // The trigger is destroyed only when there is no pool or the pool does not take it.
    if (PoolManager::IsInitialized() && PoolManager::Instance().ReturnToPool(trigger)) return;
    engine::Destroy(trigger);
}

bool GameEventManager::IsSpontanious(const std::string& name) const {
    // Without StartSpontaiousQuest in the scene no name counts as spontaneous, and LoadQwests
    // places such quests like the others.
    if (!StartSpontaiousQuest::IsInitialized()) return false;
    const auto& branches = StartSpontaiousQuest::Instance().spontaneousQuestBranches;
    return std::find(branches.begin(), branches.end(), name) != branches.end();
}

void GameEventManager::PlaceQuestOnMap(const std::shared_ptr<Qwest>& qwest) {
    if (!qwest) return;
    // Added even when no start trigger follows, as with a sales quest, because StartQwest looks
    // for the quest in this list.
    availableQwests.push_back(qwest);
    GenerateQwestStartPoint(qwest);
}

void GameEventManager::GenerateQwestStartPoint(const std::shared_ptr<Qwest>& qwest) {
    // A sales quest starts only spontaneously: it has no place on the map.
    if (dynamic_cast<QuestForBuyItem*>(qwest.get())) return;
    engine::GameObject* object = TakeTrigger(QwestStartPrefab.Get(), qwest->StartPosition.V());
    if (!object) return;
    // A start prefab set by the scene must carry a QwestStart, as the manager's own template does.
    auto* start = object->GetComponent<QwestStart>();
    start->Qwest = qwest;
    qwestStart = start;
    // With the manager's own template and an unscaled parent, an AdditionalStartPointRadius of 2
    // gives scale 3 and a trigger radius of 3. Setting the scale each time also replaces the one a
    // pooled trigger kept from its last quest.
    object->transform().SetLocalScale(engine::Vector3(1, 1, 1) * (qwest->AdditionalStartPointRadius + 1));
    ToggleQwestMark(*qwest, true);
}

void GameEventManager::ToggleQwestMark(Qwest& qwest, bool on) {
    // A negative id means the quest has no mark on the map.
    if (qwest.MMMarkId < 0) return;
    // The mark is looked up on first use and then kept in the quest. The id is a child index: with
    // three marks, 0 to 2 are valid and 3 is ignored.
    if (!qwest.MarkForMiniMap.Get()) {
        engine::Transform* marks = MapMarksListTransform.Get();
        if (!marks || qwest.MMMarkId >= marks->ChildCount()) return;
        qwest.MarkForMiniMap = marks->GetChild(qwest.MMMarkId)->gameObject().GetComponent<MarkForMiniMap>();
    }
    MarkForMiniMap* mark = qwest.MarkForMiniMap.Get();
    if (!mark) return;
    // The object is activated before its icon is shown and deactivated after its icon is hidden,
    // so both icon calls reach an active object.
    if (on) {
        mark->transform().SetPosition(qwest.StartPosition.V());
        mark->gameObject().SetActive(true);
        mark->ShowIcon();
    } else {
        mark->HideIcon();
        mark->gameObject().SetActive(false);
    }
}

void GameEventManager::FollowMarkedTarget() {
    MarkForMiniMap* mark = MMMark.Get();
    if (!mark) return;
    if (!mark->gameObject().ActiveSelf()) mark->gameObject().SetActive(true);
    // The target is asked for on each update, so the mark follows a moving target or a new task
    // without being told. When there is no target only the icon is hidden, and the object stays
    // active.
    engine::Transform* target = MarkedQwest ? MarkedQwest->GetQwestTarget() : nullptr;
    if (target) {
        mark->transform().SetPosition(target->Position());
        mark->ShowIcon();
    } else {
        mark->HideIcon();
    }
}

// A quest that Find does not know becomes null, which the other overload ignores.
void GameEventManager::StartQwest(Qwest* qwest) { StartQwest(Find(qwest)); }

void GameEventManager::StartQwest(const std::shared_ptr<Qwest>& qwest) {
    // Nothing starts while a timed quest runs. Past this check the quest must still be available,
    // so a second call for a quest already started does nothing.
    if (!qwest || CurrentTimeQwest) return;
    auto available = std::find(availableQwests.begin(), availableQwests.end(), qwest);
    if (available == availableQwests.end()) return;
    // The quest counts as started before its first task runs: a quest that completes or fails
    // inside Init must leave the lists as they would be after any later completion.
    availableQwests.erase(available);
    ToggleQwestMark(*qwest, false);
    ActiveQwests.push_back(qwest);
    MarkedQwest = qwest;
    // Set before Init, because a quest that ends inside Init clears it again. Setting it
    // afterwards would leave a finished quest here, and no other could start.
    if (qwest->IsTimeQwest()) CurrentTimeQwest = qwest;
    qwest->Init();
    RefreshQwestArrow();
}

void GameEventManager::QwestFailed(Qwest* raw) {
    std::shared_ptr<Qwest> qwest = Find(raw);
    // Only an active quest can fail, so a second report of the same failure changes nothing.
    if (!qwest || !IsActive(raw)) return;
    // Lets the task release what it holds before the quest goes back on the map and can be started
    // afresh.
    if (BaseTask* task = qwest->GetCurrentTask()) task->Finished();
    std::erase(ActiveQwests, qwest);
    if (MarkedQwest == qwest) {
        // The marking passes to the quest at the front, the one started earliest among those left.
        MarkedQwest = ActiveQwests.empty() ? nullptr : ActiveQwests.front();
        RefreshQwestArrow();
    }
    PlaceQuestOnMap(qwest);
    QuestServices::Post(QuestMessage::QuestFailed, qwest->QwestTitle);
    // The timer is told after the field is cleared, so code it runs already sees that no timed
    // quest is active.
    if (CurrentTimeQwest == qwest) {
        CurrentTimeQwest = nullptr;
        if (QwestTimerManager* timer = QwestTimerManager::Instance()) timer->QwestCanceled(raw);
    }
}

// Called when a quest has completed and paid its reward. Paid means resolved: a completion
// that arrives while another timed quest runs is still recorded.
void GameEventManager::QwestResolved(Qwest* raw) {
    std::shared_ptr<Qwest> qwest = Find(raw);
    if (!qwest) return;
    if (CurrentTimeQwest == qwest) CurrentTimeQwest = nullptr;
    // The list holds the follow-ups of the latest completion only.
    nextQuests.clear();
    std::erase(ActiveQwests, qwest);
    // A repeatable quest is its own follow-up. It gets no status entry, so LoadQwests can place it
    // again in a later session.
    if (qwest->RepeatableQuest) {
        nextQuests.push_back(qwest);
    } else {
        auto status = QwestProfile::QwestStatus();
        // A name already recorded is not stored again.
        if (!status.count(qwest->Name)) {
            status[qwest->Name] = true;
            QwestProfile::SetQwestStatus(status);
        }
        for (const auto& next : qwest->QwestTree) nextQuests.push_back(next);
    }
    // The loop runs over a copy, so it stays valid if placing a quest leads to another completion,
    // which would rewrite nextQuests.
    auto placing = nextQuests;
    for (const auto& next : placing) PlaceQuestOnMap(next);
    if (MarkedQwest == qwest) {
        MarkedQwest = ActiveQwests.empty() ? nullptr : ActiveQwests.front();
        RefreshQwestArrow();
    }
    // Comes last, when the lists, the map and the arrow already show the new state.
    AdsUtility::ShowInterestitial(Placeholders::GamePlay, "Inter Ad");
}

// Unlike the map mark, the arrow is not refreshed in Update. Code that changes MarkedQwest or its
// target has to call this for the arrow to follow.
void GameEventManager::RefreshQwestArrow() {
    UIMarkManager* marks = UIMarkManager::Instance();
    if (!marks) return;
    engine::Transform* target = MarkedQwest ? MarkedQwest->GetQwestTarget() : nullptr;
    const bool shown = target && QwestProfile::QwestArrow();
    // The static screen mark over the target is the HUD's quest arrow.
    marks->SetTargetStaticMark(shown ? target : nullptr);
    marks->ActivateStaticMark(shown);
}

bool GameEventManager::StartSpontaiousQuestMethod() {
    if (missionManager && !missionManager->MissionInactive()) return false;  // try again after the fight
    if (!StartSpontaiousQuest::IsInitialized()) return true;
    StartSpontaiousQuest& spontaneous = StartSpontaiousQuest::Instance();
    spontaneous.RandomiseTheRewards();
    if (spontaneous.spontaneousQuestBranche.empty()) return true;
    auto status = QwestProfile::QwestStatus();
    // A copy again, so that a quest started in the loop may change allQwests without disturbing
    // it.
    for (const auto& qwest : std::vector<std::shared_ptr<Qwest>>(allQwests)) {
        if (qwest->Name != spontaneous.spontaneousQuestBranche || status.count(qwest->Name)) continue;
        // LoadQwests leaves spontaneous quests out of the available list, and StartQwest refuses a
        // quest that is not in it. The search avoids a second entry when an earlier attempt
        // already added the quest.
        if (std::find(availableQwests.begin(), availableQwests.end(), qwest) == availableQwests.end())
            availableQwests.push_back(qwest);
        StartQwest(qwest);
    }
    return true;
}
