/*
 * Sets up the scene the mission tests share and builds quests in code, with no quest document.
 * SetUp switches the preferences to memory before it creates any component, so that the components
 * start on an in-memory store. A quest built here is both listed with the hub and placed on the
 * map, ready for StartQwest.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/PlayerInfoManager.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "missions/QwestTimerManager.h"
#include "missions/Tasks.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/PlayerInteractionsManager.h"

// A hub, counters and a countdown in a World, with quests built in code.
class QwestTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::PlayerPrefs::UseInMemory();
        engine::GameObject::Create("Info")->AddComponent<PlayerInfoManager>();
        hub = engine::GameObject::Create("Events")->AddComponent<GameEventManager>();
        timer = engine::GameObject::Create("Timer")->AddComponent<QwestTimerManager>();
        engine::GameObject::Create("Interactions")->AddComponent<PlayerInteractionsManager>();
    }
    template <class T = BaseTask>
    std::shared_ptr<T> Task() {
        return std::make_shared<T>();
    }
    // Tasks are stored in the given order but not linked here: a test with several steps sets
    // NextTask itself.
    template <class Q = Qwest>
    std::shared_ptr<Q> Quest(const std::string& name, std::vector<std::shared_ptr<BaseTask>> tasks, int money = 100) {
        auto q = std::make_shared<Q>();
        q->Name = q->QwestTitle = name;
        q->Rewards.MoneyReward = money;
        q->TasksList = std::move(tasks);
        hub->allQwests.push_back(q);
        hub->PlaceQuestOnMap(q);
        return q;
    }
    // Bare pointers to components that belong to the scene; SetUp fills them in anew for each
    // test.
    GameEventManager* hub = nullptr;
    QwestTimerManager* timer = nullptr;
};
