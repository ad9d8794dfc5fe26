#pragma once
#include <map>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutTracker.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

struct Touch;

// Turns the frame's touches and mouse into pointer events on the UI (one per World, made when
// the first canvas is enabled). It runs at FrameBegin, right after the input roll and before any
// update, so every update of a frame sees the same pressed and dragged state. Per pointer:
// press -> down (bubbling to the nearest down handler; else the nearest click handler takes the
// press), potential drag; moves -> enter/exit along the hierarchy, begin drag past the drag
// threshold, drag (a drag cancels the press of another object: it gets up and no click);
// release -> up, click when released over the object that took the press, else drop, end drag;
// a finger that lifts also exits. The mouse is read only in frames without touches.
//
// The canvases and their layouts are refreshed before the dispatch, and the layouts again after
// the late updates.
class EventSystem : public WorldModule {
public:
    EventSystem();
    ~EventSystem() override;

    static EventSystem& Current();
    static EventSystem* Find();

    void OnPhase(FramePhase phase) override;

    // When off, no pointer events are sent (pointers in progress are released first; when this
    // is called from a handler, once the current dispatch is over).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Pixels a pointer must travel from its press before a drag begins (default 10).
    int PixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int pixels);

    // Every raycast-target graphic under the point, top-most first: higher canvas sorting order
    // first, then later in draw order (later sibling, later canvas) first.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint);
    // The top-most hit, or null.
    GameObject* RaycastTop(const Vector2& screenPoint);

    // True while the pointer is over a UI element (the mouse by default).
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeftId) const;
    // The state of a pointer in progress, or null.
    const PointerEventData* PointerData(int pointerId) const;

    GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* go) { selected_.Reset(go); }

    // The enabled canvases (canvases register themselves).
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    // The FrameBegin dispatch (public for the input layer's listener).
    void Process();

    LayoutTracker& Layout() { return layout_; }

private:
    void Dispatch();
    void RefreshCanvases();
    void RebuildLayouts();
    void ProcessTouch(const Touch& touch);
    void ProcessMouse();
    PointerEventData& Pointer(int id, bool& created);
    void PressRelease(PointerEventData& data, GameObject* over, bool pressed, bool released, bool isTouch);
    void Drag(PointerEventData& data);
    void EnterExit(PointerEventData& data, GameObject* newEnter);
    void ReleaseAll();

    std::map<int, PointerEventData> pointers_;
    std::vector<Ref<Canvas>> canvases_;
    Ref<GameObject> selected_;
    int dragThreshold_ = 10;
    bool enabled_ = true;
    bool processing_ = false;  // inside Process: pointer records must not be dropped
    bool releasePending_ = false;
    int listenerId_ = 0;
    LayoutTracker layout_;
};

}  // namespace engine
