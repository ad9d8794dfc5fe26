#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/services/SimulatedService.h"

namespace engine::services {

// Banner, MRec and Native are view ads: a load that fills is on screen at once and pays soon after.
enum class AdUnitKind { Interstitial, Rewarded, AppOpen, Banner, MRec, RewardedInterstitial, Native };
bool IsViewAd(AdUnitKind kind);

// What the player answered to the consent form, as the networks are told at their start.
enum class ConsentState { Unknown, Granted, Refused };
const char* ToString(ConsentState consent);
const char* ToString(AdUnitKind kind);

// What a paid impression reports.
struct AdInfo {
    std::string networkName;  // the network that served it
    std::string unitId;
    double revenue = 0;       // currency units
    long long valueMicros = 0;
    std::string currency = "USD";
};

// The callbacks of one ad kind; any may be empty. They arrive on the network's thread.
struct AdListener {
    std::function<void(const std::string& unit)> loaded;
    std::function<void(const std::string& unit, const std::string& error)> loadFailed;
    std::function<void(const std::string& unit)> displayed;
    std::function<void(const std::string& unit, const std::string& error)> displayFailed;
    std::function<void(const std::string& unit)> hidden;
    std::function<void(const std::string& unit)> rewarded;
    std::function<void(const std::string& unit, const AdInfo& info)> revenuePaid;
    std::function<void(const std::string& unit)> clicked;
};

// An ad network SDK as the game sees it: start, load a unit, ask whether it is ready, show it.
class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual void Initialize(ConsentState consent, std::function<void()> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetListener(AdUnitKind kind, AdListener listener) = 0;
    virtual void Load(AdUnitKind kind, const std::string& unit) = 0;
    virtual bool IsReady(AdUnitKind kind, const std::string& unit) const = 0;
    // False (and nothing else happens) when the unit has no loaded ad.
    virtual bool Show(AdUnitKind kind, const std::string& unit) = 0;
    // Drops a loaded ad of the unit.
    virtual void Destroy(AdUnitKind kind, const std::string& unit) = 0;
};

// The local back end. Loads fill with `fillRate` (seeded) unless the script queues outcomes; a
// shown ad is watched to its end unless a show outcome says otherwise.
class SimulatedAdNetwork : public IAdNetwork, public SimulatedService {
public:
    enum class LoadOutcome { Fill, NoFill };
    enum class ShowOutcome {
        Completed,        // displayed, paid, (rewarded), closed
        ClosedEarly,      // displayed, paid, closed before the reward
        RewardAfterClose, // displayed, paid, closed, and the reward arrives after the close
        FailToShow,       // the display fails
    };
    struct Script {
        float fillRate = 1.0f;
        double initLatency = 0.05, loadLatency = 0.2, showSeconds = 2.0;
        double revenuePerShow = 0.001;
    };

    SimulatedAdNetwork(std::string name, Script script, int seed = 1);

    Script& Settings() { return script_; }
    void QueueLoad(AdUnitKind kind, LoadOutcome outcome);
    void QueueShow(AdUnitKind kind, ShowOutcome outcome);
    // The unit's ad is loaded at once (no latency, no callback): a test's starting point.
    void Preload(AdUnitKind kind, const std::string& unit);

    void Initialize(ConsentState consent, std::function<void()> done) override;
    // The consent state the last start was told (Unknown before any start).
    ConsentState ToldConsent() const;
    bool IsInitialized() const override;
    void SetListener(AdUnitKind kind, AdListener listener) override;
    void Load(AdUnitKind kind, const std::string& unit) override;
    bool IsReady(AdUnitKind kind, const std::string& unit) const override;
    bool Show(AdUnitKind kind, const std::string& unit) override;
    void Destroy(AdUnitKind kind, const std::string& unit) override;
    // A full-screen ad (not a banner) is on the screen: from its show until it closed or failed to
    // display. The window draws its stand-in cover meanwhile.
    bool ShowingFullScreen() const;
    // The same for one kind: the cover tells a paying video from an ad that only has to close.
    bool ShowingFullScreen(AdUnitKind kind) const;

private:
    using Key = std::pair<AdUnitKind, std::string>;
    AdListener ListenerOf(AdUnitKind kind) const;

    Script script_;
    mutable std::mutex stateMutex_;
    bool initialized_ = false;
    ConsentState consent_ = ConsentState::Unknown;
    std::map<AdUnitKind, AdListener> listeners_;
    std::map<Key, bool> loaded_;
    std::map<AdUnitKind, int> fullScreenShown_;
    std::map<AdUnitKind, std::deque<LoadOutcome>> loadScript_;
    std::map<AdUnitKind, std::deque<ShowOutcome>> showScript_;
};

}  // namespace engine::services
