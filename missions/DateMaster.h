#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"
#include "engine/persist/DateTime.h"

namespace engine::net {
class HttpRequest;
}

// The time of the properties' periods: asked once from the time server, then carried on by the
// unscaled frame time (it runs on while the game is paused). The device clock never counts, so
// setting it forward pays nothing. Without an answer the time stays unknown, and the game says so
// once in the feed.
class DateMaster : public engine::Behaviour,
                   public engine::SceneInstance<DateMaster, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    static constexpr float kRequestTimeout = 3;
    static constexpr const char* kNoServerNotice = "No time server: property income waits";

    // The server's time now, in local time; empty until the first good answer.
    std::optional<engine::DateTime> DateTimeNow;
    // The last request failed (or no address is set) and no answer came before it.
    bool ServerUnreachable = false;

    DateMaster();
    ~DateMaster() override;

    // Asks the server (DataMaster::Url, header "Auth-Token"); the answer lands in a later frame.
    // A request already on its way is not repeated.
    void GetTimeNow();
    bool Asking() const { return request_ != nullptr; }
    // Blocks until a request on its way has its answer (taken at the next frame); tests.
    void WaitForAnswer();
    // DateTimeNow minus the start stored under `propertyname`; empty without either.
    std::optional<int64_t> GetDifferenceTime(const std::string& propertyname) const;
    // What is left of the period (ticks, never below zero); empty without a difference or with a
    // period that does not read as a time span.
    std::optional<int64_t> GetBalance(const std::string& namproperty, const std::string& period) const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Once per run, when the player first meets it: the feed says there is no time server.
    static void TellNoServer();
    // The feed has said "no time server" in this run.
    static bool NoServerTold() { return told_; }

private:
    void TakeAnswer();

    std::unique_ptr<engine::net::HttpRequest> request_;
    static inline bool told_ = false;
    static inline const bool kResetsTold = engine::ProcessState::OnReset([] { told_ = false; });
};
