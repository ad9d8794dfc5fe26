#include "engine/services/ConsentService.h"

namespace engine::services {

void SimulatedConsent::RequestInfoUpdate(bool underAgeOfConsent, std::function<void(std::string, bool)> done) {
    Record(std::string("RequestInfoUpdate underAge=") + (underAgeOfConsent ? "true" : "false"));
    if (script_.silent) return;
    Answer(script_.latency, [done = std::move(done), error = script_.error, form = script_.formRequired] {
        if (done) done(error, form);
    });
}

void SimulatedConsent::LoadAndShowForm(std::function<void(std::string)> dismissed) {
    Record("LoadAndShowForm");
    Answer(script_.formSeconds, [this, dismissed = std::move(dismissed), error = script_.formError, answer = script_.answer] {
        if (error.empty()) choice_.store(answer);
        if (dismissed) dismissed(error);
    });
}

}  // namespace engine::services
