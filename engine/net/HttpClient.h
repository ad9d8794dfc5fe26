#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpReply {
    int status = 0;
    std::string body;
};

struct HttpHeader {
    std::string name, value;
};

// The parts of an address "scheme://host[:port][/path]"; nullopt when it is not one.
struct HttpAddress {
    bool tls = false;
    std::string host;
    int port = 0;
    std::string path = "/";
    static std::optional<HttpAddress> Parse(const std::string& url);
    // Plain HTTP goes only to this machine: anything sent further travels under TLS.
    bool Allowed() const;
};

// One GET, blocking for at most `timeoutSeconds` to connect and as long again to read. Nullopt
// when the address is refused or no answer came; `error` (optional) then says why, without the
// headers' values, which may be secrets.
std::optional<HttpReply> HttpGet(const std::string& url, const std::vector<HttpHeader>& headers, float timeoutSeconds,
                                 std::string* error = nullptr);

// A GET running on a thread of its own, so a frame never waits for the network. The owner polls
// Done() and takes the answer once; destroying it waits for the thread (bounded by the timeout).
class HttpRequest {
public:
    HttpRequest(std::string url, std::vector<HttpHeader> headers, float timeoutSeconds);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool Done() const;
    // After Done(): the reply (nullopt on failure) and the failure's reason.
    std::optional<HttpReply> Reply() const;
    std::string Error() const;
    // Blocks until done (tests and shut-down).
    void Wait();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine::net
