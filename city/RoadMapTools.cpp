/*
 * Edits the road graph by hand and generates maps from numbered markers. TrafficNodeClick needs
 * both ends chosen, each with its flag set, before CreateLink acts. Rename gives markers the
 * numbers that CreatPath reads from their names as link targets, so it has to run first on
 * unnumbered markers.
 */
#include "city/RoadMapTools.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/core/Log.h"

void TrafficNodeClick::CreateLink() {
    auto source = sourceNode.lock();
    auto linked = linkedNode.lock();
    if (!sourceNodeIsSet || !linkedNodeIsSet || !source || !linked) return;
    newLink.Link = linked;
    // One direction only: the linked node gets no link back here. The width is whatever newLink
    // was given beforehand.
    source->NodeLinks.push_back(newLink);
    engine::Log::Info("New link added in: " + source->Name + " to: " + linked->Name);
    ClearSources();
}

void TrafficNodeClick::ClearSources() {
    sourceNodeIsSet = false;
    linkedNodeIsSet = false;
    newLink = NodeLink{};
}

void TrafficNodeClick::DeleteLink() {
    auto source = sourceNode.lock();
    if (!sourceNodeIsSet || !source) return;
    if (source->NodeLinks.empty()) {
        engine::Log::Info(source->Name + " don't have links.");
        return;
    }
    // The selection stays, so repeated calls take off one link after another.
    source->NodeLinks.pop_back();
    engine::Log::Info("Last link in: " + source->Name + "was been deleted.");
}

void TrafficPointClick::CtrlZ() {
    if (tmpArray.empty()) return;
    tmpArray.pop_back();
    if (tmpArray.empty()) return;
    const Placed& newest = tmpArray.back();
    if (newest.parent == VehicleNodes) CarsNode = newest.node;
    else if (newest.parent == PedestrianNodes) PedestrainNode = newest.node;
}

void TrafficPointClick::ClearLastLinks() {
    // Clears outgoing links only; links from other nodes to this one stay.
    if (!tmpArray.empty() && tmpArray.back().node) tmpArray.back().node->NodeLinks.clear();
}

namespace {
std::optional<int> Number(const std::string& name) {
    int value = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    // The whole name has to be a number that fits an int: "12" passes, while "", "12a" and "-3" do
    // not.
    if (error != std::errc() || end != name.data() + name.size() || value < 0) return std::nullopt;
    return value;
}

// Distance from a point to a marker's box standing on its position.
float DistanceToBox(const engine::Vector3& p, const engine::Vector3& centre, const engine::Vector3& size) {
    const engine::Vector3 half = size * 0.5f;
    // Takes, on each axis, the part of the gap outside the box: with a 1.75 wide box, 10 away on x
    // alone gives 10 - 0.875 = 9.125, and a point inside gives 0.
    const engine::Vector3 d(std::max(0.0f, std::abs(p.x - centre.x) - half.x), std::max(0.0f, std::abs(p.y - centre.y) - half.y),
                            std::max(0.0f, std::abs(p.z - centre.z) - half.z));
    return d.Magnitude();
}
}  // namespace

std::vector<RoadMapPoint> RoadMapGenerator::CreatPath() const {
    std::vector<std::optional<int>> numbers;
    for (const RoadMarker& m : Points) {
        numbers.push_back(Number(m.name));
        if (!numbers.back()) engine::Log::Error("RoadMapGenerator: marker \"" + m.name + "\" is not named by its number; no link leads to it (number the markers first)");
    }
    std::vector<RoadMapPoint> map;
    for (size_t i = 0; i < Points.size(); ++i) {
        RoadMapPoint p;
        p.Point = Points[i].position;
        for (size_t j = 0; j < Points.size(); ++j) {
            // An unnumbered marker still gets its own point and outgoing links.
            if (j == i || !numbers[j]) continue;  // its own box is off while it looks
            if (DistanceToBox(Points[i].position, Points[j].position, MarkerBox) <= LinkDistance) p.links.push_back({*numbers[j], 0});
        }
        p.LineCount = 1;
        p.SpeedLimit = 3.5f;
        map.push_back(std::move(p));
    }
    return map;
}

void Rename::Run(std::vector<RoadMapGenerator*> mapGenerator) {
    if (!start) return;
    start = false;
    // The count runs on across generators: after one with 3 markers the next begins at 3.
    int index = 0;
    for (RoadMapGenerator* g : mapGenerator)
        if (g)
            for (RoadMarker& m : g->Points) m.name = std::to_string(index++);
}
