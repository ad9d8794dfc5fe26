#include "engine/services/ConsentService.h"

namespace engine::services {

void SimulatedConsent::RequestInfoUpdate(bool underAgeOfConsent, std::function<void(std::string, bool)> done) {
    Record(std::string("RequestInfoUpdate underAge=") + (underAgeOfConsent ? "true" : "false"));
    if (script_.silent) return;
    Answer(script_.latency, [this, done = std::move(done), error = script_.error, form = script_.formRequired] {
        if (error.empty() && !form) SetConsent(ConsentState::Granted);
        if (done) done(error, form);
    });
}

void SimulatedConsent::LoadAndShowForm(std::function<void(std::string)> dismissed) {
    Record("LoadAndShowForm");
    Answer(script_.formSeconds, [this, dismissed = std::move(dismissed), error = script_.formError, answer = script_.formAnswer] {
        if (error.empty()) SetConsent(answer);
        if (dismissed) dismissed(error);
    });
}

void SimulatedConsent::SetConsent(ConsentState state) {
    std::lock_guard lock(consentMutex_);
    consent_ = state;
}

ConsentState SimulatedConsent::CurrentConsent() const {
    std::lock_guard lock(consentMutex_);
    return consent_;
}

}  // namespace engine::services
