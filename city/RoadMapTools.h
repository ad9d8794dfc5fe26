#pragma once
#include <memory>
#include <string>
#include <vector>

#include "city/RoadGraph.h"
#include "engine/math/Vector3.h"
#include "engine/persist/Serial.h"

// What the designer's tools do to the authoring graph (the road tool runs them over files):
// linking nodes by hand, undoing placed nodes, and the older marker-based map generator with its
// numbering. Messages go to the log.

// Links a chosen source node to a chosen linked node.
class TrafficNodeClick {
public:
    bool isWork = false;
    std::weak_ptr<Node> sourceNode, linkedNode;
    bool sourceNodeIsSet = false, linkedNodeIsSet = false;
    NodeLink newLink;
    std::string linkNodes, clearNodes, deleteLink;  // shortcut labels

    void CreateLink();
    void ClearSources();
    // Removes the source's last link.
    void DeleteLink();
};

// The nodes placed one after another, newest last, and the last node of each graph.
class TrafficPointClick {
public:
    static constexpr const char* VehicleNodes = "VehicleNodes";
    static constexpr const char* PedestrianNodes = "PedestrianNodes";
    struct Placed {
        std::shared_ptr<Node> node;
        std::string parent;  // VehicleNodes or PedestrianNodes
    };

    std::shared_ptr<Node> CarsNode, PedestrainNode;
    static inline bool SelectCarTraffic = false, SelectPedestrianTraffic = false, SelectPedestrianNodeNet = false, DrawCursor = false;
    static inline engine::Vector3 CursorPosition;
    static inline int netLenth = 5;
    static inline float distanceBetweenNodes = 10;
    static inline bool connectNextNode = true;
    bool CarTrafficSelected = false, PedestrianTrafficSelected = false, PedestrianNodeNetSelected = false, DrawCursorSelected = false;
    int NodeNetLenth = 5;
    float DistanceBetweenNodes = 5;
    bool ConnectNextNode = true;
    std::string DeleteLastPoint, ClearLastPoint;
    std::vector<Placed> tmpArray;

    // Takes back the newest node; the one before becomes the last of its graph.
    void CtrlZ();
    // The newest node loses its links.
    void ClearLastLinks();
};

// A marker of the older generator: an object named by its number.
struct RoadMarker {
    std::string name;
    RoadMapPosition position;
    static void Describe(engine::RecordBuilder<RoadMarker>& r) {
        r.Name("RoadMarker").Field("name", &RoadMarker::name).Field("position", &RoadMarker::position);
    }
};

// Fills a map from markers: each links to every other marker whose box (1.75 x 6 x 1.75) lies
// within 50, by the number in that marker's name.
class RoadMapGenerator {
public:
    static constexpr float LinkDistance = 50;
    static inline const engine::Vector3 MarkerBox{1.75f, 6, 1.75f};
    std::vector<RoadMarker> Points;

    // A marker whose name is not a number cannot be linked to: it is left out of every link list,
    // with a logged error naming it.
    std::vector<RoadMapPoint> CreatPath() const;
};

// Numbers the markers of the generators by their place in order ("0", "1", ...), once.
class Rename {
public:
    bool start = true;
    void Run(std::vector<RoadMapGenerator*> mapGenerator);
};
