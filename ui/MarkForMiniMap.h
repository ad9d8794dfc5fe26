#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace Game::MiniMap2 {

class MiniMap;

// A handle a copy of its owner does not take over: a mark copied from a template draws its own icon.
template <class T>
struct NotCopied : T {
    using T::operator=;
    NotCopied() = default;
    NotCopied(const NotCopied&) : T() {}
    NotCopied& operator=(const NotCopied&) { return *this; }
};

// A preset of a map mark's look, for marks configured by code.
struct MarkMiniMapConfig {
    std::string icon, arrowIcon;  // sprite names
    bool rotateArrow = true;
    bool fullMapArrow = true;
    float notFullMapVisibleRange = 0;
    engine::Color iconColor{1, 1, 1, 1};
    float iconScale = 20;
    float arrowScale = 90;
    float sortLayer = 0;
    bool highLight = false;
    float highLightScale = 1;
    int scaleCounterReduction = 8;

    const std::string& Icon() const { return icon; }
    const std::string& ArrowIcon() const { return arrowIcon; }
    bool RotateArrow() const { return rotateArrow; }
    bool FullMapArrow() const { return fullMapArrow; }
    float NotFullMapVisibleRange() const { return notFullMapVisibleRange; }
    const engine::Color& IconColor() const { return iconColor; }
    float IconScale() const { return iconScale; }
    float ArrowScale() const { return arrowScale; }
    float SortLayer() const { return sortLayer; }
    bool HighLight() const { return highLight; }
    int ScaleCounterReduction() const { return scaleCounterReduction; }
    float HighLightScale() const { return highLightScale; }
};

// The icon of a world object on the map (a quest, a vehicle, a shop, the waypoint). It lies on
// the map at the object's (x, z) and follows it; beyond the small map's visible circle an arrow
// on the circle points towards it instead. In full screen icons grow with the zoom so they stay
// readable, and no arrows are drawn. Scales are the drawn sides in world metres.
class MarkForMiniMap : public engine::Behaviour {
public:
    std::string IconImage, ArrowImage;  // sprite names; no arrow without ArrowImage
    bool RotateArrow = true;
    bool FullMapArrow = true;
    float NotFullMapVisibleRange = 0;
    engine::Color Color{1, 1, 1, 1};
    float IconScale = 20;
    float ArrowScale = 90;
    float SortLayer = 0;
    bool highLight = false;
    float highLightScale = 1;
    int ScaleCounterReduction = 8;

    void Setup(const MarkMiniMapConfig& config);
    void ShowIcon();
    void HideIcon();
    bool Drawing() const { return drawing; }
    // The icon turns with a heading (the player's mark in full screen).
    void RotateIcon(const engine::Vector3& euler);
    virtual void DrawIcon();
    virtual void MarckOnClick() {}
    void DrawArrow(const engine::Vector3& position, bool draw);
    // Whether a world position (x, z) lies on the drawn icon (map taps).
    bool IconContains(const engine::Vector3& world) const;

    engine::GameObject* Icon() const { return drawedIcon.Get(); }
    engine::GameObject* Arrow() const { return drawedArrow.Get(); }
    float VisibleRange() const { return visibleRange; }

    void OnEnable() override;
    void OnDisable() override { HideIcon(); }
    void OnDestroy() override;
    void LateUpdate() override;

protected:
    // Clickable kinds get a button on their icon.
    virtual bool Clickable() const { return false; }

private:
    NotCopied<engine::Ref<engine::GameObject>> drawedIcon, drawedArrow;
    NotCopied<engine::Ref<engine::Image>> drawedIconSprite, drawedArrowSprite;
    bool drawing = false;
    bool shown = false;  // what ShowIcon / HideIcon asked for, applied once the icon exists
    NotCopied<engine::Ref<MiniMap>> miniMap;
    NotCopied<engine::Ref<engine::RectTransform>> parent;
    float visibleRange = 0;

    bool Init();
    engine::GameObject* Draw(const char* name, const std::string& sprite, engine::Ref<engine::Image>& image);
    void ApplyAlpha();
    void CheckVisibility();
};

// The button on a clickable mark's icon: a map tap on it reaches the mark.
class MarkButton : public engine::Behaviour {
public:
    engine::Ref<MarkForMiniMap> mark;
    void Init(MarkForMiniMap& m) { mark = &m; }
    void OnMarkClick() {
        if (MarkForMiniMap* m = mark.Get()) m->MarckOnClick();
    }
};

}  // namespace Game::MiniMap2

using Game::MiniMap2::MarkButton;
using Game::MiniMap2::MarkForMiniMap;
using Game::MiniMap2::MarkMiniMapConfig;
