#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace engine::net {

// A time server on this machine, on a free port of 127.0.0.1: every GET that carries the header
// "Auth-Token" with the expected token is answered {"code": 200, "message": <Unix time in ms>};
// a wrong or missing token gets 401. Tests and playtests point the game at it; it keeps count of
// the requests it answered.
class LocalTimeServer {
public:
    explicit LocalTimeServer(std::string token);
    ~LocalTimeServer();
    LocalTimeServer(const LocalTimeServer&) = delete;
    LocalTimeServer& operator=(const LocalTimeServer&) = delete;

    // False when no port could be bound.
    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/time"
    std::string Url() const;
    // The time it answers, Unix milliseconds; by default the wall clock.
    void SetNowMs(std::function<int64_t()> now);
    // A body sent instead of the time (a broken server); nullopt answers the time again.
    void SetBrokenBody(std::optional<std::string> body);
    int Answered() const { return answered_.load(); }
    // Stops listening; later requests find nobody.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string token_;
    int port_ = 0;
    std::atomic<int> answered_{0};
    std::mutex mutex_;
    std::function<int64_t()> now_;
    std::optional<std::string> broken_;
    std::thread thread_;
};

}  // namespace engine::net
