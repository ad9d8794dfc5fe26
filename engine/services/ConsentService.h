#pragma once
#include <functional>
#include <mutex>
#include <string>

#include "engine/services/AdNetwork.h"
#include "engine/services/SimulatedService.h"

namespace engine::services {

// The consent SDK: an info update (does a form have to be shown?) and the form itself.
class IConsentService {
public:
    virtual ~IConsentService() = default;
    // `done(error, formRequired)`: an empty error on success.
    virtual void RequestInfoUpdate(bool underAgeOfConsent, std::function<void(std::string, bool)> done) = 0;
    // `dismissed(formError)`: an empty error when the form closed normally.
    virtual void LoadAndShowForm(std::function<void(std::string)> dismissed) = 0;
    // What the user answered: Granted when no form was required, the form's answer once it
    // closed, Unknown before either (or after an error).
    virtual ConsentState CurrentConsent() const = 0;
};

class SimulatedConsent : public IConsentService, public SimulatedService {
public:
    struct Script {
        double latency = 0.3;   // until the info update answers
        bool silent = false;    // never answers
        std::string error;      // the info update fails with this text
        bool formRequired = false;
        double formSeconds = 1.0;
        std::string formError;
        ConsentState formAnswer = ConsentState::Granted;  // what the user picks in the form
    };
    SimulatedConsent() : SimulatedConsent(Script()) {}
    explicit SimulatedConsent(Script script, int seed = 1) : SimulatedService("Consent", seed), script_(std::move(script)) {}
    Script& Settings() { return script_; }

    void RequestInfoUpdate(bool underAgeOfConsent, std::function<void(std::string, bool)> done) override;
    void LoadAndShowForm(std::function<void(std::string)> dismissed) override;
    ConsentState CurrentConsent() const override;

private:
    void SetConsent(ConsentState state);
    Script script_;
    mutable std::mutex consentMutex_;
    ConsentState consent_ = ConsentState::Unknown;
};

}  // namespace engine::services
