#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

// The single entry to ads and analytics. So far only plain analytics events, kept on the facade
// in the order sent; the analytics service, the ad formats and the start-up sequence are built
// on top of this.
class Quillora : public engine::Behaviour {
public:
    // The facade; on first use it is looked up in the loaded scenes, kept, and marked to survive
    // scene changes. Null when no scene holds one.
    static Quillora* Instance();

    // Sends an analytics event without parameters under that name. Without a facade the event
    // is dropped.
    static void logEvent(std::string_view eventName);

    // The events sent so far, oldest first.
    const std::vector<std::string>& SentEvents() const { return sentEvents_; }

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::string> sentEvents_;
};
