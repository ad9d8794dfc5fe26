/*
 * Feeds JSON dialogs to a DialogManager, steps simulated frames and checks what the player would
 * see: the typed text, the actor, the open menu panel and the pause. The dialogs are mostly built
 * by two string helpers and handed straight to StartDialog. A tap made with Continue shows its
 * effect only after a following frame, while StartDialog and ExitFromDialog act before they
 * return. The pause is reached through static GameplayUtils calls rather than through the fixture,
 * so it is reset before and after a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Text.h"
#include "missions/DialogManager.h"
#include "tests/support/WorldFixture.h"
#include "ui/GameplayUtils.h"
#include "ui/MenuPanelManager.h"

namespace {
using engine::GameObject;

// Pastes its arguments in unescaped, so a quote or backslash in them would break the JSON. The
// lines argument holds Replica results with commas put between them by the caller; an empty string
// gives an empty Replics array.
std::string Doc(const std::string& name, const std::string& lines) {
    return R"({"DialogName":")" + name + R"(","SaveDialog":false,"Replics":[)" + lines + "]}";
}
std::string Replica(const std::string& actor, const std::string& line) {
    return R"({"Actor":")" + actor + R"(","Replica":")" + line + R"("})";
}

// A menu with the panel the game shows and the dialog panel, and the manager over them.
class DialogManagerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameplayUtils::Reset();
        GameObject* root = GameObject::Create("Menu");
        menu = root->AddComponent<MenuPanelManager>();
        game = Panel(*root, "Game");
        panel = Panel(*root, "DialogPanel");
        // The game panel must be open before a dialog starts, because closing the dialog is
        // expected to bring back the panel it covered.
        menu->OpenPanel(game);
        manager = GameObject::Create("Dialogs")->AddComponent<DialogManager>();
        manager->MenuManager.Reset(menu);
        manager->DialogPanel.Reset(panel);
        manager->DialogText.Reset(GameObject::Create("Line")->AddComponent<engine::Text>());
        manager->ActorText.Reset(GameObject::Create("Actor")->AddComponent<engine::Text>());
    }
    void TearDown() override {
        GameplayUtils::Reset();
        WorldTest::TearDown();
    }
    // The object is switched off before it gets its Animator, so a panel starts out closed.
    static engine::Animator* Panel(GameObject& root, const char* name) {
        GameObject* o = GameObject::Create(name, &root.transform());
        o->SetActive(false);
        return o->AddComponent<engine::Animator>();
    }
    std::string Line() const { return manager->DialogText->GetText(); }
    std::string Actor() const { return manager->ActorText->GetText(); }

    MenuPanelManager* menu = nullptr;
    engine::Animator *game = nullptr, *panel = nullptr;
    DialogManager* manager = nullptr;
};

TEST_F(DialogManagerTest, TypesALineAFrameACharacterAndTapsThroughToTheEnd) {
    const std::string forty = "Forty characters make exactly this line.";
    ASSERT_EQ(forty.size(), 40u);
    ASSERT_TRUE(manager->StartDialog(Doc("Talk", Replica("Contact", forty) + "," + Replica("You", "Sure."))));
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_EQ(menu->GetCurrentPanel(), panel);
    EXPECT_EQ(Actor(), "Contact");
    EXPECT_EQ(Line(), "F");
    // The first character is up as soon as StartDialog returns and a frame adds one more: 1 + 38 =
    // 39 here, and the next frame brings the fortieth.
    Frames(38);
    EXPECT_EQ(Line(), forty.substr(0, 39));
    Frames(1);
    EXPECT_EQ(Line(), forty) << "untouched, the line is in full after 40 frames";
    EXPECT_TRUE(manager->replicaFinished);

    // Moving on takes two frames: the first raises the index to 1, the second puts up the new
    // actor and the first character.
    manager->Continue();  // typed: on to the next line
    Frames(1);
    EXPECT_EQ(manager->indexLeprica, 1);
    Frames(1);
    EXPECT_EQ(Actor(), "You");
    EXPECT_EQ(Line(), "S");
    // Only the S of the line is up, so this tap completes the line and the dialog stays open; the
    // same call on a finished line moves on.
    manager->Continue();  // typing: the rest at once
    Frames(1);
    EXPECT_EQ(Line(), "Sure.");
    EXPECT_TRUE(manager->Showing());
    manager->Continue();  // after the last line: closed
    Frames(1);
    EXPECT_FALSE(manager->Showing());
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_EQ(menu->GetCurrentPanel(), game) << "the panel that was open before comes back";
    // The dialog on screen also sits in the stash, so an empty stash means that it was taken out
    // on closing.
    EXPECT_TRUE(manager->dialogsStash.empty());
}

// In UTF-8 the Ç takes two bytes. Typing byte by byte would show half of it first, so a step has
// to cover a whole character.
TEST_F(DialogManagerTest, ALineIsNeverCutInsideACharacter) {
    ASSERT_TRUE(manager->StartDialog(Doc("Accents", Replica("Zoë", "Ça va?"))));
    EXPECT_EQ(Line(), "Ç");
    Frames(1);
    EXPECT_EQ(Line(), "Ça");
}

// Duplicates are told by DialogName alone: the last request has a different line but is still
// dropped. StartDialog returns true for a dropped duplicate as well, so true does not prove that
// the dialog was queued.
TEST_F(DialogManagerTest, ADialogAskedForMeanwhileWaitsOnceAndFollowsAtOnce) {
    const std::string first = Doc("First", Replica("A", "One."));
    ASSERT_TRUE(manager->StartDialog(first));
    EXPECT_TRUE(manager->StartDialog(first));  // dropped: it is on screen
    EXPECT_TRUE(manager->StartDialog(Doc("Second", Replica("B", "Two."))));
    EXPECT_TRUE(manager->StartDialog(Doc("Second", Replica("B", "Two again."))));  // dropped: queued
    // First, which is on screen, and Second, which waits, make two.
    ASSERT_EQ(manager->dialogsStash.size(), 2u);

    // The first tap completes One., the second closes the dialog. Second starts in that same
    // frame, so no extra step is needed before checking it.
    manager->Continue();
    Frames(1);
    manager->Continue();
    Frames(1);
    EXPECT_EQ(manager->currentDialog.DialogName, "Second") << "shown right after the first";
    EXPECT_EQ(Actor(), "B");
    EXPECT_TRUE(GameplayUtils::OnPause()) << "resumed and paused again within the frame";
    EXPECT_EQ(manager->dialogsStash.size(), 1u);
    manager->Continue();
    Frames(1);
    manager->Continue();
    Frames(1);
    EXPECT_FALSE(manager->Showing());
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_EQ(menu->GetCurrentPanel(), game);
}

TEST_F(DialogManagerTest, ADialogThatCouldNotBeTappedThroughIsRefusedAndHoldsNothing) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The last case opens with a good replica and fails only on its second, so the whole dialog
    // has to be checked before the game is paused or the panel opened.
    const Case cases[] = {
        {"plain text", "Got a job for you."},
        {"broken JSON", R"({"DialogName":"Cut","Replics":[)"},
        {"a list", "[1, 2]"},
        {"no replica", Doc("Empty", "")},
        {"an empty line", Doc("Blank", Replica("A", "Hello.") + "," + Replica("B", ""))},
    };
    for (const Case& c : cases) {
        // Cleared in each round, so that the error found below belongs to this case and not to an
        // earlier one.
        engine::Log::Clear();
        EXPECT_FALSE(manager->StartDialog(c.text)) << c.what;
        EXPECT_FALSE(manager->Showing()) << c.what;
        EXPECT_FALSE(GameplayUtils::OnPause()) << c.what;
        EXPECT_EQ(menu->GetCurrentPanel(), game) << c.what;
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "refused")) << c.what;
    }
    EXPECT_FALSE(manager->StartDialog(3)) << "no dialog 3 in the empty list";

    // The document itself is valid here; the missing panel alone causes the refusal, and it must
    // come without leaving the game paused.
    manager->DialogPanel.Reset(nullptr);
    EXPECT_FALSE(manager->StartDialog(Doc("Fine", Replica("A", "Hi.")))) << "no panel to tap";
    EXPECT_FALSE(GameplayUtils::OnPause());
}

TEST_F(DialogManagerTest, TheDialogResumesOnlyThePauseItTook) {
    // Another screen paused the game first: closing the dialog leaves its pause alone.
    GameplayUtils::PauseGame();
    ASSERT_TRUE(manager->StartDialog(Doc("Over", Replica("A", "Hi."))));
    // The flag records whether this dialog took the pause. The game was already paused, so it
    // stays false and the exit does not resume.
    EXPECT_FALSE(manager->timeWasFreezed);
    manager->ExitFromDialog();
    EXPECT_TRUE(GameplayUtils::OnPause());
    GameplayUtils::ResumeGame();

    // Something else resumes the game under an open dialog: taken back the next frame.
    ASSERT_TRUE(manager->StartDialog(Doc("Held", Replica("A", "Hi."))));
    // Takes the pause away while the dialog still owns it; the frame that follows lets the manager
    // notice and pause again.
    GameplayUtils::ResumeGame();
    Frames(1);
    EXPECT_TRUE(GameplayUtils::OnPause());
    manager->ExitFromDialog();
    EXPECT_FALSE(GameplayUtils::OnPause());

    // A screen that paused over the dialog and let go before it closed: the dialog's own pause
    // ends with the dialog.
    ASSERT_TRUE(manager->StartDialog(Doc("Under", Replica("A", "Hi."))));
    GameplayUtils::PauseGame();
    manager->ExitFromDialog();
    EXPECT_FALSE(GameplayUtils::OnPause());
}

// ExportDialog reads the text in ExportedDialog, adds the dialog to Dialogs and empties the field
// on success. A name already in the list is reported and the list stays as it was, even when the
// lines differ.
TEST_F(DialogManagerTest, TheLibraryTakesExportedDialogsOnceAndSavesTheCheckedOnes) {
    manager->ExportedDialog = Doc("Hello", Replica("A", "Hi."));
    manager->ExportDialog();
    EXPECT_TRUE(engine::Log::Contains("Hello added in list."));
    EXPECT_TRUE(manager->ExportedDialog.empty());
    manager->ExportedDialog = Doc("Hello", Replica("A", "Hi again."));
    manager->ExportDialog();
    EXPECT_TRUE(engine::Log::Contains("Dialog Hello already exists in list."));
    ASSERT_EQ(manager->Dialogs.size(), 1u);

    // The integer form takes an index into Dialogs, so 0 is the dialog just exported.
    ASSERT_TRUE(manager->StartDialog(0));
    EXPECT_EQ(manager->currentDialog.DialogName, "Hello");
    manager->ExitFromDialog();

    // A renamed copy with SaveDialog set stands beside the unflagged original. Saving takes
    // flagged dialogs out of the list, so two entries become one and Hello remains.
    manager->Dialogs.push_back(manager->Dialogs[0]);
    manager->Dialogs[1].DialogName = "Checked";
    manager->Dialogs[1].SaveDialog = true;
    manager->SaveCheckedDialogsAsJson();
    ASSERT_EQ(manager->Dialogs.size(), 1u);
    EXPECT_EQ(manager->Dialogs[0].DialogName, "Hello");
}

using DialogManagerMissing = testing_support::WorldTest;
// The world is set up without a manager, so Instance has to throw. FAIL covers the case where it
// returns normally, which would otherwise pass unnoticed. The text is compared exactly and says
// DialogController, not the class name.
TEST_F(DialogManagerMissing, InstanceThrowsItsOwnMessage) {
    try {
        DialogManager::Instance();
        FAIL() << "no dialog manager exists";
    } catch (const engine::NotInitialized& e) {
        EXPECT_STREQ(e.what(), "DialogController is not initialized");
    }
}

}  // namespace
