// The map on the game scene's HUD: the small map following the player, its marks and rim arrows,
// the full-screen map's zoom, scroll and waypoint, and the danger overlay.
#include <gtest/gtest.h>

#include "content/MapHud.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "character/PlayerManager.h"
#include "character/Player.h"
#include "character/DontGoThroughThings.h"
#include "missions/GameEventManager.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/DangerIndicator.h"
#include "ui/MarkForMiniMap.h"
#include "ui/MiniMap.h"

namespace {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class MapHudScenarioTest : public testing_support::GameSceneScenario {
protected:
    void SetUp() override {
        GameSceneScenario::SetUp();
        map = MiniMap::Instance();
        ASSERT_NE(map, nullptr);
        body = &PlayerManager::Instance()->Player->gameObject();
    }
    void Walk(const Vector3& to) {
        body->transform().SetPosition(to);
        if (auto* guard = body->GetComponent<DontGoThroughThings>()) guard->SetPrevPostion();
        Frames(3);
    }
    static engine::Rect ScreenRect(const engine::RectTransform& rect) {
        auto c = rect.GetWorldCorners();
        return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    MarkForMiniMap* QuestStart() {
        for (MarkForMiniMap* mark : engine::FindObjectsOfType<MarkForMiniMap>())
            if (mark->gameObject().Name() == "QuestStartMark") return mark;
        return nullptr;
    }
    MiniMap* map = nullptr;
    GameObject* body = nullptr;
};

TEST_F(MapHudScenarioTest, Debug) {
    map->ChangeMapSize(true);
    Frames(2);
    const Vector2 tap(1920 * 0.7f, 1080 * 0.65f);
    Vector3 off = map->ScreenToOffset(tap);
    Vector3 c = map->ViewCentre();
    Vector3 p = map->FindClosestTrafficPoint(c + off);
    std::printf("centre %f %f off %f %f snapped %f %f %f size %f upm %f\n", c.x, c.z, off.x, off.z, p.x, p.y, p.z, map->OrthographicSize(), map->UnitsPerMetre());
    Vector2 back = map->ScreenPoint(c + off);
    std::printf("back %f %f\n", back.x, back.y);
}

}  // namespace
