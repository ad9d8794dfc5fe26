#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The screens of the ads side, drawn over everything but a full-screen ad.
// Under the facade (they survive scene changes): the star dialog ("RateUs": "RateUs/Type1" with
// its stars "Star1".."Star5" and "NotNow", "RateUs/Type2" with "Review"), the no-internet dialog
// ("NoInternet/Landscape" with "Retry" and "Quit"). The facade's RateUsDialog and NoInternetDialog
// point at them.
void BuildFacadeDialogs(engine::GameObject& facade);
// The start-up scene's tracking-permission dialog ("ATTDialog/Landscape/OK"), shown until the
// player has answered it once; the answer is kept under kTrackingAnswerKey.
inline constexpr const char* kTrackingAnswerKey = "TrackingAuthorizationStatus";
void BuildTrackingDialog();
// The game scene's ad break ("HUD/AdBreak/Countdown" with its "Timer"), the cross-promotion
// banner ("HUD/CrossPromo"), the daily reminder, the one-time rating offer ("HUD/RateGame", which
// opens the star dialog) and the privacy-policy panel ("HUD/Privacy/Panel/Card" with "Read" and
// "Confirm"), shown until the player confirms it once the device check has run.
void BuildGameAdExtras(engine::GameObject& hud);

}  // namespace content
