/*
 * Simulates a consent flow whose answer lives in one atomic choice. An info update opens the
 * question by moving Unknown to Pending; it closes again when the update fails or needs no form,
 * otherwise it stays open until the form ends. Both callbacks update the state before they call
 * the caller's function, so that function already sees the result.
 */
#include "engine/services/ConsentService.h"

namespace engine::services {

void SimulatedConsent::RequestInfoUpdate(bool underAgeOfConsent, std::function<void(std::string, bool)> done) {
    Record(std::string("RequestInfoUpdate underAge=") + (underAgeOfConsent ? "true" : "false"));
    // An answer of an earlier run stands; otherwise the question is open until it is settled.
    ConsentChoice open = ConsentChoice::Unknown;
    // Only Unknown becomes Pending; a stored Granted or Refused is left alone. A silent script
    // then leaves the question Pending.
    choice_.compare_exchange_strong(open, ConsentChoice::Pending);
    if (script_.silent) return;
    Answer(script_.latency, [this, done = std::move(done), error = script_.error, form = script_.formRequired] {
        if (!error.empty() || !form) Settle(ConsentChoice::Unknown);
        if (error.empty() && !form) noFormNeeded_.store(true);
        if (done) done(error, form);
    });
}

void SimulatedConsent::LoadAndShowForm(std::function<void(std::string)> dismissed) {
    Record("LoadAndShowForm");
    Answer(script_.formSeconds, [this, dismissed = std::move(dismissed), error = script_.formError, answer = script_.answer] {
        // A form that closes normally overwrites even an earlier answer, unlike Settle.
        if (error.empty()) choice_.store(answer);
        else Settle(ConsentChoice::Unknown);
        if (dismissed) dismissed(error);
    });
}

void SimulatedConsent::Settle(ConsentChoice choice) {
    ConsentChoice pending = ConsentChoice::Pending;
    // The exchange succeeds only while the choice is still Pending.
    choice_.compare_exchange_strong(pending, choice);
}

ConsentState SimulatedConsent::CurrentConsent() const {
    switch (choice_.load()) {
        case ConsentChoice::Granted: return ConsentState::Granted;
        case ConsentChoice::Refused: return ConsentState::Refused;
        // Unknown and Pending both land here. An explicit refusal is matched above, so it wins
        // over the no-form flag.
        default: return noFormNeeded_.load() ? ConsentState::Granted : ConsentState::Unknown;
    }
}

}  // namespace engine::services
