#include "content/CutsceneHud.h"

#include <vector>

#include "city/CutscenePanel.h"
#include "content/QuestHud.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace content {
using engine::GameObject;

namespace {

constexpr const char* kAdBanner = "AdBanner";  // an ad, not the game's own

// A piece drawn on a sorted canvas of its own, or holding one (a pop-up's view), is an overlay
// over the play: a dialog, a panel, an ad.
bool IsOverlay(const GameObject& o) {
    for (const engine::Canvas* canvas : o.GetComponentsInChildren<engine::Canvas>(true))
        if (canvas->OverrideSorting()) return true;
    return false;
}

// Hides through groups of its own that are switched on only while a cutscene plays: the pieces'
// own active states and groups are never touched, so whatever they did meanwhile stands after.
class CutsceneHud : public engine::Behaviour {
public:
    // Collected once the scene is built: every HUD step has added its pieces by then.
    void Start() override {
        GameObject& root = gameObject();
        if (engine::Transform* hud = root.transform().Find("HUD")) {
            std::vector<GameObject*> pieces;
            for (int i = 0; i < hud->ChildCount(); ++i) pieces.push_back(&hud->GetChild(i)->gameObject());
            for (GameObject* piece : pieces)
                if (!IsOverlay(*piece) && piece->Name() != kAdBanner) Cover(*piece);
        }
        for (const char* path : {"WeaponHud", kQuestHud, kQuestLines, "Phone/PhoneButton"})
            if (engine::Transform* t = root.transform().Find(path)) Cover(t->gameObject());
    }

    void LateUpdate() override {
        CutscenePanel* panel = CutscenePanel::Instance();
        const bool open = panel && panel->IsOpen();
        if (open == hidden_) return;
        hidden_ = open;
        for (auto& cover : covers_)
            if (engine::CanvasGroup* group = cover.Get()) group->SetEnabled(open);
    }

private:
    void Cover(GameObject& o) {
        auto* group = o.AddComponent<engine::CanvasGroup>();
        group->SetAlpha(0);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
        group->SetEnabled(false);
        covers_.emplace_back(group);
    }

    std::vector<engine::Ref<engine::CanvasGroup>> covers_;
    bool hidden_ = false;
};

}  // namespace

void HideHudDuringCutscenes(GameObject& uiRoot) { uiRoot.AddComponent<CutsceneHud>(); }

}  // namespace content
