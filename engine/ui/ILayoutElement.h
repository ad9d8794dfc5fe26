#pragma once

namespace engine {

// What a component tells the layout about the size it wants. Negative values mean "no opinion".
// Among the components of one object the highest priority that has an opinion wins; within a
// priority the largest value.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float MinWidth() const { return 0; }
    virtual float PreferredWidth() const { return 0; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return 0; }
    virtual float PreferredHeight() const { return 0; }
    virtual float FlexibleHeight() const { return -1; }
    virtual int LayoutPriority() const { return 0; }
};

// A component that sets rectangles: layout groups place their children, fitters size their own
// object. The rebuild calls every horizontal pass before the vertical one (wrapped text needs
// its width before it knows its height).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Controllers that size their own object run before those that place children.
    virtual bool ControlsSelf() const { return false; }
};

}  // namespace engine
