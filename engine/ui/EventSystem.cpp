/*
 * Turns the touches and mouse state of a frame into pointer events on UI objects. Process
 * refreshes the canvases and layouts, then Dispatch sends touches, or the mouse when there are
 * none, through PressRelease, EnterExit and Drag. Between frames the state lives in pointers_, one
 * entry per finger or mouse button. Handlers can destroy objects or change these tables, so
 * objects are held by Ref, lists are copied before they are walked and entries are looked up again
 * after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float kMultiClickTime = 0.3f;  // seconds between presses that count as one multi-click

// Lists the objects from `from` upward, innermost first and without stopAt. A null `from` gives an
// empty path; a null stopAt runs to the top of the hierarchy.
std::vector<Ref<GameObject>> PathUp(GameObject* from, const GameObject* stopAt) {
    std::vector<Ref<GameObject>> path;
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->Parent()) {
        if (&t->gameObject() == stopAt) break;
        path.emplace_back(&t->gameObject());
    }
    return path;
}

// The nearest object that is `a` or above it and also `b` or above it.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = &a->transform(); t; t = t->Parent())
        if (b->transform().IsChildOf(*t)) return &t->gameObject();
    return nullptr;
}

}  // namespace

EventSystem::EventSystem() {
    listenerId_ = InputSystem::Current().AddFrameListener([this] { Process(); });
}

// The listener is not removed: modules only go with their World, when no frame runs any more
// (and the input module may already be gone).
EventSystem::~EventSystem() = default;

EventSystem& EventSystem::Current() { return World::Current().Module<EventSystem>(); }

EventSystem* EventSystem::Find() { return World::Exists() ? World::Current().FindModule<EventSystem>() : nullptr; }

void EventSystem::OnPhase(FramePhase phase) {
    if (phase == FramePhase::AfterLateUpdate) {
        // Repeats the layout pass of Process to pick up what changed up to and including
        // LateUpdate.
        RefreshCanvases();
        RebuildLayouts();
    }
}

void EventSystem::SetEnabled(bool value) {
    if (enabled_ && !value) {
        // A handler switched the system off in mid-dispatch. ReleaseAll clears pointers_, to which
        // Dispatch still holds references, so it waits until Process has finished.
        if (processing_) releasePending_ = true;
        else ReleaseAll();
    }
    // Switching back on before the dispatch ends cancels the release, and the pointers carry on.
    if (value) releasePending_ = false;
    enabled_ = value;
}

// The threshold is squared later, so a negative one would otherwise act like its positive
// counterpart.
void EventSystem::SetPixelDragThreshold(int pixels) { dragThreshold_ = std::max(0, pixels); }

void EventSystem::AddCanvas(Canvas& canvas) {
    // A canvas listed twice would report its graphics twice.
    for (auto& c : canvases_)
        if (c.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

void EventSystem::RefreshCanvases() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    // A copy, because a refresh may add or remove canvases; the Ref check below skips those
    // destroyed meanwhile.
    auto canvases = canvases_;
    for (auto& c : canvases)
        if (c) c->Refresh();
}

void EventSystem::RebuildLayouts() {
    auto canvases = canvases_;
    layout_.Rebuild(canvases);
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPoint) {
    std::vector<RaycastResult> results;
    // One counter runs through all canvases, so at equal sorting order the canvas registered later
    // lies on top.
    int depth = 0;
    auto canvases = canvases_;
    for (auto& c : canvases)
        if (c) c->Raycast(screenPoint, results, depth);
    // Topmost first: order 1 with depth 2 comes before order 0 with depth 5, since depth only
    // decides between equal orders.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return results;
}

GameObject* EventSystem::RaycastTop(const Vector2& screenPoint) {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::Pointer(int id, bool& created) {
    auto [it, inserted] = pointers_.try_emplace(id);
    // Tells the caller that there is no earlier position to measure a delta from.
    created = inserted;
    if (inserted) it->second.pointerId = id;
    return it->second;
}

void EventSystem::Process() {
    // Runs even when events are disabled, and before any hit test, so that points are tested
    // against current rectangles.
    RefreshCanvases();
    RebuildLayouts();
    if (!enabled_) return;
    processing_ = true;
    Dispatch();
    processing_ = false;
    if (releasePending_) {
        releasePending_ = false;
        ReleaseAll();
    }
}

void EventSystem::Dispatch() {
    auto touches = Input::Touches();
    // A pointer whose finger is gone without ending (the list was cleared) is released here.
    std::vector<int> vanished;
    for (auto& [id, data] : pointers_) {
        // Negative ids do not belong to fingers, so they are not looked for among the touches.
        if (id < 0) continue;
        bool present = std::any_of(touches.begin(), touches.end(), [id = id](const Touch& t) { return t.fingerId == id; });
        if (!present) vanished.push_back(id);
    }
    // Erased in a second loop, because erasing inside the first would invalidate its iterator.
    for (int id : vanished) {
        PointerEventData& data = pointers_[id];
        // Released over nothing: the pressed object gets its up event and a running drag ends, but
        // no click results.
        PressRelease(data, nullptr, false, true, true);
        pointers_.erase(id);
    }
    if (!touches.empty()) {
        for (const Touch& t : touches) ProcessTouch(t);
    } else if (Input::MousePresent()) {
        ProcessMouse();
    }
}

void EventSystem::ProcessTouch(const Touch& touch) {
    bool created = false;
    PointerEventData& data = Pointer(touch.fingerId, created);
    // A finger first seen in mid-gesture also counts as a press. If it has already ended, press
    // and release are both handled in the one call below.
    bool pressed = created || touch.phase == TouchPhase::Began;
    bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    data.delta = pressed ? Vector2::Zero() : touch.position - data.position;
    data.position = touch.position;
    data.button = PointerButton::Left;
    data.scrollDelta = Vector2::Zero();
    data.used = false;
    data.pointerCurrentRaycast = RaycastResult{};
    // A cancelled touch keeps an empty hit, so its release cannot click or drop on anything.
    if (touch.phase != TouchPhase::Canceled) {
        auto hits = RaycastAll(touch.position);
        if (!hits.empty()) data.pointerCurrentRaycast = hits.front();
    }
    Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;
    int id = touch.fingerId;
    PressRelease(data, over.Get(), pressed, released, true);
    // Handlers may have touched the pointer table; look the pointer up again.
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // PressRelease has already sent the exit events, so the entry can go without a further
    // EnterExit.
    if (released) {
        pointers_.erase(it);
        return;
    }
    EnterExit(it->second, over.Get());
    Drag(it->second);
}

void EventSystem::ProcessMouse() {
    static constexpr int kIds[] = {PointerEventData::kMouseLeftId, PointerEventData::kMouseRightId,
                                   PointerEventData::kMouseMiddleId};
    static constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
    Vector2 position = Input::MousePosition();
    // While the cursor is locked nothing counts as under the pointer, and Drag is skipped below.
    bool locked = Cursor::IsLocked();
    RaycastResult hit;
    if (!locked) {
        auto hits = RaycastAll(position);
        if (!hits.empty()) hit = hits.front();
    }
    Ref<GameObject> over = hit.gameObject;
    // The buttons share one position and one hit but keep separate press and drag state. Hover and
    // scrolling are handled with the left button alone, so that they are not sent three times.
    for (int b = 0; b < 3; ++b) {
        bool created = false;
        PointerEventData& data = Pointer(kIds[b], created);
        data.delta = created ? Vector2::Zero() : position - data.position;
        data.position = position;
        data.button = kButtons[b];
        data.scrollDelta = b == 0 ? Input::MouseScrollDelta() : Vector2::Zero();
        data.used = false;
        data.pointerCurrentRaycast = hit;
        PressRelease(data, over.Get(), Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b), false);
        PointerEventData& again = pointers_[kIds[b]];
        if (b == 0) {
            EnterExit(again, over.Get());
            if (again.IsScrolling()) ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over.Get(), again);
        }
        if (!locked) Drag(pointers_[kIds[b]]);
    }
}

void EventSystem::PressRelease(PointerEventData& data, GameObject* overRaw, bool pressed, bool released, bool isTouch) {
    Ref<GameObject> over(overRaw);
    // The press comes before the release, so a tap that starts and ends in one frame still gets
    // down, up and click in that order.
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2::Zero();
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Cleared before the down handlers run, so that a selection made by one of them stays.
        selected_.Reset();
        // A new finger has not hovered over anything yet, so enter is sent ahead of down. The
        // mouse gets its enter events from ProcessMouse.
        if (isTouch) EnterExit(data, over.Get());
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over.Get(), data);
        // With no down handler on the way up, the press belongs to the nearest click handler, so
        // an object that only answers clicks can still be clicked.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.Get());
        float now = Time::UnscaledTime();
        // Each press is timed against the one before it: presses on one object at 1.0, 1.2 and 1.6
        // seconds count 1, 2 and 1, as the last gap of 0.4 is too long.
        if (newPressed && newPressed == data.lastPress.Get() && now - data.clickTime < kMultiClickTime) ++data.clickCount;
        else data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress.Reset(newPressed);
        data.lastPress.Reset(newPressed);
        data.rawPointerPress = over;
        // The drag target is fixed at the press; later movement over other objects does not change
        // it.
        data.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(over.Get()));
        if (data.pointerDrag) ExecuteEvents::Execute<IInitializePotentialDragHandler>(data.pointerDrag.Get(), data);
    }
    if (released) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data);
        // Looked up from what is under the pointer now. A press on a button's label and a release
        // on its icon both lead to the button, so it is clicked.
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.Get());
        if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.Get(), data);
        else if (data.pointerDrag && data.dragging)
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(over.Get(), data);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
        // dragging is cleared only afterwards, so the drop and end-drag handlers both still see it
        // set.
        if (data.pointerDrag && data.dragging) ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data);
        data.dragging = false;
        data.pointerDrag.Reset();
        // A lifted finger hovers over nothing, whereas a mouse stays and enters whatever it was
        // released over.
        if (isTouch) {
            EnterExit(data, nullptr);
        } else if (over.Get() != data.pointerEnter.Get()) {
            EnterExit(data, nullptr);
            EnterExit(data, over.Get());
        }
    }
}

void EventSystem::Drag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    if (!data.dragging) {
        float threshold = static_cast<float>(dragThreshold_);
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag. A handler can clear useDragThreshold to start on the first
        // movement.
        bool far = (data.pressPosition - data.position).SqrMagnitude() >= threshold * threshold;
        if (!data.useDragThreshold || far) {
            ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(), data);
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // The drag belongs to another object than the press, such as a list behind a button. The
    // pressed object gets its up event now and loses the click.
    if (data.pointerPress.Get() != data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data);
}

void EventSystem::EnterExit(PointerEventData& data, GameObject* newEnterRaw) {
    Ref<GameObject> newEnter(newEnterRaw);
    // With one side empty there is no shared ancestor to keep, so everything hovered is left. The
    // list is cleared before the calls, so handlers see it empty.
    if (!newEnter || !data.pointerEnter) {
        auto hovered = data.hovered;
        data.hovered.clear();
        for (auto& h : hovered) ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), data);
        if (!newEnter) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (data.pointerEnter && data.pointerEnter.Get() == newEnter.Get()) return;
    // Moving between two children of one panel exits the first and enters the second; the panel is
    // common to both and gets neither event.
    GameObject* common = CommonRoot(data.pointerEnter.Get(), newEnter.Get());
    for (auto& g : PathUp(data.pointerEnter.Get(), common)) {
        // Taken off the list before its exit handler runs; entries of destroyed objects go too.
        std::erase_if(data.hovered, [&](const Ref<GameObject>& h) { return !h || h.Get() == g.Get(); });
        ExecuteEvents::Execute<IPointerExitHandler>(g.Get(), data);
    }
    // Changed between the two loops: exit handlers see the old object here, enter handlers the new
    // one.
    data.pointerEnter = newEnter;
    for (auto& g : PathUp(newEnter.Get(), common)) {
        // An earlier enter handler may have destroyed this object.
        if (!g) continue;
        data.hovered.push_back(g);
        ExecuteEvents::Execute<IPointerEnterHandler>(g.Get(), data);
    }
}

// Ends every pointer as if it were released over nothing, so pressed and dragged objects get their
// closing events without a click. The ids are gathered first and looked up one by one because the
// handlers may change the table.
void EventSystem::ReleaseAll() {
    std::vector<int> ids;
    for (auto& [id, data] : pointers_) ids.push_back(id);
    for (int id : ids) {
        auto it = pointers_.find(id);
        if (it == pointers_.end()) continue;
        PressRelease(it->second, nullptr, false, true, true);
    }
    // Forgets positions and hover too, so each pointer starts afresh when it is next seen.
    pointers_.clear();
}

}  // namespace engine
