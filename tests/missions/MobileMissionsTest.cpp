#include <gtest/gtest.h>

#include <map>
#include <string>

#include "city/EnemyAI.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "missions/MobileMissions.h"
#include "tests/vehicles/VehicleFixture.h"

using engine::GameObject;

namespace {

// The handler with its fade, banner and complete panel; jobs are added per test: gangster jobs
// of the game's zombies (their deaths come through the services table as in the game).
class PhoneJobsTest : public vehicle_test::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        handler = GameObject::Create("PhoneMissions")->AddComponent<MobileMissionHandler>();
        handler->FaderImage.Reset(Hidden("Fade"));
        handler->taskDesImg.Reset(Hidden("Objective"));
        handler->MissionCompletePanel.Reset(Hidden("Complete"));
        Frames(1);
    }
    GameObject* Hidden(const char* name) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        return o;
    }
    // A job with `templates` zombies and `points` points along x, its start beside them.
    MissionObjects* GangJob(int templates, int points, float z = 0) {
        GameObject* job = Hidden("Job");
        auto* m = job->AddComponent<MissionObjects>();
        m->isGangster = true;
        m->mission_Objective = "Take them out";
        for (int i = 0; i < templates; ++i) m->missionPrefabs.emplace_back(engine::Templates::Get("Custom/MaleZombie1"));
        for (int i = 0; i < points; ++i) {
            GameObject* p = GameObject::Create("Point", &job->transform());
            p->transform().SetPosition({i * 3.0f, 0, 20 + z});
            m->instantiatePoints.emplace_back(&p->transform());
        }
        GameObject* start = GameObject::Create("Start");
        start->transform().SetPosition({0, 0, z});
        handler->missions.emplace_back(m);
        handler->teleportationPoits.emplace_back(&start->transform());
        return m;
    }
    // Starts and waits until the content stands (fade 1 s, 0.5 s, then 2 s).
    void StartAndPlace() {
        handler->StartMission();
        Seconds(3.7f);
    }
    void KillAll(MissionObjects& m) {
        for (auto& copy : m.InstantiatedObject)
            if (copy) copy->GetComponent<EnemyAI>()->Die();
    }
    bool CompleteShown() { return handler->MissionCompletePanel->ActiveSelf(); }

    MobileMissionHandler* handler = nullptr;
};

TEST_F(PhoneJobsTest, RepeatedStartsPickEachJobAlike) {
    for (int i = 0; i < 5; ++i) {
        GameObject* job = Hidden("Job");
        handler->missions.emplace_back(job->AddComponent<MissionObjects>());
    }
    engine::Random::InitState(42);
    std::map<MissionObjects*, int> picks;
    for (int i = 0; i < 2000; ++i) {
        handler->StartMission();
        ++picks[handler->currentMission.Get()];
        handler->StopAllCoroutines();
    }
    ASSERT_EQ(picks.size(), 5u);
    for (auto& [job, count] : picks) EXPECT_NEAR(count, 400, 80);
}

TEST_F(PhoneJobsTest, StartFadesMovesThePlayerAndShowsTheObjective) {
    GangJob(1, 1, 50);
    handler->StartMission();
    EXPECT_TRUE(handler->isMissionStarted);
    EXPECT_TRUE(handler->FaderImage->ActiveSelf());
    EXPECT_FALSE(handler->missions[0]->gameObject().ActiveSelf());
    Seconds(1.1f);
    EXPECT_FALSE(handler->FaderImage->ActiveSelf());
    EXPECT_TRUE(handler->taskDesImg->ActiveSelf());
    Seconds(0.5f);
    EXPECT_TRUE(handler->missions[0]->gameObject().ActiveSelf());
    EXPECT_NEAR(player->transform().Position().z, 50, 0.5f);
    Seconds(4);
    EXPECT_FALSE(handler->taskDesImg->ActiveSelf());
}

// Three templates and two points place two, and the two kills complete the job; the complete
// panel goes after 3.5 s and the placed copies with the job.
TEST_F(PhoneJobsTest, AGangJobCompletesWhenItsOwnEnemiesAreDead) {
    MissionObjects* job = GangJob(3, 2);
    StartAndPlace();
    ASSERT_EQ(job->InstantiatedObject.size(), 2u);
    EXPECT_EQ(handler->Totalgangsters, 2);
    job->InstantiatedObject[0]->GetComponent<EnemyAI>()->Die();
    EXPECT_FALSE(CompleteShown());
    // A zombie the job did not place counts for nothing.
    GameObject* stranger = engine::Instantiate(*engine::Templates::Get("Custom/MaleZombie2"), engine::Vector3(30, 0, 30),
                                               engine::Quaternion::Identity());
    Frames(1);
    stranger->GetComponent<EnemyAI>()->Die();
    EXPECT_EQ(handler->killedGangsters, 1);
    EXPECT_FALSE(CompleteShown());
    job->InstantiatedObject[1]->GetComponent<EnemyAI>()->Die();
    EXPECT_TRUE(CompleteShown());
    EXPECT_FALSE(handler->currentMission);
    EXPECT_FALSE(job->gameObject().ActiveSelf());
    Frames(1);
    EXPECT_TRUE(job->InstantiatedObject.empty());
    Seconds(3.6f);
    EXPECT_FALSE(CompleteShown());
    EXPECT_FALSE(handler->isMissionStarted);
}

// A second gang job counts only its own kills, however many were killed before.
TEST_F(PhoneJobsTest, ASecondGangJobCountsItsOwnKills) {
    MissionObjects* job = GangJob(2, 2);
    StartAndPlace();
    KillAll(*job);
    ASSERT_TRUE(CompleteShown());
    Seconds(3.6f);
    StartAndPlace();
    ASSERT_EQ(handler->currentMission.Get(), job);
    EXPECT_EQ(handler->killedGangsters, 0);
    job->InstantiatedObject[0]->GetComponent<EnemyAI>()->Die();
    EXPECT_FALSE(CompleteShown());
    job->InstantiatedObject[1]->GetComponent<EnemyAI>()->Die();
    EXPECT_TRUE(CompleteShown());
}

// An end trigger walked into twice completes once; failing clears the job.
TEST_F(PhoneJobsTest, CompletingTwiceAndFailing) {
    GangJob(1, 1);
    StartAndPlace();
    handler->CompleteMission();
    Seconds(3);
    handler->CompleteMission();  // no job any more: the panel's timer is not restarted
    Seconds(0.6f);
    EXPECT_FALSE(CompleteShown());
    StartAndPlace();
    handler->MissionFailed();
    EXPECT_FALSE(handler->currentMission);
    EXPECT_FALSE(handler->isMissionStarted);
    EXPECT_FALSE(handler->missions[0]->gameObject().ActiveSelf());
}

}  // namespace
