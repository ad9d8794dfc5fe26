/*
 * Drives small system dialogs and links the game's remote switches to the Quillora facade. The
 * dialogs pick a portrait or landscape panel from the screen size and pass the outcome on to the
 * facade. For the switches, Start registers two static callbacks: one writes the facade's values
 * out as text defaults, the other reads the remote values back into it under the same keys.
 */
#include "services/SmallDialogs.h"

#include "engine/core/Application.h"
#include "engine/input/Screen.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"

namespace {
// A tie goes to landscape, so a 1000 by 1000 screen uses that panel.
bool Landscape() { return engine::Screen::Width() >= engine::Screen::Height(); }
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}
const char* Bool(bool value) { return value ? "true" : "false"; }
}  // namespace

// The orientation is read once, at start; turning the device later does not swap the panel.
void ATTDialog::Start() { Show(Landscape() ? landscape : portrait, true); }
void ATTDialog::OKClicked() { Quillora::log("Showing ATT Dialog."); }
void ATTDialog::AuthorizationTrackingReceived(int status) {
    if (Quillora* facade = Quillora::Instance()) facade->ATTStatusRecieved(status);
}

void CustomATT::Start() { Show(Landscape() ? landscape : portait, true); }

// Worked out again at each call, so it follows the screen size of that moment and not the one at
// opening.
engine::Ref<engine::GameObject>& NoInternetDialog::Current() { return Landscape() ? landscape : portrait; }

void NoInternetDialog::OnEnable() { Show(Current(), true); }

void NoInternetDialog::quite() {
    Quillora::logEvent("AppQuitNoInternet");
    engine::Application::Quit();
}

void NoInternetDialog::retry() {
    Quillora* facade = Quillora::Instance();
    // When the network is back the dialog closes and the method ends here; otherwise it stays open
    // for another try, with an event and a toast.
    if (Quillora::checkForInternetOnly()) {
        Show(Current(), false);
        if (facade) facade->disableNoInternetDialog();
        return;
    }
    Quillora::logEvent("RetryInternetCheck");
    Quillora::log("There is No Network Connection.");
    if (facade) facade->_ShowAndroidToastMessage("Please Check Your Internet Connection Before Retrying.");
}

void SetFirebaseDefaults::Start() {
    Quillora* facade = Quillora::Instance();
    if (!facade) return;
    // Both callbacks are static and look the facade up when they run, so they do not depend on
    // this object staying alive.
    facade->setFirebaseRemoteFuntionsForGameLogic(FillDefaults, FetchRemoteValues);
    facade->setByteFuntionsForGameLogic([] {});
}

// The values the facade holds when the defaults are registered; "SDKareAdsShow" is on whatever it holds.
void SetFirebaseDefaults::FillDefaults(std::map<std::string, std::string>& defaults) {
    Quillora::log("customRemote");
    Quillora* facade = Quillora::Instance();
    defaults["SDKareAdsShow"] = Bool(true);
    // Without a facade the switches default to on.
    defaults["SDKEnableOpenAds"] = Bool(facade ? facade->EnableOpenAds : true);
    defaults["SkipAdAbTesting_Brovik"] = Bool(facade ? facade->isSkipAdAbTesting : true);
    defaults["Brovik_showILikeAdsPanel"] = Bool(facade ? facade->showILikeAdsPanel : true);
    // The Var entries are only registered here; FetchRemoteValues does not read them back.
    defaults["Var`"] = "1";
    defaults["Var1"] = "2";
    defaults["Var2"] = "3";
    defaults["Var3"] = "4";
    Quillora::log("customRemote End");
}

void SetFirebaseDefaults::FetchRemoteValues() {
    Quillora::log("fetchRemoteValues");
    Quillora* facade = Quillora::Instance();
    if (!facade) return;
    FirebaseManager& remote = FirebaseManager::Instance();
    // Each switch hands in its current value along with its key. The keys must stay spelled as in
    // FillDefaults, or a default and its switch come apart.
    facade->isAdsShow = remote.GetRemoteValueBool("SDKareAdsShow", facade->isAdsShow);
    facade->EnableOpenAds = remote.GetRemoteValueBool("SDKEnableOpenAds", facade->EnableOpenAds);
    facade->isSkipAdAbTesting = remote.GetRemoteValueBool("SkipAdAbTesting_Brovik", facade->isSkipAdAbTesting);
    facade->showILikeAdsPanel = remote.GetRemoteValueBool("Brovik_showILikeAdsPanel", facade->showILikeAdsPanel);
}
