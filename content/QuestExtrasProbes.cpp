#include "content/QuestExtrasProbes.h"

#include <string>

#include "engine/core/Application.h"
#include "missions/DialogManager.h"

namespace content {
namespace {
using engine::play::Value;

DialogManager* Shown() {
    DialogManager* m = DialogManager::IsInitialized() ? &DialogManager::Instance() : nullptr;
    return m && m->Showing() ? m : nullptr;
}
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->GetText() : std::string(); }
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
        return Value(m ? 2.0 * m->indexLeprica + (m->replicaFinished ? 1 : 0) : -1.0);
    });
}

}  // namespace content
