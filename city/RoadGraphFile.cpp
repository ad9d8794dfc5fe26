/*
 * Converts the authoring graph between live nodes joined by weak pointers and records joined by
 * list positions, and those records to and from text. NodesFromFile and FileFromNodes are
 * counterparts: a node is known in the file only by its place, so reordering the records without
 * renumbering their links would join the wrong nodes. Speed limits swap infinity for the largest
 * float on the way out and back again on the way in.
 */
#include "city/RoadGraphFile.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/persist/ObjectJson.h"

std::vector<std::shared_ptr<Node>> NodesFromFile(const NodeGraphFile& file) {
    std::vector<std::shared_ptr<Node>> nodes;
    for (const GraphNodeRecord& r : file.nodes) {
        auto n = std::make_shared<Node>();
        n->Name = r.name;
        n->Position = r.position;
        n->LineCount = r.LineCount;
        n->SpeedLimit = r.SpeedLimit >= RoadMapPoint::NoSpeedLimit ? std::numeric_limits<float>::infinity() : r.SpeedLimit;
        nodes.push_back(n);
    }
    auto at = [&](int32_t i, const std::string& from) -> std::shared_ptr<Node> {
        if (i >= 0 && static_cast<size_t>(i) < nodes.size()) return nodes[static_cast<size_t>(i)];
        engine::Log::Error("Road graph: node \"" + from + "\" links to " + std::to_string(i) + ", which is no node; the link is left out");
        return nullptr;
    };
    // A second pass, since a link may name a node further down the list, which must exist first.
    for (size_t k = 0; k < file.nodes.size(); ++k) {
        for (const GraphLinkRecord& l : file.nodes[k].links)
            if (auto n = at(l.to, file.nodes[k].name)) nodes[k]->NodeLinks.push_back({n, l.SpacerLineWidth});
        for (int32_t old : file.nodes[k].oldLinks)
            if (auto n = at(old, file.nodes[k].name)) nodes[k]->Links.push_back(n);
    }
    return nodes;
}

NodeGraphFile FileFromNodes(const std::vector<std::shared_ptr<Node>>& nodes) {
    std::unordered_map<const Node*, int32_t> index;
    for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i].get()] = static_cast<int32_t>(i);
    NodeGraphFile file;
    for (const auto& n : nodes) {
        GraphNodeRecord r;
        r.name = n->Name;
        r.position = n->Position;
        r.LineCount = n->LineCount;
        r.SpeedLimit = std::isinf(n->SpeedLimit) ? RoadMapPoint::NoSpeedLimit : n->SpeedLimit;
        // Links to nodes that have gone or are not in the list find no index and are left out
        // without a message.
        for (const NodeLink& l : n->NodeLinks)
            if (auto it = index.find(l.Link.lock().get()); it != index.end()) r.links.push_back({it->second, l.SpacerLineWidth});
        for (const auto& old : n->Links)
            if (auto it = index.find(old.lock().get()); it != index.end()) r.oldLinks.push_back(it->second);
        file.nodes.push_back(std::move(r));
    }
    return file;
}

template <class T>
T ReadRecordFile(const std::string& text) {
    engine::SerialValue v = engine::ObjectJson::Read(text, engine::Serial<T>::Desc());
    // A null value holds no record to unbox, so it is reported as a SerialError.
    if (v.IsNull()) throw engine::SerialError("empty file");
    return engine::Serial<T>::Unbox(v);
}

template <class T>
std::string WriteRecordFile(const T& record) {
    return engine::ObjectJson::Write(engine::Serial<T>::Box(record), engine::Serial<T>::Desc());
}

// The template bodies live in this .cpp, so each record type needs its instantiation here; another
// type used elsewhere would fail to link without one.
template NodeGraphFile ReadRecordFile<NodeGraphFile>(const std::string&);
template MarkerFile ReadRecordFile<MarkerFile>(const std::string&);
template RoadMapFile ReadRecordFile<RoadMapFile>(const std::string&);
template std::string WriteRecordFile<NodeGraphFile>(const NodeGraphFile&);
template std::string WriteRecordFile<MarkerFile>(const MarkerFile&);
template std::string WriteRecordFile<RoadMapFile>(const RoadMapFile&);
