#pragma once
#include <string>
#include <string_view>

namespace engine::services {

// A key handed to an outside service. It has no text form of its own: code that logs or stores
// a Secret by mistake gets "****", and only the hand-over to the service reads the value.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string value) : value_(std::move(value)) {}
    const std::string& Reveal() const { return value_; }
    bool Empty() const { return value_.empty(); }
    static constexpr std::string_view Masked() { return "****"; }

private:
    std::string value_;
};

// A secret setting: the environment variable `name` when set and not empty, else `builtIn`.
Secret SecretSetting(const char* name, std::string_view builtIn);

}  // namespace engine::services
