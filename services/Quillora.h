#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

// The single entry to ads and analytics. So far only plain analytics events, kept on the facade
// in the order sent; the analytics service, the ad formats and the start-up sequence are built
// on top of this.
// What a rewarded video is offered for.
enum class AssistanceType { Stamina = 0, Ressurect = 1, Health = 2, Ammo = 3 };

class Quillora : public engine::Behaviour,
                 public engine::SceneInstance<Quillora, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    // Instance() before any facade woke: the one of the loaded scenes, registered and marked to
    // survive scene changes. Null when no scene holds one.
    static Quillora* LocateInstance();

    // Sends an analytics event without parameters under that name. Without a facade the event
    // is dropped.
    static void logEvent(std::string_view eventName);

    // Offers a rewarded video for help; `answer(true)` once it was watched, `answer(false)` when
    // none can be shown. Without a facade, or while no rewarded format is set up, the answer is
    // false at once. Answers true when an offer was put up (an answer follows later).
    using Answer = std::function<void(bool)>;
    static bool OfferAssistance(AssistanceType type, Answer answer);
    // Where offers go while the ad formats are not built: a handler that shows (or refuses) them.
    std::function<bool(AssistanceType, Answer)> RewardedHandler;

    // The events sent so far, oldest first.
    const std::vector<std::string>& SentEvents() const { return sentEvents_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void Keep();

    std::vector<std::string> sentEvents_;
};
