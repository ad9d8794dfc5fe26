/*
 * Draws a world object on the minimap as an icon, or as an arrow on the rim when the object is out
 * of range. LateUpdate drives it: Init retries until the map exists, the icon then follows the
 * object, and CheckVisibility lets DrawArrow swap icon and arrow. World x and z become local x and
 * y under the map's WorldSpace. ShowIcon and HideIcon work through alpha, leaving the active state
 * of the objects to that swap.
 */
#include "ui/MarkForMiniMap.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/MiniMap.h"

namespace Game::MiniMap2 {
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kRadToDeg = 57.2957795f;
// The small map's rim lies this far inside its half height.
constexpr float kVisibleRangeInset = 13;

Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }
}  // namespace

// Works before or after the icon is drawn: images that exist take the new sprites and tint at
// once, and later ones read the stored fields.
void MarkForMiniMap::Setup(const MarkMiniMapConfig& config) {
    IconImage = config.Icon(), ArrowImage = config.ArrowIcon();
    RotateArrow = config.RotateArrow(), FullMapArrow = config.FullMapArrow();
    NotFullMapVisibleRange = config.NotFullMapVisibleRange();
    Color = config.IconColor();
    IconScale = config.IconScale(), ArrowScale = config.ArrowScale(), SortLayer = config.SortLayer();
    highLight = config.HighLight(), highLightScale = config.HighLightScale();
    ScaleCounterReduction = config.ScaleCounterReduction();
    if (engine::Image* icon = drawedIconSprite.Get()) icon->SetSprite(IconImage);
    if (engine::Image* arrow = drawedArrowSprite.Get()) arrow->SetSprite(ArrowImage);
    ApplyAlpha();
}

// Returns false while there is no map to draw on, so callers can simply try again; once the icon
// exists it returns true at once.
bool MarkForMiniMap::Init() {
    if (drawedIcon) return true;
    MiniMap* map = MiniMap::Instance();
    if (!map || !map->WorldSpace) return false;
    miniMap = map;
    parent = map->WorldSpace;
    // An orthographic size of 60 gives a range of 47.
    visibleRange = map->MiniMapOrthographicSize - kVisibleRangeInset;
    DrawIcon();
    return drawedIcon.Get() != nullptr;
}

engine::GameObject* MarkForMiniMap::Draw(const char* name, const std::string& sprite, engine::Ref<engine::Image>& image) {
    engine::RectTransform* under = parent.Get();
    if (!under) return nullptr;
    engine::GameObject* o = engine::CreateUIObject(name, &under->transform());
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // With a size of one unit, the local scale is the width in map units, which IconContains
    // relies on.
    rect->SetSizeDelta({1, 1});
    auto* img = o->AddComponent<engine::Image>();
    img->SetSprite(sprite);
    img->SetRaycastTarget(false);  // map taps are found by position
    image = img;
    return o;
}

void MarkForMiniMap::DrawIcon() {
    if (drawedIcon) return;
    engine::GameObject* icon = Draw("MapIcon", IconImage, drawedIconSprite);
    if (!icon) return;
    drawedIcon = icon;
    icon->transform().SetLocalPosition({transform().Position().x, transform().Position().z, 0});
    icon->transform().SetLocalScale({IconScale, IconScale, 1});
    if (Clickable()) icon->AddComponent<MarkButton>()->Init(*this);
    // Until this point a mark that had no icon could still have been hidden through the shown
    // flag.
    drawing = shown;  // a mark hidden before the map existed stays hidden
    ApplyAlpha();
}

void MarkForMiniMap::ShowIcon() {
    shown = true;
    drawing = true;
    ApplyAlpha();
}

void MarkForMiniMap::HideIcon() {
    shown = false;
    drawing = false;
    ApplyAlpha();
}

void MarkForMiniMap::ApplyAlpha() {
    engine::Color c = Color;
    // The alpha of the configured colour is replaced: a mark is either fully opaque or invisible.
    c.a = shown ? 1.0f : 0.0f;
    if (engine::Image* icon = drawedIconSprite.Get()) icon->SetColor(c);
    if (engine::Image* arrow = drawedArrowSprite.Get()) arrow->SetColor(c);
}

void MarkForMiniMap::RotateIcon(const Vector3& euler) {
    if (!drawedIcon) Init();
    // A heading grows clockwise seen from above, while a positive z rotation turns
    // counter-clockwise, hence the minus: heading 90 becomes -90 and points right.
    if (engine::GameObject* icon = drawedIcon.Get()) icon->transform().SetLocalEulerAngles({0, 0, -euler.y});
}

void MarkForMiniMap::DrawArrow(const Vector3& position, bool draw) {
    // A hidden mark is already transparent, so its icon and arrow keep their active state until it
    // is shown again.
    if (!drawing) return;
    // The arrow is made on first need, so marks that stay in range never create one.
    if (!drawedArrow && draw && !ArrowImage.empty()) {
        drawedArrow = Draw("ArrowIcon", ArrowImage, drawedArrowSprite);
        if (engine::GameObject* arrow = drawedArrow.Get()) arrow->transform().SetLocalScale({ArrowScale, ArrowScale, 1});
        ApplyAlpha();
    }
    if (engine::GameObject* arrow = drawedArrow.Get()) {
        if (draw) {
            arrow->transform().SetLocalPosition({position.x, position.z, 0});
            if (RotateArrow) {
                const Vector2 to = Flat(transform().Position()) - Flat(position);
                // The sprite points north (+z, up the map); a turn of the heading is clockwise.
                arrow->transform().SetLocalEulerAngles({0, 0, -std::atan2(to.x, to.y) * kRadToDeg});
            }
        }
        if (arrow->ActiveSelf() != draw) arrow->SetActive(draw);
    }
    // The icon gets the opposite state of the arrow, so the two are not active together.
    if (engine::GameObject* icon = drawedIcon.Get())
        if (icon->ActiveSelf() == draw) icon->SetActive(!draw);
}

void MarkForMiniMap::CheckVisibility() {
    MiniMap* map = miniMap.Get();
    engine::Transform* target = map ? map->Target.Get() : nullptr;
    // Without a target or an arrow sprite there is nothing to swap, and the icon stays as it is.
    if (!target || ArrowImage.empty()) return;
    const Vector2 t = Flat(target->Position());
    const Vector2 m = Flat(transform().Position());
    const float distance = (m - t).Magnitude();
    // With a range of 47 and a NotFullMapVisibleRange of 200, an object 30 away shows its icon,
    // one 100 away the arrow and one 250 away the icon again. FullMapArrow lifts the upper limit.
    const bool wanted = distance > visibleRange && !map->IsFullScreen && (FullMapArrow || distance < NotFullMapVisibleRange);
    if (!wanted) {
        DrawArrow(Vector3::Zero(), false);
        return;
    }
    // Moves from the target towards the object by exactly visibleRange: target (0, 0), object
    // (100, 0) and range 50 give (50, 0).
    const Vector2 at = t + (m - t) * (visibleRange / distance);
    DrawArrow(Vector3(at.x, 0, at.y), true);
}

// The hit area is a square at the icon's current scale: scale 20 at (100, 50) covers x 90 to 110
// and z 40 to 60. World z is compared with local y, and an icon replaced by its arrow is not hit.
bool MarkForMiniMap::IconContains(const Vector3& world) const {
    const engine::GameObject* icon = drawedIcon.Get();
    if (!icon || !drawing || !icon->ActiveInHierarchy()) return false;
    const Vector3 local = icon->transform().LocalPosition();
    const float half = icon->transform().LocalScale().x * 0.5f;
    return std::abs(world.x - local.x) <= half && std::abs(world.z - local.y) <= half;
}

// Enabling the component shows the mark again even after an earlier HideIcon.
void MarkForMiniMap::OnEnable() { ShowIcon(); }

void MarkForMiniMap::OnDestroy() {
    // Icon and arrow are children of the map and not of this object, so they would outlive it if
    // not destroyed here.
    if (engine::GameObject* icon = drawedIcon.Get()) engine::Destroy(icon);
    if (engine::GameObject* arrow = drawedArrow.Get()) engine::Destroy(arrow);
}

void MarkForMiniMap::LateUpdate() {
    if (!Init()) return;
    MiniMap* map = miniMap.Get();
    engine::GameObject* icon = drawedIcon.Get();
    if (drawing) icon->transform().SetLocalPosition({transform().Position().x, transform().Position().z, 0});
    float scale = IconScale;
    // Icons grow as the full-screen map covers more ground: scale 20, size 300 and reduction 10
    // give 50. A reduction of 0 turns this off and avoids the division.
    if (map && map->IsFullScreen && ScaleCounterReduction != 0) scale += map->OrthographicSize() / static_cast<float>(ScaleCounterReduction);
    icon->transform().SetLocalScale({scale, scale, 1});
    CheckVisibility();
}

}  // namespace Game::MiniMap2
