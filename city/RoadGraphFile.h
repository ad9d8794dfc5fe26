#pragma once
#include <memory>
#include <string>
#include <vector>

#include "city/RoadGraph.h"
#include "city/RoadMapTools.h"
#include "engine/persist/Serial.h"

// The authoring graph as a file: nodes by their place in the list, links by the linked node's
// place. A speed limit of 3.4028235e38 is no limit.
struct GraphLinkRecord {
    int32_t to = 0;
    float SpacerLineWidth = 0;
    static void Describe(engine::RecordBuilder<GraphLinkRecord>& r) {
        r.Name("GraphLink").Field("to", &GraphLinkRecord::to).Field("SpacerLineWidth", &GraphLinkRecord::SpacerLineWidth);
    }
};
struct GraphNodeRecord {
    std::string name;
    RoadMapPosition position;
    int32_t LineCount = 1;
    float SpeedLimit = RoadMapPoint::NoSpeedLimit;
    std::vector<GraphLinkRecord> links;
    std::vector<int32_t> oldLinks;  // the older link list
    static void Describe(engine::RecordBuilder<GraphNodeRecord>& r) {
        r.Name("GraphNode")
            .Field("name", &GraphNodeRecord::name)
            .Field("position", &GraphNodeRecord::position)
            .Field("LineCount", &GraphNodeRecord::LineCount)
            .Field("SpeedLimit", &GraphNodeRecord::SpeedLimit)
            .Field("links", &GraphNodeRecord::links)
            .Field("oldLinks", &GraphNodeRecord::oldLinks);
    }
};
struct NodeGraphFile {
    std::vector<GraphNodeRecord> nodes;
    static void Describe(engine::RecordBuilder<NodeGraphFile>& r) { r.Name("NodeGraph").Field("nodes", &NodeGraphFile::nodes); }
};
struct MarkerFile {
    std::vector<RoadMarker> markers;
    static void Describe(engine::RecordBuilder<MarkerFile>& r) { r.Name("RoadMarkers").Field("markers", &MarkerFile::markers); }
};
struct RoadMapFile {
    std::vector<RoadMapPoint> m_Details;
    static void Describe(engine::RecordBuilder<RoadMapFile>& r) { r.Name("RoadMapFile").Field("m_Details", &RoadMapFile::m_Details); }
};

// A link to a place outside the list is left out with a logged error.
std::vector<std::shared_ptr<Node>> NodesFromFile(const NodeGraphFile& file);
NodeGraphFile FileFromNodes(const std::vector<std::shared_ptr<Node>>& nodes);

// Text of the files; reading throws engine::SerialError / JsonParseError on a text that is not one.
template <class T>
T ReadRecordFile(const std::string& text);
template <class T>
std::string WriteRecordFile(const T& record);
