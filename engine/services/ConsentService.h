#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "engine/services/AdNetwork.h"
#include "engine/services/SimulatedService.h"

namespace engine::services {

// What the user answered about being measured: nothing (no form needed, or it failed), the
// question is still open (asked, the form not yet closed), yes, or no.
enum class ConsentChoice { Unknown = 0, Pending, Granted, Refused };

// The consent SDK: an info update (does a form have to be shown?), the form itself, and the
// answer the user gave in it (any thread).
class IConsentService {
public:
    virtual ~IConsentService() = default;
    virtual ConsentChoice Choice() const = 0;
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
        ConsentChoice answer = ConsentChoice::Granted;  // what the user picks in the form
    };
    SimulatedConsent() : SimulatedConsent(Script()) {}
    explicit SimulatedConsent(Script script, int seed = 1) : SimulatedService("Consent", seed), script_(std::move(script)) {}
    Script& Settings() { return script_; }

    void RequestInfoUpdate(bool underAgeOfConsent, std::function<void(std::string, bool)> done) override;
    void LoadAndShowForm(std::function<void(std::string)> dismissed) override;
    ConsentChoice Choice() const override { return choice_.load(); }
    // The answer kept from an earlier run of the game.
    void SetChoice(ConsentChoice choice) { choice_.store(choice); }
    // The consent the ad networks are told: the user's answer, Granted when no form was needed,
    // else Unknown.
    ConsentState CurrentConsent() const override;

private:
    // Ends an open question with this answer (an answer already given stays).
    void Settle(ConsentChoice choice);
    Script script_;
    std::atomic<ConsentChoice> choice_{ConsentChoice::Unknown};
    std::atomic<bool> noFormNeeded_{false};
};

}  // namespace engine::services
