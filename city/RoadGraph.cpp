/*
 * Turns a graph of linked nodes into a flat list of points that refer to each other by list
 * position. Raw links go through ProblemFixer (older lists) and CureNodes (both directions
 * present) before PrebuildRoadPoints. That build runs in three passes: Visit makes a point per
 * linked node, SplitLongLinks puts extra points into long links, and the last pass swaps weak
 * pointers for indices. The passes share the member tables, which stay filled so that
 * NodePointIndices can answer for the latest build. ReorderRoadMap works on a finished list alone.
 */
#include "city/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"

std::vector<std::shared_ptr<Node>> Node::GetLinkedNodesList() const {
    std::vector<std::shared_ptr<Node>> list;
    list.reserve(NodeLinks.size());
    // An expired link gives a null entry instead of being skipped, so entry i still belongs to
    // NodeLinks[i]; Visit relies on that.
    for (const NodeLink& l : NodeLinks) list.push_back(l.Link.lock());
    return list;
}

float Node::GetSpaceLineWidthToNode(const Node* toNode) const {
    for (const NodeLink& l : NodeLinks)
        if (l.Link.lock().get() == toNode) return l.SpacerLineWidth;
    return 0;
}

// Searches from the back, so among doubled links the last wins, whereas GetSpaceLineWidthToNode
// takes the first.
NodeLink* NodeHelper::FindLink(std::vector<NodeLink>& linkList, const Node* exampleNode) {
    for (auto it = linkList.rbegin(); it != linkList.rend(); ++it)
        if (it->Link.lock().get() == exampleNode) return &*it;
    return nullptr;
}

float RoadPoint::GetSpaceLineWidthToNode(const RoadPoint* toNode) const {
    for (const RoadLink& l : RoadLinks)
        if (l.Link.lock().get() == toNode) return l.SpacerLineWidth;
    return 0;
}

void ProblemFixer(const std::vector<std::shared_ptr<Node>>& nodes) {
    for (const auto& node : nodes)
        if (node)
            for (const auto& old : node->Links) node->NodeLinks.push_back({old, 0});
}

void RoadMapPreprocessor::CureNodes(const std::vector<std::shared_ptr<Node>>& nodes) {
    for (const auto& node : nodes) {
        if (!node) continue;
        std::vector<size_t> remove;
        for (size_t i = 0; i < node->NodeLinks.size(); ++i) {
            std::shared_ptr<Node> linked = node->NodeLinks[i].Link.lock();
            if (!linked || linked == node) {
                remove.push_back(i);
                continue;
            }
            auto back = linked->GetLinkedNodesList();
            if (std::find(back.begin(), back.end(), node) == back.end())
                linked->NodeLinks.push_back({node, node->NodeLinks[i].SpacerLineWidth});
        }
        // Erasing from the highest index down keeps the lower recorded ones right: with 1 and 3
        // recorded, taking 1 first would shift entry 3 to 2.
        for (auto it = remove.rbegin(); it != remove.rend(); ++it) node->NodeLinks.erase(node->NodeLinks.begin() + static_cast<long>(*it));
    }
}

void RoadMapPreprocessor::Visit(const std::shared_ptr<Node>& node) {
    if (!node || usedNodes.count(node.get()) || node->NodeLinks.empty()) return;
    // Marked before the links are followed, so a ring such as A-B-A ends instead of recursing
    // forever.
    usedNodes.insert(node.get());
    auto rp = std::make_shared<RoadPoint>();
    rp->Point = node->Position;
    rp->LineCount = node->LineCount;
    rp->SpeedLimit = std::isinf(node->SpeedLimit) ? RoadMapPoint::NoSpeedLimit : node->SpeedLimit;
    rp->RoadLinks.resize(node->NodeLinks.size());
    points.push_back(rp);
    // Holds the place in nodeToPoints, not a reference, because the nested Visit calls append to
    // that vector and may move its storage.
    nodeToPointIndex_[node.get()] = nodeToPoints.size();
    nodeToPoints.emplace_back(node.get(), rp);
    const auto linked = node->GetLinkedNodesList();
    for (size_t i = 0; i < linked.size(); ++i) {
        if (!linked[i]) continue;
        if (!usedNodes.count(linked[i].get())) Visit(linked[i]);
        auto found = nodeToPointIndex_.find(linked[i].get());
        if (found == nodeToPointIndex_.end()) continue;  // a node without links: no point to link to
        // Set only after the nested Visit, when the linked node's point exists. Slots skipped
        // above stay empty, and PrebuildRoadPoints counts them as dropped.
        rp->RoadLinks[i] = {nodeToPoints[found->second].second, node->GetSpaceLineWidthToNode(linked[i].get())};
    }
}

void RoadMapPreprocessor::SplitLongLinks(const std::shared_ptr<RoadPoint>& rp) {
    if (usedRPs.count(rp.get())) return;
    usedRPs.insert(rp.get());
    for (size_t i = 0; i < rp->RoadLinks.size(); ++i) {
        std::shared_ptr<RoadPoint> to = rp->RoadLinks[i].Link.lock();
        // For a two-way link, the end handled first splits both directions; from the other end the
        // work is already done.
        if (!to || usedRPs.count(to.get())) continue;
        const engine::Vector3 delta = to->Point - rp->Point;
        const float d = delta.Magnitude();
        if (d <= NodesMaxDistance) continue;
        // The piece length d / (count + 1) stays below the maximum: 120 gives count 2 and three
        // pieces of 40; 60 gives count 1 and two pieces of 30.
        const int count = std::max(1, static_cast<int>(d / NodesMaxDistance));
        const engine::Vector3 dir = d > 1e-5f ? delta / d : engine::Vector3::Zero();
        const float step = d / static_cast<float>(count + 1);
        // One width serves both directions of every piece: 2 one way and 4 the other become 3.
        const float width = (to->GetSpaceLineWidthToNode(rp.get()) + rp->GetSpaceLineWidthToNode(to.get())) * 0.5f;
        std::shared_ptr<RoadPoint> previous = rp;
        for (int j = 1; j <= count; ++j) {
            auto p = std::make_shared<RoadPoint>();
            p->Point = rp->Point + dir * (step * static_cast<float>(j));
            p->LineCount = rp->LineCount;
            p->RoadLinks.resize(2);
            // Slot 0 leads back towards rp, slot 1 onwards; slot 1 is filled when the next point
            // is made, or after the loop with the far end.
            p->RoadLinks[0] = {previous, width};
            usedRPs.insert(p.get());
            points.push_back(p);
            if (previous == rp) rp->RoadLinks[i] = {p, width};
            else previous->RoadLinks[1] = {p, width};
            previous = p;
        }
        // The far end's first link back to rp now leads to the last inserted point; otherwise the
        // way back would jump over the whole chain.
        for (RoadLink& back : to->RoadLinks)
            if (back.Link.lock() == rp) {
                back = {previous, width};
                break;
            }
        previous->RoadLinks[1] = {to, width};
    }
}

std::vector<RoadMapPoint> RoadMapPreprocessor::PrebuildRoadPoints(const std::vector<std::shared_ptr<Node>>& nodes) {
    usedNodes.clear();
    nodeToPoints.clear();
    nodeToPointIndex_.clear();
    points.clear();
    dropped_ = 0;
    for (const auto& node : nodes) Visit(node);
    usedRPs.clear();
    for (const auto& [node, rp] : std::vector(nodeToPoints)) SplitLongLinks(rp);

    std::unordered_map<const RoadPoint*, int> index;
    for (size_t i = 0; i < points.size(); ++i) index[points[i].get()] = static_cast<int>(i);
    std::vector<RoadMapPoint> out;
    out.reserve(points.size());
    for (const auto& p : points) {
        RoadMapPoint q;
        q.Point = p->Point;
        q.LineCount = p->LineCount;
        q.SpeedLimit = p->SpeedLimit;
        for (const RoadLink& l : p->RoadLinks) {
            auto target = l.Link.lock();
            if (!target) {
                ++dropped_;
                continue;
            }
            q.links.push_back({index.at(target.get()), l.SpacerLineWidth});
        }
        out.push_back(std::move(q));
    }
    if (dropped_ > 0)
        engine::Log::Error("RoadMapPreprocessor: " + std::to_string(dropped_) +
                           " links lead to nodes without links of their own and were left out; cure the nodes first");
    return out;
}

// Goes from a node to its entry in nodeToPoints, then to that point's list position. The keys are
// node addresses, so the nodes must be the same objects the last build saw.
std::vector<int> RoadMapPreprocessor::NodePointIndices(const std::vector<std::shared_ptr<Node>>& nodes) const {
    std::unordered_map<const RoadPoint*, int> index;
    for (size_t i = 0; i < points.size(); ++i) index[points[i].get()] = static_cast<int>(i);
    std::vector<int> result;
    for (const auto& node : nodes) {
        auto found = node ? nodeToPointIndex_.find(node.get()) : nodeToPointIndex_.end();
        result.push_back(found == nodeToPointIndex_.end() ? -1 : index.at(nodeToPoints[found->second].second.get()));
    }
    return result;
}

std::vector<RoadMapPoint> ReorderRoadMap(const std::vector<RoadMapPoint>& map, const std::vector<int>& order) {
    std::vector<int> newIndex(map.size(), -1);
    // For order {2, 0} of a three-point map newIndex becomes {1, -1, 0}, so links to old point 1
    // are left out. The entries index the map directly and must lie within it.
    for (size_t k = 0; k < order.size(); ++k) newIndex[static_cast<size_t>(order[k])] = static_cast<int>(k);
    std::vector<RoadMapPoint> out;
    out.reserve(order.size());
    for (int old : order) {
        RoadMapPoint p = map[static_cast<size_t>(old)];
        p.links.clear();
        for (const RoadMapLink& l : map[static_cast<size_t>(old)].links)
            if (l.index >= 0 && static_cast<size_t>(l.index) < map.size() && newIndex[static_cast<size_t>(l.index)] >= 0)
                p.links.push_back({newIndex[static_cast<size_t>(l.index)], l.SpacerLineWidth});
        out.push_back(std::move(p));
    }
    return out;
}
