// The game scene's HUD layers under a pointer: every control of the controls canvas is the first
// thing a touch on it reaches, whatever overlays (death screen, quest widgets) lie over the HUD.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/content/GameSceneFixture.h"

namespace {
using engine::GameObject;

class HudPointerScenarioTest : public testing_support::GameSceneScenario {};

TEST_F(HudPointerScenarioTest, ATouchOnAControlReachesThatControlFirst) {
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    for (const char* path : {"Game/Controls/Character/OnGroundControls/GetInButton/Button",
                             "Game/Controls/Character/OnGroundControls/Transformation"}) {
        SCOPED_TRACE(path);
        engine::Transform* control = canvas->transform().Find(path);
        ASSERT_NE(control, nullptr);
        // Shown as a body or a nearby car would show it.
        for (engine::Transform* t = control; t && t != &canvas->transform(); t = t->Parent()) t->gameObject().SetActive(true);
        Frames(1);
        const auto corners = control->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
        const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        GameObject* top = engine::EventSystem::Current().RaycastTop(engine::Vector2(centre.x, centre.y));
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->transform().IsChildOf(*control)) << "the touch reaches " << top->Name() << " first";
    }
}

}  // namespace
