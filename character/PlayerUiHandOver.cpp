/*
 * Copies the HUD links of the default body to a swapped-in one and then brings the HUD up to date.
 * The copying comes first, so the refresh that follows goes through the displays just taken over;
 * the buttons are then shown or hidden by the helper's flags. Each step is skipped when the body
 * or controller it needs is not found.
 */
#include "character/PlayerUiHandOver.h"

#include "character/AnimationController.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/StatsManager.h"
#include "engine/core/GameObject.h"

namespace {

::Player* BodyOf(PlayerSetuperHelper& helper) {
    if (::Player* player = helper.PlayerScript.Get()) return player;
    return helper.GetComponent<::Player>();
}
AnimationController* ControllerOf(PlayerSetuperHelper& helper) {
    if (AnimationController* controller = helper.AnimationController.Get()) return controller;
    return helper.GetComponent<AnimationController>();
}

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& buttons, bool shown) {
    for (const auto& button : buttons)
        if (button) button->SetActive(shown);
}

}  // namespace

void HandOverPlayerUi(PlayerSetuperHelper& helper, PlayerSetuperHelper* defaultHelper) {
    ::Player* body = BodyOf(helper);
    AnimationController* controller = ControllerOf(helper);
    // The default body already owns the links, so nothing is copied when it is its own source, as
    // in ResetPlayer.
    if (defaultHelper && defaultHelper != &helper) {
        ::Player* from = BodyOf(*defaultHelper);
        AnimationController* fromController = ControllerOf(*defaultHelper);
        if (body && from) {
            body->Health.StatDisplay = from->Health.StatDisplay;
            if (body->stats && from->stats) body->stats->stamina.StatDisplay = from->stats->stamina.StatDisplay;
        }
        if (controller && fromController) {
            controller->SprintButton = fromController->SprintButton;
            controller->ShootRopeButtons = fromController->ShootRopeButtons;
            controller->FlyInputs = fromController->FlyInputs;
        }
    }
    if (body) {
        // The body's own current and maximum values are passed back in, so the refresh does not
        // heal him.
        body->Health.Setup(body->Health.Current, body->Health.Max);
        if (body->stats) body->stats->stamina.Setup(body->stats->stamina.Current, body->stats->stamina.Max);
    }
    if (controller) {
        ShowAll(controller->ShootRopeButtons, helper.Rope);
        ShowAll(controller->FlyInputs, helper.SuperFly);
    }
}
