#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

// Alpha, interactability and ray-cast blocking for a whole subtree. Groups multiply down the
// hierarchy until one that ignores its parents; a disabled group counts for nothing.
class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
public:
    float Alpha() const { return alpha_; }
    // Kept within 0..1; a value that is not a number is logged and ignored.
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    bool IsRaycastLocationValid(const Vector2& screenPoint) const override;

    // False when an enabled group at or above `go` is not interactable.
    static bool GroupsAllowInteraction(const GameObject& go);
    // The product of the enabled groups' alphas at and above `go`.
    static float EffectiveAlpha(const GameObject& go);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
