#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/persist/Serial.h"
#include "engine/ui/Text.h"

class MenuPanelManager;

// One line of a conversation: who speaks and what.
struct DialogReplica {
    std::string Actor;
    std::string Replica;
    static void Describe(engine::RecordBuilder<DialogReplica>& r);
};

// A conversation as a quest's dialog document holds it.
struct Dialog {
    std::string DialogName;
    bool SaveDialog = false;
    std::vector<DialogReplica> Replics;
    static void Describe(engine::RecordBuilder<Dialog>& r);

    // Empty when the dialog can be shown; else why not. A dialog without a replica, or with an
    // empty line, could never be tapped through and would hold the game's pause for ever.
    std::string Problem() const;
    // The dialog of a document; nothing (with the reason in `problem`) for a text that is no
    // dialog or one that cannot be shown.
    static bool Parse(const std::string& text, Dialog& out, std::string& problem);
};

// Shows one conversation at a time on the dialog panel of the in-game menu, typing each line a
// character per frame (frames, not game time: the game is paused while a dialog is open). Dialogs
// asked for meanwhile wait in the queue; one of the same name as a queued one is dropped.
class DialogManager : public engine::Behaviour,
                      public engine::SceneInstance<DialogManager, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    // Throws "DialogController is not initialized" while there is none.
    static DialogManager& Instance();
    using SceneInstance::IsInitialized;

    std::vector<Dialog> Dialogs;  // a library addressable by index
    std::string SaveCheckedDialogs;
    engine::Ref<engine::Text> DialogText, ActorText;
    engine::Ref<engine::Animator> DialogPanel;
    engine::Ref<MenuPanelManager> MenuManager;
    std::string ExportedDialog;
    std::string ExportDialogInList;

    bool finishTyping = false, nextLeprica = false, replicaFinished = false;
    int indexLeprica = 0;
    engine::Ref<engine::Animator> panelBeforeDialog;
    std::vector<Dialog> dialogsStash;  // the first one is on screen
    Dialog currentDialog;
    bool timeWasFreezed = false;  // the manager holds the game's pause

    // Each false (logged) when the dialog is refused: a text that is no dialog, a dialog that
    // cannot be tapped through, no panel to show it on. A request dropped as a duplicate is true.
    bool StartDialog(const std::string& jsonFileText);
    bool StartDialog(const Dialog& dialog);
    bool StartDialog(int dialogIndexInList);

    void Continue();        // the panel's button: the rest of the line at once, or the next line
    void ExitFromDialog();
    void Pause(bool pause);

    bool Showing() const { return showing_; }

    // Authoring.
    void ExportDialog();
    void SaveCheckedDialogsAsJson();
    void SaveDialog(const Dialog& dialog, const std::string& dialogName);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void StartTyping();
    void Step();
    void SetText(engine::Ref<engine::Text>& text, const std::string& value);

    bool showing_ = false;
    size_t typed_ = 0;           // bytes of the current replica shown
    bool replicaStarted_ = false;
    long long startFrame_ = -1;  // the first step runs as the dialog opens, the next one a frame later
};
