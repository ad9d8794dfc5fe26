/*
 * Registers named read-outs of the quest dialog, the HUD badges, the follow-us strip and the last
 * opened link. Every callback looks its source up again when it is read and keeps no pointer, so
 * registration may come before the HUD or the dialog manager exists. Something absent is reported
 * as "none", "hidden" or -1 and is not an error.
 */
#include "content/QuestExtrasProbes.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/play/UiElements.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "missions/DialogManager.h"

namespace content {
namespace {
using engine::play::Value;

// Asks IsInitialized before touching Instance, and gives null both without a manager and while no
// dialog is showing, so the dialog probes share one test.
DialogManager* Shown() {
    DialogManager* m = DialogManager::IsInitialized() ? &DialogManager::Instance() : nullptr;
    return m && m->Showing() ? m : nullptr;
}
// A cleared reference reads as an empty string, which stays distinct from the "none" that means no
// dialog.
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->GetText() : std::string(); }

// A badge's count while it is shown (faded in at least half), else "hidden".
Value Badge(const char* name) {
    const std::string path = std::string("HUD/Badges/") + name;
    engine::GameObject* slot = engine::play::FindElement(path);
    engine::GameObject* count = engine::play::FindElement(path + "/Holder/Dot/Count");
    auto* group = slot ? slot->GetComponent<engine::CanvasGroup>() : nullptr;
    auto* text = count ? count->GetComponent<engine::Text>() : nullptr;
    // An alpha of exactly 0.5 counts as shown. The alpha tested is the slot's own; fading on its
    // parents is not taken into account.
    if (!slot || !slot->ActiveInHierarchy() || !group || group->Alpha() < 0.5f || !text) return Value(std::string("hidden"));
    return Value(text->GetText());
}
}  // namespace

void AddQuestExtrasProbes(engine::play::ProbeRegistry& r) {
    r.Add("dialog", "the name of the dialog on screen (\"none\")", [] {
        DialogManager* m = Shown();
        return Value(m ? m->currentDialog.DialogName : std::string("none"));
    });
    r.Add("dialog.actor", "who speaks the dialog's line (\"none\" without a dialog)", [] {
        DialogManager* m = Shown();
        return Value(m ? TextOf(m->ActorText) : std::string("none"));
    });
    r.Add("dialog.text", "the part of the line typed so far (\"none\" without a dialog)", [] {
        DialogManager* m = Shown();
        return Value(m ? TextOf(m->DialogText) : std::string("none"));
    });
    r.Add("dialog.step", "2 x the line's index, + 1 once it is typed in full; -1 without a dialog", [] {
        DialogManager* m = Shown();
        // For the line with index 2 this gives 4 while it is being typed and 5 once it is
        // complete. The first line starts at 0, so -1 cannot be mistaken for a step.
        return Value(m ? 2.0 * m->indexLeprica + (m->replicaFinished ? 1 : 0) : -1.0);
    });
    r.Add("badge.quests", "the HUD's active-quest badge: its count, or \"hidden\"", [] { return Badge("Quests"); });
    r.Add("badge.achievements", "the HUD's unfinished-achievement badge: its count, or \"hidden\"", [] { return Badge("Achievements"); });
    r.Add("badge.upgrades", "the HUD's upgrade-point badge: its count, or \"hidden\"", [] { return Badge("Upgrades"); });
    r.Add("followus.text", "the follow-us strip's bonus line (\"none\" while not shown)", [] {
        engine::GameObject* line = engine::play::FindElement("HUD/PausePanel/FollowUs/BonusText");
        // An inactive line counts as missing, so text left in a hidden strip is not reported.
        auto* text = line && line->ActiveInHierarchy() ? line->GetComponent<engine::Text>() : nullptr;
        return Value(text ? text->GetText() : std::string("none"));
    });
    r.Add("url.opened", "the last link the game opened (\"none\")", [] {
        const std::string& url = engine::Application::LastOpenedURL();
        return Value(url.empty() ? std::string("none") : url);
    });
}

}  // namespace content
