/*
 * Keeps callbacks by name and runs the matching one anew on each read, storing no result between
 * reads.
 */
#include "engine/play/Probes.h"

namespace engine::play {

void ProbeRegistry::Add(std::string name, std::string what, ProbeRegistry::Reader read) {
    // Adding a name a second time replaces the earlier description and reader.
    probes_[std::move(name)] = Probe{std::move(what), std::move(read)};
}

Value ProbeRegistry::Read(std::string_view name) const {
    auto it = probes_.find(name);
    return it == probes_.end() ? Value{} : it->second.read();
}

std::vector<std::string> ProbeRegistry::Describe() const {
    std::vector<std::string> lines;
    for (const auto& [name, probe] : probes_) lines.push_back(name + ": " + probe.what);
    return lines;
}

}  // namespace engine::play
