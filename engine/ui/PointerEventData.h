#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class PointerButton { Left, Right, Middle };

// One hit of a canvas ray cast.
struct RaycastResult {
    Ref<GameObject> gameObject;  // the object of the graphic that was hit
    int sortingOrder = 0;        // of the canvas that draws it
    int depth = 0;               // draw order (higher is on top)
    Vector2 screenPosition;
    bool IsValid() const { return static_cast<bool>(gameObject); }
};

// What the event system tells a handler about one pointer (a finger, or a mouse button). Pointer
// ids: touches use their finger id (0 or more); the mouse uses kMouseLeftId and the two after it.
// References read null once their object is destroyed.
struct PointerEventData {
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vector2 position;       // screen pixels
    Vector2 delta;          // movement since the previous frame
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;

    Ref<GameObject> pointerEnter;     // the object under the pointer that received enter
    Ref<GameObject> pointerPress;     // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;  // the object hit by the press, handler or not
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    Ref<GameObject> lastPress;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // every object that received enter and not yet exit

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press
    bool used = false;

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
};

}  // namespace engine
