#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine {

class RectTransform;
struct RaycastResult;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// The root of a UI tree. A root screen-space canvas lays itself over the whole screen: its
// rectangle is the screen size divided by the scale factor, its scale is the scale factor, so
// world positions below it are screen pixels. The scaling that other engines keep in a separate
// scaler component lives here (reference resolution, match mode).
//
// Headless, a camera-space canvas is laid out and hit like an overlay one; world-space canvases
// are not driven and not hit by screen-point ray casts. Nested canvases are part of their root's
// tree; with OverrideSorting their subtree is sorted by their own sorting order.
class Canvas : public Behaviour {
public:
    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }

    CanvasScaleMode ScaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode mode);
    // Used by ScaleWithScreenSize; both sides must be above 0.
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const Vector2& resolution);
    ScreenMatchMode MatchMode() const { return matchMode_; }
    void SetMatchMode(ScreenMatchMode mode);
    // 0 matches the width, 1 the height (clamped into 0..1).
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float value);
    // The factor of ConstantPixelSize; must be above 0.
    void SetScaleFactor(float factor);
    // The factor in effect (a nested canvas reports its root's).
    float ScaleFactor() const;

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The sorting order the canvas's elements are sorted by: its own when root or overriding,
    // otherwise the one of the canvas above.
    int EffectiveSortingOrder() const;

    // Lays a root screen-space canvas over the current screen (cheap when nothing changed). The
    // event system calls it each frame; tests may call it after changing the screen.
    void Refresh();
    // The raycast-target graphics under a screen point in this root canvas's tree, appended in
    // draw order with their depth (later = on top). `depth` carries on across canvases.
    void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& results, int& depth);

    RectTransform& GetRectTransform();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    float ComputeScaleFactor() const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ConstantPixelSize;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0;
    float scaleFactor_ = 1;

    // What the last Refresh laid out, so a refresh with nothing changed does no work.
    bool laidOut_ = false;
    int laidWidth_ = 0, laidHeight_ = 0;
    float laidScale_ = 0;
};

}  // namespace engine
