#include "services/OpenAdsManager.h"

#include <memory>

#include "engine/services/ServiceHub.h"
#include "services/AdsConfig.h"
#include "services/InterestitialsManager.h"
#include "services/Quillora.h"
#include "services/RVManager.h"

void OpenAdsManager::Update() {
    inbox_->Drain();
    if (!startFlag_ || started_) return;
    started_ = true;
    PlaceholderReader& reader = PlaceholderReader::Instance();
    auto& hub = engine::services::ServiceHub::Get();
    // The first preload waits until every network that starts has started.
    auto remaining = std::make_shared<int>(int(reader.isMaxEnabled) + int(reader.isAdmobEnabled));
    auto preload = [remaining] {
        if (--*remaining > 0) return;
        if (InterestitialsManager* inter = InterestitialsManager::Instance()) inter->loadInterestitials();
        if (RVManager* rv = RVManager::Instance()) rv->loadRewardedVideoAds();
    };
    // Initialisation answers on the network's thread; the preload runs in a later frame update.
    if (reader.isMaxEnabled) hub.FirstNetwork().Initialize(Relay<>(inbox_, preload));
    if (reader.isAdmobEnabled) hub.SecondNetwork().Initialize(Relay<>(inbox_, preload));
    if (Quillora* facade = Quillora::Instance()) facade->setMainmenuScene("OpenAdsManager start");
}

void OpenAdsManager::ShowResumeAd() { Quillora::log("Resume app-open ads are not available yet."); }
