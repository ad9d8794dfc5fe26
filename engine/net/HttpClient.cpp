/*
 * Performs HTTP GETs, either blocking or on a worker thread. HttpGet parses the address, refuses
 * plain HTTP to other machines, then runs the request on a TLS or a plain client. HttpRequest
 * calls the same function from its thread and publishes the outcome in a State shared with the
 * owner, where one mutex guards the reply, the error and the done flag.
 */
#include "engine/net/HttpClient.h"

#include <httplib.h>

#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::net {

std::optional<HttpAddress> HttpAddress::Parse(const std::string& url) {
    HttpAddress a;
    std::string rest;
    if (url.rfind("https://", 0) == 0) a.tls = true, rest = url.substr(8);
    else if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else return std::nullopt;
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos) a.path = rest.substr(slash);
    a.port = a.tls ? 443 : 80;
    // The last colon splits off the port: "localhost:8080" gives host "localhost" and port 8080. A
    // bracketed IPv6 host has colons of its own, so it is not split.
    if (const size_t colon = authority.rfind(':'); colon != std::string::npos && authority.find(']') == std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        int value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The end check rejects trailing text such as "80x"; an empty port fails in from_chars.
        if (ec != std::errc() || end != port.data() + port.size() || value <= 0 || value > 65535) return std::nullopt;
        a.port = value;
        authority.resize(colon);
    }
    if (authority.empty() || authority.find_first_of(" \t\r\n@") != std::string::npos) return std::nullopt;
    a.host = authority;
    return a;
}

// An exact, case-sensitive match on the host text; no name is resolved here.
bool HttpAddress::Allowed() const { return tls || host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

std::optional<HttpReply> HttpGet(const std::string& url, const std::vector<HttpHeader>& headers, float timeoutSeconds, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<HttpReply> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const std::optional<HttpAddress> address = HttpAddress::Parse(url);
    if (!address) return fail("not an http(s) address");
    if (!address->Allowed()) return fail("plain http is only for this machine; use https");
    httplib::Headers sent;
    for (const HttpHeader& h : headers) sent.emplace(h.name, h.value);
    const time_t seconds = static_cast<time_t>(timeoutSeconds);
    // The fraction becomes microseconds: 2.5 gives 2 seconds and 500000.
    const time_t micros = static_cast<time_t>((timeoutSeconds - static_cast<float>(seconds)) * 1e6f);
    // Generic because the two client classes are different types.
    auto run = [&](auto& client) -> std::optional<HttpReply> {
        client.set_connection_timeout(seconds, micros);
        client.set_read_timeout(seconds, micros);
        client.set_write_timeout(seconds, micros);
        httplib::Result result = client.Get(address->path, sent);
        // Only a failed exchange ends here. A status such as 404 is still a reply, so callers must
        // check it.
        if (!result) return fail("no answer (" + httplib::to_string(result.error()) + ")");
        return HttpReply{result->status, result->body};
    };
    if (address->tls) {
        httplib::SSLClient client(address->host, address->port);
        client.enable_server_certificate_verification(true);
        return run(client);
    }
    httplib::Client client(address->host, address->port);
    return run(client);
}

struct HttpRequest::State {
    mutable std::mutex mutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::optional<HttpReply> reply;
    std::string error;
    std::thread worker;
};

HttpRequest::HttpRequest(std::string url, std::vector<HttpHeader> headers, float timeoutSeconds) : state_(std::make_shared<State>()) {
    // The thread holds its own reference to the state and never touches the HttpRequest itself.
    state_->worker = std::thread([state = state_, url = std::move(url), headers = std::move(headers), timeoutSeconds] {
        std::string error;
        std::optional<HttpReply> reply = HttpGet(url, headers, timeoutSeconds, &error);
        // Locked only after the request has finished, so Done() never waits on the network.
        std::lock_guard lock(state->mutex);
        state->reply = std::move(reply);
        state->error = std::move(error);
        state->done = true;
        state->doneSignal.notify_all();
    });
}

HttpRequest::~HttpRequest() {
    // Destroying a std::thread that is still joinable would terminate the program.
    if (state_->worker.joinable()) state_->worker.join();
}

bool HttpRequest::Done() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

std::optional<HttpReply> HttpRequest::Reply() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy. Before completion it is nullopt, just as after a failure, so check Done()
    // first.
    return state_->reply;
}

std::string HttpRequest::Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

void HttpRequest::Wait() {
    std::unique_lock lock(state_->mutex);
    // The predicate handles spurious wakeups and a request that finished before the wait began.
    state_->doneSignal.wait(lock, [this] { return state_->done; });
}

}  // namespace engine::net
