#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/play/Value.h"

namespace engine::play {

// Named reads of the running game for playtest checks ("camera.height" -> 2.1). The game fills
// one registry with what its subsystems know; the runner only asks by name.
class ProbeRegistry {
public:
    using Reader = std::function<Value()>;
    void Add(std::string name, std::string what, Reader read);
    bool Has(std::string_view name) const { return probes_.find(name) != probes_.end(); }
    // None for an unknown name (the script reader refuses those before a run).
    Value Read(std::string_view name) const;
    // "name: what" per probe, in name order (for --help and the docs).
    std::vector<std::string> Describe() const;

private:
    struct Probe {
        std::string what;
        Reader read;
    };
    std::map<std::string, Probe, std::less<>> probes_;
};

}  // namespace engine::play
