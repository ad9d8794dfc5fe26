/*
 * Declares a modal question panel and a tooltip, each registered as its scene's instance from
 * Awake until OnDestroy. With LastWins and ReturnNull, a later registration takes over and a
 * lookup that finds none gives null, so callers must check. Both switch a child container on and
 * off instead of their own object.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The shared yes/no dialog. It pauses the game when it finds it running, and resumes only what
// it paused.
class UniversalYesNoPanel : public engine::Behaviour,
                            public engine::SceneInstance<UniversalYesNoPanel, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    // The two backgrounds trade these colours when an offer asks for reverted buttons.
    engine::Color m_MasterColor{0, 1, 0, 1}, m_SlaveColor{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Image> m_MasterBackground, m_SlaveBackground;
    engine::Ref<engine::GameObject> Content, HeaderContent;
    engine::Ref<engine::Text> HeaderText, MessageText;
    engine::Ref<engine::Button> YesButton;

    // A null header leaves the header row out. Either action may be empty; its button then just
    // closes the panel. disableYesBitton shows the Yes button but makes it unclickable.
    void DisplayOffer(const std::string* header, const std::string& message, std::function<void()> onYesAction,
                      bool revertButtonsColor = false, std::function<void()> onNoAction = {}, bool disableYesBitton = false);
    void DisplayOffer(const std::string& message, std::function<void()> onYesAction) {
        DisplayOffer(nullptr, message, std::move(onYesAction));
    }
    void YesClick();
    void NoClick();
    // Closes the panel without running either answer, and resumes the game if this panel paused
    // it.
    void HidePanel();
    bool TimeWasFrozen() const { return timeWasFrozen_; }

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    // Replaced together by each DisplayOffer, so an offer made over an open one drops the earlier
    // answers.
    std::function<void()> currentYesAction_, currentNoAction_;
    bool timeWasFrozen_ = false;
};

// The shared tooltip: placed beside the target, toward the screen's centre, hidden after a while
// of real time.
class UIDescriptor : public engine::Behaviour,
                     public engine::SceneInstance<UIDescriptor, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    engine::Ref<engine::GameObject> Container;
    engine::Ref<engine::Text> DescriptionText;

    // showedTime is in seconds and runs on while the game is paused. A new call moves the tooltip
    // and restarts the wait.
    void ShowInfo(engine::RectTransform& target, const std::string& description, float showedTime);
    void HideInfo();

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    // Disabling closes the container and drops the pending timer, so the tooltip is not left open
    // when the object comes back.
    void OnDisable() override { HideInfo(); }

private:
    engine::Routine HideAfter(float seconds);
    // Set only while a hide is pending.
    engine::RoutineHandle timer_;
};
