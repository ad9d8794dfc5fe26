/*
 * Plays queued conversations on a menu panel while holding the game paused. The StartDialog
 * overloads all end in the one taking a Dialog, which checks it and puts it in dialogsStash; the
 * front entry is the one on screen. StartTyping pauses, switches panels and resets the typing
 * state, then Update calls Step once per frame. Continue only raises flags, which Step acts on.
 * After the last line ExitFromDialog restores the panel, releases the pause and starts the next
 * queued dialog.
 */
#include "missions/DialogManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/persist/ObjectJson.h"
#include "ui/GameplayUtils.h"
#include "ui/MenuPanelManager.h"

void DialogReplica::Describe(engine::RecordBuilder<DialogReplica>& r) {
    r.Name("DialogReplica").Field("Actor", &DialogReplica::Actor).Field("Replica", &DialogReplica::Replica);
}

void Dialog::Describe(engine::RecordBuilder<Dialog>& r) {
    // The quoted names are the keys a dialog document is read by, so renaming one stops existing
    // documents from filling that field.
    r.Name("Dialog").Field("DialogName", &Dialog::DialogName).Field("SaveDialog", &Dialog::SaveDialog).Field("Replics", &Dialog::Replics);
}

// Reports the first fault found, counting replicas from 0. Step relies on this check: it indexes
// the first replica and its first character without testing for empty ones.
std::string Dialog::Problem() const {
    if (Replics.empty()) return "it has no replica";
    for (size_t i = 0; i < Replics.size(); ++i)
        if (Replics[i].Replica.empty()) return "replica " + std::to_string(i) + " has no line";
    return {};
}

bool Dialog::Parse(const std::string& text, Dialog& out, std::string& problem) {
    try {
        engine::SerialValue value = engine::ObjectJson::Read(text, engine::Serial<Dialog>::Desc());
        if (value.IsNull()) {
            problem = "the text is not a dialog";
            return false;
        }
        out = engine::Serial<Dialog>::Unbox(value);
    } catch (const std::exception& e) {
        problem = std::string("the text is not a dialog (") + e.what() + ")";
        return false;
    }
    // `out` is already filled when this check fails, so the caller can still name the refused
    // dialog in the log.
    problem = out.Problem();
    return problem.empty();
}

namespace {
void Refuse(const std::string& name, const std::string& why) {
    engine::Log::Error("Dialog" + (name.empty() ? std::string() : " '" + name + "'") + " refused: " + why);
}

// The length of the UTF-8 character starting at `s[i]`, so a line is never cut inside one.
size_t CharLength(const std::string& s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The leading bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so "é"
    // counts as two bytes. A byte that starts no valid character counts as one, which keeps the
    // typing moving, and the minimum below stops a cut-off character from running past the end.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    return std::min(n, s.size() - i);
}
}  // namespace

DialogManager& DialogManager::Instance() {
    if (DialogManager* manager = SceneInstance::Instance()) return *manager;
    throw engine::NotInitialized("DialogController");
}

void DialogManager::Awake() { RegisterInstance(); }

void DialogManager::OnDestroy() {
    // Without this the game would stay paused after the manager is destroyed in mid-dialog.
    if (showing_) Pause(false);
    UnregisterInstance();
}

bool DialogManager::StartDialog(const std::string& jsonFileText) {
    Dialog dialog;
    std::string problem;
    if (!Dialog::Parse(jsonFileText, dialog, problem)) {
        Refuse(dialog.DialogName, problem);
        return false;
    }
    return StartDialog(dialog);
}

bool DialogManager::StartDialog(int dialogIndexInList) {
    if (dialogIndexInList < 0 || dialogIndexInList >= static_cast<int>(Dialogs.size())) {
        Refuse({}, "there is no dialog " + std::to_string(dialogIndexInList) + " in the list");
        return false;
    }
    return StartDialog(Dialogs[static_cast<size_t>(dialogIndexInList)]);
}

bool DialogManager::StartDialog(const Dialog& dialog) {
    if (std::string problem = dialog.Problem(); !problem.empty()) {
        Refuse(dialog.DialogName, problem);
        return false;
    }
    // Without its panel nobody could tap the dialog through.
    if (!DialogPanel || !MenuManager) {
        Refuse(dialog.DialogName, "there is no dialog panel to show it on");
        return false;
    }
    // An empty stash means nothing is on screen, so the dialog starts at once; otherwise it waits
    // for ExitFromDialog to reach it.
    if (dialogsStash.empty()) {
        dialogsStash.push_back(dialog);
        StartTyping();
        return true;
    }
    // The search includes the dialog on screen, so asking for it again while it is open is dropped
    // too.
    const bool queued = std::any_of(dialogsStash.begin(), dialogsStash.end(), [&](const Dialog& d) { return d.DialogName == dialog.DialogName; });
    if (!queued) dialogsStash.push_back(dialog);
    return true;
}

void DialogManager::StartTyping() {
    Pause(true);
    // Must be read before the dialog panel opens, or the panel to return to would be lost.
    panelBeforeDialog.Reset(MenuManager ? MenuManager->GetCurrentPanel() : nullptr);
    if (MenuManager) MenuManager->OpenPanel(DialogPanel.Get());
    SetText(DialogText, {});
    // A copy, so the conversation being typed does not depend on entries moving when the stash
    // grows.
    currentDialog = dialogsStash.front();
    indexLeprica = 0;
    typed_ = 0;
    replicaStarted_ = false;
    replicaFinished = finishTyping = nextLeprica = false;
    showing_ = true;
    startFrame_ = engine::Time::FrameCount();
    Step();  // the first character shows at once
}

// One step of the typing, once per frame.
void DialogManager::Step() {
    const DialogReplica& replica = currentDialog.Replics[static_cast<size_t>(indexLeprica)];
    if (!replicaFinished) {
        if (!replicaStarted_) {
            SetText(ActorText, replica.Actor);
            replicaStarted_ = true;
            typed_ = 0;
        }
        if (finishTyping) {
            typed_ = replica.Replica.size();
            finishTyping = false;
        } else {
            typed_ += CharLength(replica.Replica, typed_);
        }
        // "Hey" shows as "H" when the dialog opens, then "He" and "Hey" on the next two frames.
        // The third step sets replicaFinished, and the line then stays until nextLeprica is
        // raised.
        SetText(DialogText, replica.Replica.substr(0, typed_));
        replicaFinished = typed_ >= replica.Replica.size();
        if (!replicaFinished) return;
    }
    if (!nextLeprica) return;
    replicaFinished = false;
    replicaStarted_ = false;
    nextLeprica = false;
    SetText(DialogText, {});
    if (indexLeprica + 1 >= static_cast<int>(currentDialog.Replics.size())) {
        // This may start the next queued dialog, which replaces currentDialog and types its first
        // character before returning. The return below is therefore essential: going on would
        // advance indexLeprica and skip that dialog's first line.
        ExitFromDialog();
        return;
    }
    // Typing of the new line begins with the next step, so the text is blank for one frame.
    ++indexLeprica;
}

void DialogManager::Continue() {
    if (!showing_) return;
    // A tap during typing completes the line, and a further tap is needed to move on.
    if (replicaFinished) nextLeprica = true;
    else finishTyping = true;
}

void DialogManager::ExitFromDialog() {
    // The old panel comes back before a queued dialog starts, because StartTyping asks for the
    // current panel again and would otherwise remember the dialog's own.
    if (MenuManager && panelBeforeDialog) MenuManager->OpenPanel(panelBeforeDialog.Get());
    indexLeprica = 0;
    replicaFinished = finishTyping = nextLeprica = false;
    replicaStarted_ = false;
    showing_ = false;
    Pause(false);
    // The entry leaves the stash only now, having blocked requests of the same name while it was
    // shown.
    if (!dialogsStash.empty()) dialogsStash.erase(dialogsStash.begin());
    if (!dialogsStash.empty()) StartTyping();
}

// The manager resumes only a pause it took itself: a dialog opened over another screen's pause
// leaves that pause to its screen.
void DialogManager::Pause(bool pause) {
    if (pause) {
        if (GameplayUtils::OnPause()) return;
        GameplayUtils::PauseGame();
        // Also reached from Update when something else has resumed the game during a dialog: the
        // manager then owns the new pause and ends it on closing, even if the first pause belonged
        // to another screen.
        timeWasFreezed = true;
        return;
    }
    if (timeWasFreezed) GameplayUtils::ResumeGame();
    timeWasFreezed = false;
}

void DialogManager::Update() {
    if (!showing_) return;
    // The game stays paused while a dialog is open, also when something else resumed it.
    if (!GameplayUtils::OnPause()) Pause(true);
    // Handled before Step, so the key takes effect in the same frame.
    if (engine::Input::GetKeyDown(engine::KeyCode::Return)) Continue();
    // StartTyping has already made a step in its own frame; a second one here would show two
    // characters at once.
    if (engine::Time::FrameCount() != startFrame_) Step();
}

void DialogManager::SetText(engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

void DialogManager::ExportDialog() {
    if (ExportedDialog.empty()) return;
    Dialog dialog;
    std::string problem;
    if (!Dialog::Parse(ExportedDialog, dialog, problem)) {
        Refuse(dialog.DialogName, problem);
    } else if (std::any_of(Dialogs.begin(), Dialogs.end(), [&](const Dialog& d) { return d.DialogName == dialog.DialogName; })) {
        engine::Log::Info("Dialog " + dialog.DialogName + " already exists in list.");
    } else {
        Dialogs.push_back(dialog);
        engine::Log::Info(dialog.DialogName + " added in list.");
    }
    // Cleared whatever the outcome, so a refused or duplicate text has to be entered again.
    ExportedDialog.clear();
}

void DialogManager::SaveCheckedDialogsAsJson() {
    std::vector<Dialog> kept;
    for (Dialog& dialog : Dialogs) {
        if (!dialog.SaveDialog) {
            // Moved-from entries are not read again, since the whole list is replaced after the
            // loop.
            kept.push_back(std::move(dialog));
            continue;
        }
        dialog.SaveDialog = false;
        SaveDialog(dialog, dialog.DialogName);
    }
    Dialogs = std::move(kept);
}

void DialogManager::SaveDialog(const Dialog&, const std::string&) {}
