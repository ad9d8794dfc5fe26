/*
 * Computes the sizes a row or column asks for and places its children, one axis at a time. Along
 * the stacking axis the children share the room through the totals; across it each child is fitted
 * by itself. Measuring and placing read the same child list and sizes, so both must treat spacing
 * and padding alike.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/math/Mathf.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Awake() { RectTransform::Require(gameObject()); }

RectTransform& LayoutGroup::OwnRect() const { return RectTransform::Require(gameObject()); }

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    const Transform& t = transform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.ActiveInHierarchy() || LayoutUtility::IgnoresLayout(child)) continue;
        if (RectTransform* rt = child.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Needs the anchors numbered row by row, three to a row: value 5 gives x = 2 * 0.5 = 1 and y =
    // 1 * 0.5 = 0.5.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    float required = requiredWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    float available = OwnRect().GetRect().Size()[axis];
    // Negative when the content is too big, which moves a centred start back past the padding.
    // Width 100, padding 10 + 10 and content 60 centred start at 10 + 20 * 0.5 = 20.
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
    SetChildAlongAxis(child, axis, position, child.SizeDelta()[axis]);
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child,
                                                                                   int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Sizes s;
    if (control) {
        s.min = LayoutUtility::GetMinSize(child, axis);
        s.preferred = LayoutUtility::GetPreferredSize(child, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // An uncontrolled child cannot shrink, so its minimum and preferred sizes are both its
        // size delta.
        s.min = child.SizeDelta()[axis];
        s.preferred = s.min;
        s.flexible = 0;
    }
    if (expand) s.flexible = Mathf::Max(s.flexible, 1.0f);
    return s;
}

HorizontalOrVerticalLayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Totals(int axis) const {
    float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    // True when the axis is not the stacking one: height in a row, width in a column.
    bool across = vertical_ != (axis == 1);
    Sizes total{pad, pad, 0};
    auto children = RectChildren();
    for (RectTransform* child : children) {
        Sizes s = ChildSizes(*child, axis);
        if (across) {
            total.min = Mathf::Max(s.min + pad, total.min);
            total.preferred = Mathf::Max(s.preferred + pad, total.preferred);
            total.flexible = Mathf::Max(s.flexible, total.flexible);
        } else {
            total.min += s.min + spacing;
            total.preferred += s.preferred + spacing;
            total.flexible += s.flexible;
        }
    }
    // Each child added one spacing, but n children have only n - 1 gaps.
    if (!across && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = Mathf::Max(total.min, total.preferred);
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    float size = OwnRect().GetRect().Size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = AlignmentOnAxis(axis);
    bool across = vertical_ != (axis == 1);
    auto children = RectChildren();
    if (across) {
        float inner = size - (axis == 0 ? padding.Horizontal() : padding.Vertical());
        for (RectTransform* child : children) {
            Sizes s = ChildSizes(*child, axis);
            // A flexible child fills the inner room, others stop at their preferred size: inner
            // 80, minimum 20 and preferred 50 give 50, or 80 when flexible.
            float required = Mathf::Clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = StartOffset(axis, required);
            if (control) SetChildAlongAxis(*child, axis, start, required);
            else SetChildAlongAxis(*child, axis, start + (required - child->SizeDelta()[axis]) * alignment);
        }
        return;
    }
    Sizes total = Totals(axis);
    float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleShare = 0;
    float surplus = size - total.preferred;
    if (surplus > 0) {
        // Without flexible children the block is aligned as a whole; StartOffset adds the padding
        // itself, so it is taken off first. Otherwise a surplus of 60 over flexible 1 and 2 hands
        // out 20 and 40.
        if (total.flexible == 0) pos = StartOffset(axis, total.preferred - pad);
        else flexibleShare = surplus / total.flexible;
    }
    float minToPreferred = 0;
    // Short of room, children shrink from preferred toward minimum by one common fraction: totals
    // 100 and 200 in a size of 150 give 0.5. Equal totals would divide by zero.
    if (total.min != total.preferred) minToPreferred = Mathf::Clamp01((size - total.min) / (total.preferred - total.min));
    for (RectTransform* child : children) {
        Sizes s = ChildSizes(*child, axis);
        float childSize = Mathf::Lerp(s.min, s.preferred, minToPreferred) + s.flexible * flexibleShare;
        // Without control the child keeps its size and is aligned within its slot, which still
        // advances pos in full.
        if (control) SetChildAlongAxis(*child, axis, pos, childSize);
        else SetChildAlongAxis(*child, axis, pos + (childSize - child->SizeDelta()[axis]) * alignment);
        pos += childSize + spacing;
    }
}

}  // namespace engine
