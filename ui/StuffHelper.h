#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/MeshRenderer.h"
#include "framework/GameItem.h"

// A character's outfit rig: an attachment point per accessory slot (100-110), a skinned mesh
// renderer per body slot (0-10) and the clothes worn when nothing is equipped. The points and
// renderers are children found by name (the slot's loadout key without "ID") under
// "OutfitPlaceholders" and "OutfitSlots", so a copied rig (a template, a pooled ragdoll) finds its
// own.
class StuffHelper : public engine::Behaviour {
public:
    static constexpr const char* PlaceholdersRoot = "OutfitPlaceholders";
    static constexpr const char* RenderersRoot = "OutfitSlots";

    std::vector<int32_t> DefaultClotheses;  // clothes item IDs
    // A ragdoll's rig: pooled copies come and go, so each one dresses itself from the loadout when
    // it wakes and becomes the manager's ragdoll rig while it is out.
    bool DressOnEnable = false;

    void OnEnable() override;

    engine::Transform* GetPlaceholder(SkinSlot slot) const;
    engine::SkinnedMeshRenderer* GetRenderer(SkinSlot slot) const;

    // The name under the roots of a slot ("Hat", "Body", "UpperLegs").
    static std::string SlotName(SkinSlot slot);
    // Adds the two roots and every renderer under `root`; each placeholder goes under the bone
    // path that `boneOf` gives for its slot (empty: the root).
    static void BuildRig(engine::GameObject& root, std::string (*boneOf)(SkinSlot));
};
