/*
 * Answers HTTP GET requests on a background thread with the time, a substitute body or a 401. The
 * constructor registers the handler, binds a port and starts the thread; the setters change later
 * answers under the mutex that the handler also takes.
 */
#include "engine/net/LocalTimeServer.h"

#include <httplib.h>

#include <chrono>

#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"

namespace engine::net {

struct LocalTimeServer::Impl {
    httplib::Server server;
};

LocalTimeServer::LocalTimeServer(std::string token) : impl_(std::make_unique<Impl>()), token_(std::move(token)) {
    impl_->server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Auth-Token") != token_) {
            response.status = 401;
            response.set_content(R"({"code": 401, "message": 0})", "application/json");
            return;
        }
        std::string body;
        {
            std::lock_guard lock(mutex_);
            if (broken_) {
                body = *broken_;
            } else {
                // A tick is 100 ns, so 10,000 make a millisecond. now_ runs with mutex_ held, so
                // it must not call the setters, which would deadlock.
                const int64_t ms = now_ ? now_() : (WallClock::UtcNowTicks() - DateTime::UnixEpochTicks) / 10'000;
                body = R"({"code": 200, "message": )" + std::to_string(ms) + "}";
            }
        }
        // Refused requests have returned before this and are not counted; a substitute body is.
        ++answered_;
        response.set_content(body, "application/json");
    });
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        port_ = 0;
        return;
    }
    thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
    // Listening before the constructor returns: a stop that came before the loop started would
    // be lost, and the loop would never end.
    for (int i = 0; i < 2000 && !impl_->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalTimeServer::~LocalTimeServer() { Stop(); }

std::string LocalTimeServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/time"; }

void LocalTimeServer::SetNowMs(std::function<int64_t()> now) {
    std::lock_guard lock(mutex_);
    now_ = std::move(now);
}

void LocalTimeServer::SetBrokenBody(std::optional<std::string> body) {
    std::lock_guard lock(mutex_);
    broken_ = std::move(body);
}

void LocalTimeServer::Stop() {
    impl_->server.stop();
    // Not joinable after a failed bind or an earlier Stop, so the join is skipped then.
    if (thread_.joinable()) thread_.join();
}

}  // namespace engine::net
