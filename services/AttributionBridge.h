#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/AttributionService.h"
#include "services/AdTypes.h"
#include "services/Inbox.h"

// The attribution service's side of the game: started at the menu release, it opens the
// attribution-ready gate once the install's conversion data arrived, and forwards every ad
// revenue. Without a bridge in the scene the gate reads closed and forwarding only logs.
class Quillora_AppsFlyer : public engine::Behaviour,
                           public engine::SceneInstance<Quillora_AppsFlyer, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    static constexpr const char* kFirstMediation = "first_network_mediation";
    static constexpr const char* kSecondMediation = "second_network_mediation";

    bool AppsFlyerInit_Sent = false, isAppsFlyerInitialized = false;

    void initAppsFlyer();
    // True when a bridge exists and the conversion data arrived.
    static bool Ready();
    static void trackAdmobRevenue(const engine::services::AdInfo& data, AdFormats format);
    static void trackMaxRevenue(const engine::services::AdInfo& info, AdFormats format);

    void Awake() override { RegisterInstance(); }
    void Update() override { inbox_->Drain(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    void OnConversion(const std::string& json);
    void Track(engine::services::AdRevenueRecord record, AdFormats format);
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};
