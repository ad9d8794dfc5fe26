#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class RectTransform;

// Which parts of the UI need laying out again, so that a frame lays out only what changed.
//
// Changes of value mark the element they happen on: a rectangle's size, anchors, pivot or place,
// a text or sprite that reports another size, a layout component woken, enabled or destroyed, a
// re-parented element. Changes of structure are found by looking: the objects that carry layout
// controllers are listed once (with their own and their children's layout components), and each
// frame the active and enabled flags and the children of these objects are compared with the last
// frame's. The list is made again, with every canvas laid out in full, when any object's
// components or the UI hierarchy changed. A mark lays out the element's layout root: the element,
// or the highest ancestor reached through parents that carry controllers (their sizes follow
// their children's).
//
// Layout settings set as fields (a group's spacing, a layout element's sizes) are seen when set
// in the frame the component was added; later changes call MarkForRebuild.
class LayoutTracker {
public:
    static void MarkForRebuild(const RectTransform& rect);
    static void MarkForRebuild(const GameObject& go);
    static void HierarchyChanged();

    // Lays out the marked parts of the canvases (all of them after a change of structure).
    void Rebuild(const std::vector<Ref<Canvas>>& canvases);
    // The number of layout roots laid out by the last Rebuild (0 when nothing changed).
    int LastRebuiltRoots() const { return lastRoots_; }

private:
    struct Watched {
        Ref<GameObject> object;
        std::vector<const GameObject*> children;
        std::vector<const Component*> components;  // layout components of the object and its children
        uint64_t signature = 0;
    };
    void Mark(const RectTransform& rect);
    void Relist(const std::vector<Ref<Canvas>>& canvases);
    void Watch(const GameObject& go);
    static uint64_t Signature(const Watched& w);

    std::vector<Ref<RectTransform>> marked_;
    std::vector<Watched> watched_;
    uint64_t componentsStamp_ = ~uint64_t{0};
    size_t canvasCount_ = 0;
    bool hierarchyChanged_ = true;
    bool laying_ = false;
    int lastRoots_ = 0;
};

}  // namespace engine
