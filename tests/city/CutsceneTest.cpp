/*
 * Builds a small world with a menu, a cutscene panel, a player and a cutscene manager, then checks
 * how cutscenes advance, end and abort. A test fills the manager's numbered frames with parts,
 * starts it, and moves it on by ending parts by hand, letting game time pass or raising the
 * player's death event. Two counters record whether the run finished through the normal or the
 * forced callback. Later tests cover the timed parts, the player's walk to a point, and which
 * control panel returns when the cutscene panel closes.
 */
#include <gtest/gtest.h>

#include "character/HitEntity.h"
#include "city/Cutscene.h"
#include "character/Player.h"
#include "city/CutscenePanel.h"
#include "city/CutscenePlayerMoveToPoint.h"
#include "controls/ControlPanel.h"
#include "controls/ControlsPanelManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "city/CutsceneSteps.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "tests/support/WorldFixture.h"
#include "ui/MenuPanelManager.h"
#include "vehicles/PlayerInteractionsManager.h"

using engine::GameObject;

namespace {

// A part that ends when the test says so.
class Part : public Cutscene {};

// A cutscene manager with the panel it opens over the game panel, and a player who can die.
class CutsceneTest : public testing_support::WorldTest {
protected:
    // The game panel is opened before any cutscene starts, so there is a current panel for the
    // cutscene to cover and bring back. The manager is handed neither the cutscene panel nor the
    // player here, so both are in the world before a test calls Start.
    void SetUp() override {
        WorldTest::SetUp();
        GameObject* ui = GameObject::Create("UI");
        menu = ui->AddComponent<MenuPanelManager>();
        game = GameObject::Create("Game", &ui->transform())->AddComponent<engine::Animator>();
        GameObject* screen = GameObject::Create("CutscenePanel", &ui->transform());
        screen->AddComponent<engine::Image>();
        screen->SetActive(false);
        cutsceneAnimator = screen->AddComponent<engine::Animator>();
        // Sits on the UI root rather than on the screen object, which starts inactive.
        panel = ui->AddComponent<CutscenePanel>();
        panel->CutsceneAnimator.Reset(cutsceneAnimator);
        panel->mainAnimator.Reset(game);
        panel->MenuManager.Reset(menu);
        menu->OpenPanel(game);
        auto* pim = GameObject::Create("PIM")->AddComponent<PlayerInteractionsManager>();
        player = GameObject::Create("Player")->AddComponent<HitEntity>();
        pim->Player.Reset(player);
        manager = GameObject::Create("Cutscene")->AddComponent<CutsceneManager>();
        Frames(1);
    }
    // Grows the frame list only when the index lies past its end, so flags a test has already set
    // on a frame survive. On an empty list AddPart(1) creates frames 0 and 1 and leaves frame 0
    // without parts. The part is a component of the manager's object; the returned pointer does
    // not own it.
    template <class T = Part>
    T* AddPart(size_t frame, bool main = false) {
        if (manager->Scenes.size() <= frame) manager->Scenes.resize(frame + 1);
        T* part = manager->gameObject().AddComponent<T>();
        part->IsMainAction = main;
        manager->Scenes[frame].Scenes.emplace_back(part);
        return part;
    }
    // Call it once the parts are in place, because the first frame begins playing inside Init. The
    // counters are not reset, so a second Start in one test adds to the earlier totals.
    void Start() {
        manager->Init([this] { ++normal; }, [this] { ++forced; });
    }
    MenuPanelManager* menu = nullptr;
    engine::Animator* game = nullptr;
    engine::Animator* cutsceneAnimator = nullptr;
    CutscenePanel* panel = nullptr;
    HitEntity* player = nullptr;
    CutsceneManager* manager = nullptr;
    int normal = 0, forced = 0;
};

TEST_F(CutsceneTest, FramesEndWithTheirPartsThenTheCutsceneEndsNormally) {
    Part* a = AddPart(0);
    Part* b = AddPart(0);
    Part* c = AddPart(1);
    Start();
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(a->IsPlaying && b->IsPlaying);
    EXPECT_FALSE(c->IsPlaying);
    a->EndScene(true);
    EXPECT_EQ(manager->CurrentIndex(), 0) << "one part still plays";
    b->EndScene(true);
    EXPECT_EQ(manager->CurrentIndex(), 1);
    EXPECT_TRUE(c->IsPlaying);
    c->EndScene(true);
    EXPECT_FALSE(manager->Inited());
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(forced, 0);
    EXPECT_EQ(menu->GetCurrentPanel(), game) << "the game panel is back";
}

TEST_F(CutsceneTest, AMainActionEndsItsFrameAndTheOtherParts) {
    manager->Scenes.resize(2);
    // Set before AddPart, which finds both frames present and keeps the flag.
    manager->Scenes[0].EndMainAction = true;
    Part* main = AddPart(0, true);
    Part* other = AddPart(0);
    Part* next = AddPart(1);
    Start();
    main->EndScene(true);
    // Nobody ended this part directly: the end of the main one stopped it.
    EXPECT_FALSE(other->IsPlaying);
    EXPECT_TRUE(next->IsPlaying);
}

TEST_F(CutsceneTest, APartOfAnEarlierFrameEndingLateChangesNothing) {
    Part* first = AddPart(0);
    Part* second = AddPart(1);
    AddPart(1);
    Start();
    first->EndScene(true);
    ASSERT_EQ(manager->CurrentIndex(), 1);
    first->IsPlaying = true;  // a routine of the first frame ends once more
    first->EndScene(true);
    EXPECT_EQ(manager->CurrentIndex(), 1);
    EXPECT_TRUE(second->IsPlaying);
}

TEST_F(CutsceneTest, AFrameOverItsTimeAbortsWithTheForcedCallback) {
    manager->Scenes.resize(1);  // a frame without parts ends only by its time
    manager->Scenes[0].Time = 1;
    Start();
    // 0.9 s is still under the limit of 1; the next 0.2 s bring the total to 1.1 and pass it.
    Seconds(0.9f);
    EXPECT_TRUE(manager->Inited());
    Seconds(0.2f);
    EXPECT_FALSE(manager->Inited());
    EXPECT_EQ(forced, 1);
    EXPECT_EQ(normal, 0);
    EXPECT_FALSE(panel->IsOpen());
}

TEST_F(CutsceneTest, DeathAbortsOnceAndALaterDeathLeavesTheNextRunAlone) {
    Part* part = AddPart(0);
    Start();
    player->DiedEvent.Raise();
    EXPECT_EQ(forced, 1);
    EXPECT_FALSE(part->IsPlaying);
    player->DiedEvent.Raise();
    EXPECT_EQ(forced, 1) << "the stopped cutscene no longer listens";
    manager->StopAllFrame();
    EXPECT_EQ(forced, 1) << "an abort of a stopped cutscene calls nothing";
    Start();  // started again: one subscription, not two
    player->DiedEvent.Raise();
    EXPECT_EQ(forced, 2);
    // The run was already aborted by the death, so a part ending now must not count as a normal
    // finish.
    part->EndScene(true);
    EXPECT_EQ(normal, 0);
}

TEST_F(CutsceneTest, PanelFadeEndsAfterItsTimeAndLeavesTheScreenClear) {
    auto* fade = AddPart<AnimatePanel>(0);
    fade->TimeOut = 2;
    // Both colours are black and differ only in alpha, which is why the checks read alpha alone.
    fade->StartColor = engine::Color(0, 0, 0, 1);
    fade->EndColor = engine::Color(0, 0, 0, 0);
    Start();
    auto* image = cutsceneAnimator->gameObject().GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(image->GetColor().a, 1);
    // Halfway through the 2 seconds alpha must lie strictly between 1 and 0; the exact value is
    // left open, so the shape of the fade may change. The later 1.1 s make 2.1 in total, past the
    // end.
    Seconds(1);
    EXPECT_TRUE(fade->IsPlaying);
    EXPECT_LT(image->GetColor().a, 1);
    EXPECT_GT(image->GetColor().a, 0);
    Seconds(1.1f);
    EXPECT_FALSE(fade->IsPlaying);
    EXPECT_EQ(normal, 1);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0);
}

TEST_F(CutsceneTest, AWaitEndsItsFrameAfterItsSeconds) {
    auto* wait = AddPart<CutsceneWait>(0);
    // This field is the length of the wait, while the Seconds calls below are the fixture's and
    // advance time: 0.4 is short of 0.5, and 0.6 in total is past it.
    wait->Seconds = 0.5f;
    Start();
    Seconds(0.4f);
    EXPECT_TRUE(manager->Inited());
    Seconds(0.2f);
    EXPECT_EQ(normal, 1);
}

TEST_F(CutsceneTest, OfTwoConsecutiveShotsOnlyTheSecondRestoresTheCamera) {
    auto* first = AddPart<CustscenCameraControl>(0);
    auto* second = AddPart<CustscenCameraControl>(1);
    AddPart<CutsceneWait>(0, true);  // a shot holds until the frame's wait is over
    AddPart<CutsceneWait>(1, true);
    // Done after the parts are added, since AddPart creates the frames. Without the flag a frame
    // would also wait for its shot, which does not end by itself.
    for (Frame& f : manager->Scenes) f.EndMainAction = true;
    Start();
    EXPECT_FALSE(first->isChangeMode);
    // Relies on the default length of a wait: 1.1 s must finish the first one but not the second,
    // as the assertion below confirms.
    Seconds(1.1f);
    ASSERT_TRUE(second->IsPlaying);
    EXPECT_TRUE(second->isChangeMode);
}

}  // namespace

// The walk waits while the player is in a vehicle, takes his own control and turns the planner on
// once he is on foot, and ends at once when he already stands within reach of the point, giving
// his control back.
TEST_F(CutsceneTest, AWalkWaitsForThePlayerOnFootAndEndsAtOnceNearThePoint) {
    GameObject* body = GameObject::Create("Walker");
    body->SetActive(false);  // a body without its parts: only the switches are looked at
    auto* agent = body->AddComponent<engine::NavMeshAgent>();
    // Off from the start, so the last checks can tell that the walk leaves it off again.
    agent->SetEnabled(false);
    auto* walker = body->AddComponent<Player>();
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    // Replaces the fixture's player before Start, so the walk deals with this body.
    pim->Player.Reset(walker);
    pim->inVehicle = true;
    GameObject* end = GameObject::Create("End");
    // With the walker at the origin the distance is the root of 0.09 + 0.04, about 0.36, which is
    // inside the half metre.
    end->transform().SetPosition({0.3f, 0, 0.2f});
    auto* walk = AddPart<CutscenePlayerMoveToPoint>(0, true);
    walk->EndPosition.Reset(&end->transform());
    Start();
    Seconds(1);
    EXPECT_TRUE(walk->IsPlaying);
    EXPECT_FALSE(walk->Walking()) << "waits while he drives";
    EXPECT_TRUE(walker->Enabled());
    // Nothing notifies the walk of the change; it has to notice within the 0.3 s that follow.
    pim->inVehicle = false;
    Seconds(0.3f);
    EXPECT_FALSE(walk->IsPlaying) << "within half a metre: done";
    EXPECT_EQ(normal, 1);
    EXPECT_TRUE(walker->Enabled()) << "his own control is back";
    EXPECT_FALSE(agent->Enabled());
    EXPECT_TRUE(agent->updatePosition) << "the planner moves him again as before";
}

// After a cutscene the controls are those of the way the player moves: a driver gets the car's
// back, not the walker's (the control panels' manager would not put them back itself). A close
// with the panel not open changes nothing.
TEST_F(CutsceneTest, ClosingGivesBackTheControlsOfTheWayThePlayerMoves) {
    GameObject* controls = GameObject::Create("Controls");
    auto* controlsMenu = controls->AddComponent<MenuPanelManager>();
    auto panelOf = [controls](const char* name, ControlsType type) {
        GameObject* o = GameObject::Create(name, &controls->transform());
        o->AddComponent<engine::Animator>();
        auto* p = o->AddComponent<ControlPanel>();
        p->ControlsType = type;
        return p;
    };
    ControlPanel* walker = panelOf("Character", ControlsType::Character);
    ControlPanel* car = panelOf("Car", ControlsType::Car);
    controlsMenu->FirstOpen.Reset(walker->GetPanelAnimator());
    controlsMenu->OpenPanel(walker->GetPanelAnimator());
    auto* switcher = controls->AddComponent<ControlsPanelManager>();
    panel->MenuManager.Reset(controlsMenu);
    // Stays on the walker's panel in both passes of the loop, so in the car's pass simply
    // reopening the main panel would fail the check.
    panel->mainAnimator.Reset(walker->GetPanelAnimator());
    // The car comes last, which is why the final check after the loop expects its panel.
    for (ControlPanel* moving : {walker, car}) {
        switcher->SwitchPanel(moving->GetPanelType());
        panel->Open();
        ASSERT_TRUE(panel->IsOpen());
        panel->Close();
        EXPECT_EQ(controlsMenu->GetCurrentPanel(), moving->GetPanelAnimator()) << moving->gameObject().Name();
    }
    panel->Close();
    EXPECT_EQ(controlsMenu->GetCurrentPanel(), car->GetPanelAnimator()) << "not open: left alone";
}
