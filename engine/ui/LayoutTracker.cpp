/*
 * Works out which parts of the UI need a new layout and runs it for those alone. Marks made during
 * a frame, and changes found by comparing signatures of watched objects, are turned into layout
 * roots, which Rebuild hands to the rebuilder without repeats. When the hierarchy, the components
 * or the number of canvases changed, it lists everything again and lays out every enabled root
 * canvas instead. The laying_ flag covers the whole run, so placements made by the layout do not
 * count as new marks.
 */
#include "engine/ui/LayoutTracker.h"

#include <algorithm>

#include "engine/core/CastCache.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// More marks than this in one frame cost more to sort out than laying out everything.
constexpr size_t kMaxMarks = 4096;

bool IsLayoutComponent(Component* c) {
    return CachedCast<ILayoutController>(c) || CachedCast<ILayoutElement>(c) || CachedCast<Canvas>(c);
}

// A switched-off or dying controller does not count, so the climb in LayoutRoot ends below it.
bool HasController(const GameObject& go) {
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.ComponentAt(i);
        if (CachedCast<ILayoutController>(c) && c->IsEnabled() && !c->IsDestroying()) return true;
    }
    return false;
}

// Climbs while the parent has a working controller, because a child's new size can move its
// siblings and resize the parent in turn. The first parent without one ends the climb.
RectTransform* LayoutRoot(RectTransform& rect) {
    Transform* t = &rect.transform();
    while (Transform* parent = t->Parent()) {
        if (!HasController(parent->gameObject())) break;
        t = parent;
    }
    RectTransform* root = RectTransform::Of(t->gameObject());
    return root ? root : &rect;
}

// Laid out only under an enabled root canvas, as the full pass does.
bool UnderLiveCanvas(const RectTransform& rect) {
    Canvas* canvas = rect.gameObject().GetComponentInParent<Canvas>(true);
    Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    return root && root->IsActiveAndEnabled();
}

// Order counts, so swapping two siblings gives another signature.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull + (h >> 29); }

}  // namespace

void LayoutTracker::MarkForRebuild(const RectTransform& rect) {
    if (EventSystem* events = EventSystem::Find()) events->Layout().Mark(rect);
}

void LayoutTracker::MarkForRebuild(const GameObject& go) {
    if (const RectTransform* rect = RectTransform::Of(go)) MarkForRebuild(*rect);
}

void LayoutTracker::HierarchyChanged() {
    if (EventSystem* events = EventSystem::Find()) events->Layout().hierarchyChanged_ = true;
}

void LayoutTracker::Mark(const RectTransform& rect) {
    if (laying_) return;  // the layout's own placements
    // Only the last mark is compared, which is cheap and catches runs of one object; other repeats
    // fall away when the roots are gathered.
    if (!marked_.empty() && marked_.back().Get() == &rect) return;
    if (marked_.size() >= kMaxMarks) {
        hierarchyChanged_ = true;
        return;
    }
    marked_.emplace_back(const_cast<RectTransform*>(&rect));
}

namespace {
// The listed pointers may be dangling, so only their addresses are compared.
bool ChildrenDiffer(const GameObject* go, const std::vector<const GameObject*>& listed) {
    if (!go) return false;  // a destroyed object is not read at all
    const Transform& t = go->transform();
    if (static_cast<size_t>(t.ChildCount()) != listed.size()) return true;
    for (int i = 0; i < t.ChildCount(); ++i)
        if (&t.GetChild(i)->gameObject() != listed[i]) return true;
    return false;
}
}  // namespace

// Sums up what can change the layout without a mark: the object's active state, its children's
// identity, order and active state, and which layout components are on. It reads raw component
// pointers, so Rebuild checks the child lists first.
uint64_t LayoutTracker::Signature(const Watched& w) {
    const GameObject* go = w.object.Get();
    if (!go) return 0;
    uint64_t h = go->ActiveInHierarchy() ? 1 : 2;
    const Transform& t = go->transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        const GameObject& child = t.GetChild(i)->gameObject();
        h = Mix(h, reinterpret_cast<uintptr_t>(&child));
        h = Mix(h, child.ActiveInHierarchy() ? 3 : 5);
    }
    for (const Component* c : w.components) h = Mix(h, c->IsEnabled() && !c->IsDestroying() ? 7 : 11);
    return h;
}

void LayoutTracker::Watch(const GameObject& go) {
    bool watched = false;
    for (size_t i = 0; i < go.ComponentCount() && !watched; ++i) {
        Component* c = go.ComponentAt(i);
        watched = CachedCast<ILayoutController>(c) || CachedCast<Canvas>(c);
    }
    const Transform& t = go.transform();
    if (watched) {
        Watched w;
        w.object.Reset(const_cast<GameObject*>(&go));
        auto addComponents = [&](const GameObject& o) {
            for (size_t i = 0; i < o.ComponentCount(); ++i)
                if (IsLayoutComponent(o.ComponentAt(i))) w.components.push_back(o.ComponentAt(i));
        };
        addComponents(go);
        // A child's own layout components shape this object's layout, so switching one on or off
        // must show in this signature.
        for (int i = 0; i < t.ChildCount(); ++i) {
            addComponents(t.GetChild(i)->gameObject());
            w.children.push_back(&t.GetChild(i)->gameObject());
        }
        w.signature = Signature(w);
        watched_.push_back(std::move(w));
    }
    // Goes on below unwatched objects too, since a controller may sit deeper.
    for (int i = 0; i < t.ChildCount(); ++i) Watch(t.GetChild(i)->gameObject());
}

void LayoutTracker::Relist(const std::vector<Ref<Canvas>>& canvases) {
    watched_.clear();
    // Nested canvases are reached from their root by Watch.
    for (const auto& c : canvases)
        if (c && c->IsRootCanvas()) Watch(c->gameObject());
    componentsStamp_ = GameObject::ComponentsStamp();
    canvasCount_ = canvases.size();
    hierarchyChanged_ = false;
}

void LayoutTracker::Rebuild(const std::vector<Ref<Canvas>>& canvases) {
    if (laying_) return;
    laying_ = true;
    lastRoots_ = 0;
    const bool full = hierarchyChanged_ || componentsStamp_ != GameObject::ComponentsStamp() || canvasCount_ != canvases.size();
    if (full) {
        Relist(canvases);
        // The full pass covers the marked rectangles, so old marks would only repeat the work.
        marked_.clear();
        for (const auto& c : canvases)
            if (c && c->IsRootCanvas() && c->IsActiveAndEnabled()) {
                LayoutRebuilder::ForceRebuildLayoutImmediate(c->GetRectTransform());
                ++lastRoots_;
            }
        laying_ = false;
        return;
    }
    // A child destroyed since the list was made took its components with it (destroying an
    // object does not advance the components stamp): list again before reading any of them.
    for (const Watched& w : watched_)
        if (ChildrenDiffer(w.object.Get(), w.children)) {
            hierarchyChanged_ = true;
            // The flag must drop first or the nested call would return at once; that call takes
            // the full branch, so it does not nest again.
            laying_ = false;
            Rebuild(canvases);
            return;
        }
    for (Watched& w : watched_) {
        const uint64_t s = Signature(w);
        if (s == w.signature) continue;
        w.signature = s;
        // Added directly because Mark ignores calls while laying_ is set.
        if (GameObject* go = w.object.Get())
            if (RectTransform* rect = RectTransform::Of(*go)) marked_.emplace_back(rect);
    }
    std::vector<RectTransform*> roots;
    for (const auto& m : marked_)
        if (RectTransform* rect = m.Get()) {
            // Several marks can share one root, which is then laid out once.
            RectTransform* root = LayoutRoot(*rect);
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
    marked_.clear();
    for (RectTransform* root : roots) {
        // A root inside another one is laid out with it.
        const bool inner = std::any_of(roots.begin(), roots.end(), [&](RectTransform* other) {
            return other != root && root->transform().IsChildOf(other->transform());
        });
        if (inner || !UnderLiveCanvas(*root)) continue;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
        ++lastRoots_;
    }
    laying_ = false;
}

}  // namespace engine
