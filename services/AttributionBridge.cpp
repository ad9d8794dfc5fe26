/*
 * Starts the attribution service and turns paid ads of two networks into revenue records for it.
 * The service's answers are relayed to the inbox that Update drains; the conversion answer opens
 * the gate read by Ready. The static track methods find the bridge, bring each network's data into
 * one record form and pass it to Track, which needs the service started but not the conversion
 * data.
 */
#include "services/AttributionBridge.h"

#include "engine/services/ServiceHub.h"
#include "services/Quillora.h"

using engine::services::AdInfo;
using engine::services::AdRevenueRecord;

void Quillora_AppsFlyer::initAppsFlyer() {
    Quillora* q = Quillora::Instance();
    if (!q || !q->EnableAppsflyer) {
        Quillora::log("Attribution is disabled; not starting it.");
        return;
    }
    // Later calls do nothing, so the service is started once per bridge.
    if (AppsFlyerInit_Sent) return;
    auto& hub = engine::services::ServiceHub::Get();
    // Child-directed, or consent refused: no data usage and no ad personalisation.
    const bool personalised = !q->isChildDirected && hub.Consent().CurrentConsent() != engine::services::ConsentState::Refused;
    // The answer may come after the bridge is destroyed; the Ref then reads null and the answer is
    // ignored.
    engine::Ref<Quillora_AppsFlyer> self(this);
    hub.Attribution().Start(
        q->attributionKey, q->storeAppId, personalised,
        Relay<const std::string&>(inbox_, [self](const std::string& json) {
            if (Quillora_AppsFlyer* b = self.Get()) b->OnConversion(json);
        }),
        Relay<const std::string&>(inbox_, [](const std::string& error) { Quillora::log("AF Conversion Data Failed with Eroor " + error); }));
    AppsFlyerInit_Sent = true;
}

void Quillora_AppsFlyer::OnConversion(const std::string& json) {
    // Opens the gate for organic and non-organic installs alike; the failure callback leaves it
    // closed.
    isAppsFlyerInitialized = true;
    auto text = [&](const char* key) { return engine::services::ConversionField(json, key); };
    if (text("af_status") == "Non-organic")
        Quillora::log("onConversionDataSuccess - Non-organic Install from " + text("media_source") + ", campaign: " + text("campaign"));
    else
        Quillora::log("onConversionDataSuccess - Organic Install");
}

bool Quillora_AppsFlyer::Ready() {
    Quillora_AppsFlyer* b = Instance();
    return b && b->isAppsFlyerInitialized;
}

void Quillora_AppsFlyer::Track(AdRevenueRecord record, AdFormats format) {
    // Revenue that comes before the start is dropped, not queued.
    if (!AppsFlyerInit_Sent) {
        Quillora::log("Attribution not started; revenue not sent.");
        return;
    }
    auto& service = engine::services::ServiceHub::Get().Attribution();
    // The record is moved away here, so the lines below work from format alone.
    service.LogAdRevenue(std::move(record));
    Quillora* q = Quillora::Instance();
    // Full-screen and native formats also count as an ad view; banners and MRECs do not.
    if (format >= AdFormats::OpenAd && q && q->LogAFExtraEvents) service.SendEvent("af_ad_view", {{"ad_type", ToString(format)}});
    Quillora::log(std::string("Revenue sent to attribution: ") + ToString(format));
}

void Quillora_AppsFlyer::trackAdmobRevenue(const AdInfo& data, AdFormats format) {
    Quillora_AppsFlyer* b = Instance();
    if (!b) return Quillora::log("No attribution bridge; revenue not sent.");
    // Micros are millionths: 2500000 becomes 2.5 in the ad's own currency.
    b->Track({"NoNetworkDefined", kSecondMediation, data.currency, static_cast<float>(data.valueMicros / 1e6), {{"ad_type", ToString(format)}}},
             format);
}

void Quillora_AppsFlyer::trackMaxRevenue(const AdInfo& info, AdFormats format) {
    Quillora_AppsFlyer* b = Instance();
    if (!b) return Quillora::log("No attribution bridge; revenue not sent.");
    b->Track({info.networkName, kFirstMediation, "USD", info.revenue, {{"ad_unit", info.unitId}, {"ad_type", ToString(format)}}}, format);
}
