#pragma once
#include <string>

#include <gtest/gtest.h>

#include "content/ServicesJoin.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

namespace controls_test {

using engine::Vector2;

// A 1920 x 1080 landscape screen with one overlay canvas at scale 1; elements are anchored to the
// lower-left corner, so anchored positions are screen pixels.
class HudTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::JoinServices();  // the game's services, as the game scene has them
        engine::Screen::SetResolution(1920, 1080);
        canvasObject = engine::CreateUIObject("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
    }

    // An element centred at `pos` (screen pixels, or the parent's centre offset when `centred`).
    engine::RectTransform* Element(const std::string& name, Vector2 pos, Vector2 size, engine::Transform* parent = nullptr,
                                   bool raycastTarget = true) {
        engine::GameObject* go = engine::CreateUIObject(name, parent ? parent : &canvasObject->transform());
        auto* rt = go->GetComponent<engine::RectTransform>();
        if (!parent) rt->SetAnchors(Vector2(0, 0), Vector2(0, 0));
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        go->AddComponent<engine::Image>()->SetRaycastTarget(raycastTarget);
        return rt;
    }

    // One finger event, then one frame.
    void Touch(engine::TouchPhase phase, Vector2 at, int finger = 0) {
        engine::Input::InjectTouch(finger, phase, at);
        Frames(1);
    }
    void Down(Vector2 at, int finger = 0) { Touch(engine::TouchPhase::Began, at, finger); }
    void MoveTo(Vector2 at, int finger = 0) { Touch(engine::TouchPhase::Moved, at, finger); }
    void Up(Vector2 at, int finger = 0) { Touch(engine::TouchPhase::Ended, at, finger); }

    static Vector2 ScreenPos(const engine::RectTransform& rt) { return Vector2(rt.transform().Position()); }

    engine::GameObject* canvasObject = nullptr;
};

}  // namespace controls_test
