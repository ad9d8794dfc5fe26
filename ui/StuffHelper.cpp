/*
 * Finds the parts of a character's outfit rig by name and builds that rig in the first place.
 * BuildRig and the two getters share SlotName and the two root names, so a change to the naming
 * must reach all of them. Slot numbers choose the kind of part: up to 10 a renderer, from 100 an
 * attachment point.
 */
#include "ui/StuffHelper.h"

#include "engine/core/GameObject.h"
#include "ui/Loadout.h"
#include "ui/StuffManager.h"

std::string StuffHelper::SlotName(SkinSlot slot) {
    auto key = Game::Shop::Loadout::KeyFromSkinSlot(slot);
    // Drops the final two characters of the key, so "HatID" gives "Hat"; a slot without a key
    // gives an empty name.
    return key ? key->substr(0, key->size() - 2) : std::string();
}

void StuffHelper::OnEnable() {
    if (!DressOnEnable) return;
    // Registered first, so that later redraws by the manager reach this rig too; the two calls
    // below dress it even when there is no manager.
    if (StuffManager* manager = StuffManager::Instance()) manager->CurrentHelperRagdoll = engine::Ref<StuffHelper>(this);
    StuffManager::UpdateAllAccesories(this);
    StuffManager::UpdateClothes(this);
}

engine::Transform* StuffHelper::GetPlaceholder(SkinSlot slot) const {
    if (static_cast<int32_t>(slot) < 100) return nullptr;
    engine::Transform* found = transform().Find(std::string(PlaceholdersRoot) + "/" + SlotName(slot));
    if (found) return found;
    // Placeholders may sit under bones: search the rig.
    std::vector<engine::Transform*> open{&transform()};
    const std::string name = SlotName(slot);
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        for (int i = 0; i < t->ChildCount(); ++i) {
            engine::Transform* c = t->GetChild(i);
            // The parent's name is checked as well, since a bone elsewhere in the rig could carry
            // the same name as a slot.
            if (c->gameObject().Name() == name && c->Parent() && c->Parent()->gameObject().Name() == PlaceholdersRoot) return c;
            open.push_back(c);
        }
    }
    return nullptr;
}

engine::SkinnedMeshRenderer* StuffHelper::GetRenderer(SkinSlot slot) const {
    if (static_cast<int32_t>(slot) > 10) return nullptr;
    engine::Transform* t = transform().Find(std::string(RenderersRoot) + "/" + SlotName(slot));
    return t ? t->gameObject().GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
}

void StuffHelper::BuildRig(engine::GameObject& root, std::string (*boneOf)(SkinSlot)) {
    engine::GameObject* renderers = engine::GameObject::Create(RenderersRoot, &root.transform());
    for (auto& [key, slot] : Game::Shop::Loadout::SkinKeys()) {
        int32_t n = static_cast<int32_t>(slot);
        // Numbers from 11 to 99 match neither branch and get no object.
        if (n <= 10) {
            engine::GameObject* r = engine::GameObject::Create(SlotName(slot), &renderers->transform());
            // Nothing is drawn in a slot until a garment or a default one is put there.
            r->AddComponent<engine::SkinnedMeshRenderer>()->SetEnabled(false);
        } else if (n >= 100) {
            std::string bone = boneOf ? boneOf(slot) : std::string();
            engine::Transform* parent = bone.empty() ? &root.transform() : root.transform().Find(bone);
            // A bone path that finds nothing falls back to the root, so the slot still gets its
            // placeholder.
            if (!parent) parent = &root.transform();
            // Slots on the same bone share one holder; a second holder of the same name would hide
            // its children from a lookup by path.
            engine::Transform* holder = parent->Find(PlaceholdersRoot);
            if (!holder) holder = &engine::GameObject::Create(PlaceholdersRoot, parent)->transform();
            engine::GameObject::Create(SlotName(slot), holder);
        }
    }
    root.AddComponent<StuffHelper>();
}
