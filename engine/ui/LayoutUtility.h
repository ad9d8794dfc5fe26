#pragma once

namespace engine {

class GameObject;
class RectTransform;

// The sizes an element asks for, from the ILayoutElement components of its object.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    // At least the minimum size.
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }
    // True when an enabled LayoutElement on the object takes it out of layouts.
    static bool IgnoresLayout(const GameObject& go);
};

// Applies the layout controllers (groups, fitters) of a tree, top down, horizontal pass first.
// The event system runs it over every root canvas each frame (before the pointer dispatch and
// after the late updates); call it to see the result at once.
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace engine
