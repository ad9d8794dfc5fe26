/*
 * Drives the black cover over a teleport through its whole life: the flag is raised, the screen
 * appears, holds, fades and is hidden again. The tests raise the flag on a joined fake, then run
 * frames and read the image's alpha and its object's active state. The hold is measured in seconds
 * and the fade in frames, so the frame length passed to the fixture decides how long the whole
 * cover takes.
 */
#include <gtest/gtest.h>

#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/WorldFixture.h"
#include "ui/BlackScreenShow.h"

namespace {

// The test raises state and the cover clears it through ClearTeleportState, so a false value after
// a frame shows that the request was taken.
struct Teleport final : IPropertyTeleport {
    bool state = false;
    bool TeleportState() const override { return state; }
    void ClearTeleportState() override { state = false; }
};

class BlackScreenShowTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        // Must come first: it makes the world in which the objects below are created.
        WorldTest::SetUp();
        GameObject* screenObject = engine::CreateUIObject("BlackScreen");
        screen = screenObject->AddComponent<engine::Image>();
        screen->SetColor(engine::Color(0, 0, 0, 1));
        screenObject->SetActive(false);
        cover = engine::GameObject::Create("Cover")->AddComponent<BlackScreenShow>();
        cover->BlackScreen.Reset(screen);
        // One frame with the screen assigned and no teleport raised, before the test's own steps.
        Frames(1);
    }
    using GameObject = engine::GameObject;
    bool Shown() const { return screen->gameObject().ActiveSelf(); }
    engine::Image* screen = nullptr;
    BlackScreenShow* cover = nullptr;
};

// The fade counts frames, not seconds: at 30 frames a second the screen holds 2 s and fades over
// about 5.6 s (167 frames); at 60 over about 2.8 s. Opaque again for the next teleport.
TEST_F(BlackScreenShowTest, ATeleportIsCoveredTwoSecondsThenFadesFrameByFrame) {
    Frames(5);
    EXPECT_FALSE(Shown()) << "no teleport, no cover";
    Teleport& teleport = testing_support::JoinFake<Teleport>(Services::Current().propertyTeleport);
    struct Case {
        float dt;
    } cases[] = {{1.0f / 30}, {1.0f / 60}};
    for (const Case& c : cases) {
        teleport.state = true;
        Frames(1, c.dt);
        EXPECT_FALSE(teleport.state) << "the flag is taken";
        EXPECT_TRUE(Shown());
        Seconds(1.95f, c.dt);
        EXPECT_FLOAT_EQ(screen->GetColor().a, 1) << "held for 2 s";
        Seconds(0.1f, c.dt);
        // At 0.006 a frame, 150 frames take 0.9 off the alpha. The few frames already faded after
        // the 2 s mark bring it slightly under 0.1, and 25 more pass the 167 needed.
        Frames(150, c.dt);
        EXPECT_TRUE(Shown()) << "still fading after 150 frames";
        EXPECT_LT(screen->GetColor().a, 0.2f);
        Frames(25, c.dt);
        EXPECT_FALSE(Shown()) << "gone after 1 / 0.006 frames";
        EXPECT_FLOAT_EQ(screen->GetColor().a, 1) << "opaque for the next time";
    }
}

// A teleport raised again while the screen fades covers it afresh.
TEST_F(BlackScreenShowTest, ASecondTeleportDuringTheFadeStartsTheCoverAgain) {
    Teleport& teleport = testing_support::JoinFake<Teleport>(Services::Current().propertyTeleport);
    teleport.state = true;
    // Half a second past the hold is about 30 frames of fade, an alpha near 0.82.
    Seconds(2.5f);
    EXPECT_LT(screen->GetColor().a, 1);
    teleport.state = true;
    Frames(1);
    EXPECT_FLOAT_EQ(screen->GetColor().a, 1);
    // A cover still counting from the first teleport would be fading by now.
    Seconds(1.9f);
    EXPECT_FLOAT_EQ(screen->GetColor().a, 1) << "its own 2 s hold";
    EXPECT_TRUE(Shown());
}

}  // namespace
