#pragma once
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "city/RoadMapPoint.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

// The authoring graph the road maps are built from: nodes a designer places and links, built once
// into the flat point lists the traffic reads (RoadMap). Nothing here runs while the game plays;
// the road tool and the city generator use it. Nodes are owned by the caller's list
// (std::shared_ptr); links hold them weakly.
class Node;

struct NodeLink {
    std::weak_ptr<Node> Link;
    float SpacerLineWidth = 0;  // centre line to the first lane's inner edge, from the owner towards Link
};

class Node {
public:
    std::string Name;
    engine::Vector3 Position;
    int LineCount = 1;
    float SpeedLimit = std::numeric_limits<float>::infinity();  // km/h; infinity: no limit
    float DebugSize = 10;
    engine::Color DebugColor{1, 1, 0, 0.5f};
    std::vector<std::weak_ptr<Node>> Links;  // the older link list, read only by ProblemFixer
    std::vector<NodeLink> NodeLinks;

    // The Link of every NodeLink, in order (empty entries for links whose node has gone).
    std::vector<std::shared_ptr<Node>> GetLinkedNodesList() const;
    // The width of the first link to toNode; 0 without one.
    float GetSpaceLineWidthToNode(const Node* toNode) const;
};

struct NodeHelper {
    // The last link of the list whose Link is exampleNode; null without one.
    static NodeLink* FindLink(std::vector<NodeLink>& linkList, const Node* exampleNode);
};

struct RoadPoint;
struct RoadLink {
    std::weak_ptr<RoadPoint> Link;
    float SpacerLineWidth = 0;
};
struct RoadPoint {
    engine::Vector3 Point;
    std::vector<RoadLink> RoadLinks;
    int LineCount = 1;
    float SpeedLimit = RoadMapPoint::NoSpeedLimit;
    float GetSpaceLineWidthToNode(const RoadPoint* toNode) const;
};

// Repeats the older link list of every node as width-0 links, for graphs drawn before links had
// widths.
void ProblemFixer(const std::vector<std::shared_ptr<Node>>& nodes);

class RoadMapPreprocessor {
public:
    static constexpr float NodesMaxDistance = 50;  // no built link is longer

    // Two-way links without self-links: a missing or self link goes, a one-way link gets its
    // reverse (same width) on the linked node.
    static void CureNodes(const std::vector<std::shared_ptr<Node>>& nodes);
    // The flat point list of the graph: a point per node with links (depth first from each node in
    // order), links longer than NodesMaxDistance split into equal pieces by inserted points.
    // A link to a node that got no point is dropped with a logged error.
    std::vector<RoadMapPoint> PrebuildRoadPoints(const std::vector<std::shared_ptr<Node>>& nodes);
    // After a build: each node's position in the built list (-1 for a node without a point).
    std::vector<int> NodePointIndices(const std::vector<std::shared_ptr<Node>>& nodes) const;

private:
    void Visit(const std::shared_ptr<Node>& node);
    void SplitLongLinks(const std::shared_ptr<RoadPoint>& rp);

    std::vector<std::shared_ptr<RoadPoint>> points;
    std::unordered_set<const Node*> usedNodes;
    std::unordered_set<const RoadPoint*> usedRPs;
    std::vector<std::pair<const Node*, std::shared_ptr<RoadPoint>>> nodeToPoints;
    std::unordered_map<const Node*, size_t> nodeToPointIndex_;
    int dropped_ = 0;
};

// The same map numbered anew: `order` lists the old positions in their new order (each once);
// links follow their points.
std::vector<RoadMapPoint> ReorderRoadMap(const std::vector<RoadMapPoint>& map, const std::vector<int>& order);
