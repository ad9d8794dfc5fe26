/*
 * Declares an interface for each pointer event and a CallHandler overload that maps the interface
 * to its method. Generic code can then call any handler type through one name, with the overload
 * chosen at compile time, so a new event needs both an interface and an overload. Handlers take
 * the event data by non-const reference and can change what the event system reads afterwards.
 */
#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine {

// The pointer events a component answers by implementing the interface. The event system calls
// them on the components of one object that are active and enabled.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
// During the call pointerEnter still names the object being left.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
// Offered to the object under the pointer and then upward; the object that takes it becomes
// pointerPress.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
// Goes to the pressed object, wherever the pointer is by then.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
// Needs press and release to lead to the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Sent on press to the object that would take a drag (before any drag begins).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
// Sent while dragging is still false.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
// Decides which object is the drag target; the other drag events, except the drop, go to that
// object.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
// Comes after any drop, with dragging still true.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// Goes to what lies under the pointer at release, not to the dragged object.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

// How ExecuteEvents calls each kind of handler.
inline void CallHandler(IPointerEnterHandler& h, PointerEventData& d) { h.OnPointerEnter(d); }
// A component with several of these interfaces must be passed as one of them; its own type would
// make the call ambiguous.
inline void CallHandler(IPointerExitHandler& h, PointerEventData& d) { h.OnPointerExit(d); }
inline void CallHandler(IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); }
inline void CallHandler(IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); }
inline void CallHandler(IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); }
inline void CallHandler(IInitializePotentialDragHandler& h, PointerEventData& d) { h.OnInitializePotentialDrag(d); }
inline void CallHandler(IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); }
inline void CallHandler(IDragHandler& h, PointerEventData& d) { h.OnDrag(d); }
inline void CallHandler(IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); }
inline void CallHandler(IDropHandler& h, PointerEventData& d) { h.OnDrop(d); }
inline void CallHandler(IScrollHandler& h, PointerEventData& d) { h.OnScroll(d); }

}  // namespace engine
