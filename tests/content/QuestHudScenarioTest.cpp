// The first quest as the player sees it in the game scene: its task line on the HUD, its marks at
// the target (the column on the point, the screen mark, the direction arrow), and walking there.
#include <gtest/gtest.h>

#include "tests/content/StartVehiclesWait.h"

#include "character/DontGoThroughThings.h"
#include "character/EntityManager.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "content/QuestHud.h"
#include "engine/core/GameObject.h"
#include "engine/input/VirtualInput.h"
#include "framework/PoolManager.h"
#include "city/TrafficDriver.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "missions/Tasks.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/InGameLogManager.h"
#include "ui/UIMarkManager.h"

namespace {
using engine::GameObject;
using engine::Vector3;

class QuestHudScenarioTest : public testing_support::GameSceneScenario {
protected:
    void SetUp() override {
        GameSceneScenario::SetUp();
        player = PlayerManager::Instance()->Player.Get();
        first = GameEventManager::Instance().FindByName("FirstJob");
    }
    // Puts the player there as a teleport (the anti-tunnelling check is told), then lets physics see it.
    void Walk(const Vector3& to) {
        player->transform().SetPosition(to + Vector3(0, 0.2f, 0));
        if (auto* guard = player->GetComponent<DontGoThroughThings>()) guard->SetPrevPostion();
        Frames(10);
    }
    static GameObject* Ui(const std::string& path) {
        GameObject* ui = GameObject::Find("UI");
        engine::Transform* t = ui ? ui->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    std::string TaskLine() {
        GameObject* line = Ui(content::kQuestTaskLine);
        auto* text = line ? line->GetComponent<engine::Text>() : nullptr;
        return text && text->IsActiveAndEnabled() ? text->GetText() : std::string();
    }

    Player* player = nullptr;
    std::shared_ptr<Qwest> first;
};

TEST_F(QuestHudScenarioTest, TheFirstTaskShowsItsLineMarksItsTargetAndIsDoneByWalkingThere) {
    ASSERT_NE(player, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TaskLine(), "");
    Walk(first->StartPosition.V());
    ASSERT_EQ(GameEventManager::Instance().MarkedQwest, first);
    auto* reach = dynamic_cast<ReachPointTask*>(first->GetCurrentTask());
    ASSERT_NE(reach, nullptr);
    Frames(2);

    EXPECT_EQ(TaskLine(), "First job: Meet the contact at the crossing");
    // The point stands at the target with its column showing.
    engine::Transform* target = reach->TaskTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_LT(Vector3::Distance(target->Position(), reach->PointPosition.V()), 0.01f);
    engine::Transform* column = target->Find("Marker");
    ASSERT_NE(column, nullptr);
    EXPECT_TRUE(column->gameObject().ActiveInHierarchy());
    // The screen mark follows it, with the distance from the player.
    UIMarkManager* marks = UIMarkManager::Instance();
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->TargetStaticMark(), target);
    EXPECT_TRUE(marks->StaticMarkActive());
    GameObject* mark = Ui(content::kQuestStaticMark);
    ASSERT_NE(mark, nullptr);
    auto* view = mark->GetComponent<UIMarkView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Hidden());
    const int metres = static_cast<int>(Vector3::Distance(QuestServices::PlayerPosition(), target->Position()));
    EXPECT_EQ(view->m_DistanceLabel->GetText(), std::to_string(metres) + " M");
    // The direction arrow floats by the player and looks at the target.
    GameObject* arrow = GameObject::Find(content::kDirectionArrow);
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->ActiveInHierarchy());
    Vector3 toTarget = (target->Position() - arrow->transform().Position()).Normalized();
    EXPECT_GT(Vector3::Dot(arrow->transform().Forward(), toTarget), 0.99f);
    EXPECT_LT(Vector3::Distance(arrow->transform().Position(), player->transform().Position()), 3.0f);

    Walk(reach->PointPosition.V());
    auto* next = dynamic_cast<StealAVehicleTask*>(first->GetCurrentTask());
    ASSERT_NE(next, nullptr) << "reaching the point completes the first task";
    Frames(2);
    EXPECT_EQ(TaskLine(), "First job: Take a car");
    // The steal task has no fixed point: the static mark and the arrow go away.
    EXPECT_FALSE(marks->StaticMarkActive());
    EXPECT_FALSE(arrow->ActiveInHierarchy());
    bool started = false;
    for (const auto& m : QuestServices::Messages()) started |= m.type == QuestMessage::QuestStart && m.text == "First job";
    EXPECT_TRUE(started);
}

// The marks behind the camera are put far off the screen, never mirrored into view; a target
// nearer than the hide distance hides its mark.
TEST_F(QuestHudScenarioTest, TheScreenMarkLeavesTheScreenBehindTheCameraAndHidesUpClose) {
    Walk(first->StartPosition.V());
    UIMarkManager* marks = UIMarkManager::Instance();
    ASSERT_NE(marks, nullptr);
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    GameObject* probe = GameObject::Create("Probe");
    MarkContainer& mark = marks->m_StaticMark;
    auto* view = mark.mark.Get();
    ASSERT_NE(view, nullptr);
    marks->SetTargetStaticMark(&probe->transform());

    const engine::Transform& eye = camera->transform();
    for (Vector3 side : {Vector3::Zero(), eye.Right() * 5.0f, eye.Up() * 5.0f}) {
        probe->transform().SetPosition(eye.Position() - eye.Forward() * 20.0f + side);
        Frames(1);
        engine::Vector2 at = view->Rect()->AnchoredPosition();
        EXPECT_TRUE(at.x < -1000 || at.y < -1000 || at.x > 3000 || at.y > 3000) << at.x << "," << at.y;
    }

    probe->transform().SetPosition(QuestServices::PlayerPosition() + Vector3(1, 0, 1));
    Frames(1);
    EXPECT_TRUE(view->Hidden());
}

// The steal-a-car task hangs a mark over the nearest car; the player walks up to it, the Get-In
// button offers it, the key seats him and the quest moves on to the garage.
TEST_F(QuestHudScenarioTest, TheStealTaskMarksTheNearestCarAndGettingInMovesTheQuestOn) {
    ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
    constexpr float kStep = 0.02f;
    auto key = engine::VirtualInput::RegisterButton(PlayerInteractionsManager::GetInOutButtonName);
    ASSERT_NE(key, nullptr);
    Walk(first->StartPosition.V());
    auto* reach = dynamic_cast<ReachPointTask*>(first->GetCurrentTask());
    ASSERT_NE(reach, nullptr);
    Walk(reach->PointPosition.V());
    ASSERT_NE(dynamic_cast<StealAVehicleTask*>(first->GetCurrentTask()), nullptr);
    Frames(1);
    EXPECT_EQ(TaskLine(), "First job: Take a car");

    // A parked car in the street along z = 100, the player beside it.
    DrivableCar* inUse[64] = {};
    DrivableCar* car = nullptr;
    const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
    for (int i = 0; i < n && !car; ++i)
        if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) car = inUse[i];
    ASSERT_NE(car, nullptr);
    car->transform().SetPosition({-150, 0.1f, 100});
    car->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    Walk({-150, 0.1f, 98});
    Frames(30, kStep);
    UIMarkManager* marks = UIMarkManager::Instance();
    ASSERT_NE(marks, nullptr);
    ASSERT_FALSE(marks->m_DinamicMarks.empty());
    const auto& mark = marks->m_DinamicMarks.front();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->target.Get(), &car->transform()) << "the mark hangs over the nearest car";
    ASSERT_NE(mark->mark.Get(), nullptr);
    EXPECT_FALSE(mark->mark->Hidden());

    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    ASSERT_TRUE(FramesUntil(3, kStep, [&] { return pim->GetInButtonShown(); })) << "the Get-In button offers the car";
    EXPECT_EQ(pim->LastDrivableVehicle.Get(), car);
    key->Pressed();
    Frames(1, kStep);
    key->Released();
    ASSERT_TRUE(FramesUntil(12, kStep, [&] { return pim->inVehicle; })) << "seated";
    EXPECT_NE(dynamic_cast<LeaveACarAtPointTask*>(first->GetCurrentTask()), nullptr) << "the car counts as taken";
    Frames(2, kStep);
    EXPECT_EQ(TaskLine(), "First job: Leave the car at the garage");
    EXPECT_TRUE(UIMarkManager::Instance()->StaticMarkActive()) << "the garage is marked";
    EXPECT_TRUE(marks->m_DinamicMarks.empty()) << "the car's mark goes with its task";
    engine::VirtualInput::UnregisterVirtualButton(PlayerInteractionsManager::GetInOutButtonName);
}

}  // namespace
