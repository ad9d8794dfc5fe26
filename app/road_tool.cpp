// The road-map tool: builds, repairs and numbers road graphs and makes the city's stored maps.
//
//   road_tool generate CITY.json OUT_DIR     the car and sidewalk maps and spawn lists of a city file
//   road_tool build GRAPH.json OUT.json      a node graph, cured, as a road map
//   road_tool repair GRAPH.json OUT.json     older link lists moved over, links made two-way
//   road_tool markers MARKERS.json OUT.json  a road map from numbered markers
//   road_tool number MARKERS.json OUT.json   markers renamed to their numbers
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "city/RoadGraph.h"
#include "city/RoadGraphFile.h"
#include "city/RoadMapTools.h"
#include "content/CityLayout.h"
#include "engine/core/Log.h"
#include "engine/persist/ObjectJson.h"

namespace {
using app::ReadFile;

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << text << "\n";
}

int Generate(const std::string& cityPath, const std::string& outDir) {
    engine::SerialValue v = engine::ObjectJson::Read(ReadFile(cityPath), engine::Serial<content::CityDesc>::Desc());
    content::CityDesc desc = engine::Serial<content::CityDesc>::Unbox(v);
    if (std::string problem = desc.Problem(); !problem.empty()) throw std::runtime_error(cityPath + ": " + problem);
    content::CityLayout city = content::GenerateCity(desc);
    WriteFile(outDir + "/Cars.json", content::RoadMapToJson(city.carMap));
    WriteFile(outDir + "/Pedestrians.json", content::RoadMapToJson(city.pedestrianMap));
    WriteFile(outDir + "/SpawnPoints.json", content::SpawnPointsToJson(city.spawnPoints));
    std::cout << city.carMap.m_Details.size() << " car points, " << city.pedestrianMap.m_Details.size() << " sidewalk points\n";
    return 0;
}

int Build(const std::string& in, const std::string& out) {
    auto nodes = NodesFromFile(ReadRecordFile<NodeGraphFile>(ReadFile(in)));
    RoadMapPreprocessor::CureNodes(nodes);
    RoadMapPreprocessor builder;
    RoadMapFile map{builder.PrebuildRoadPoints(nodes)};
    WriteFile(out, WriteRecordFile(map));
    std::cout << nodes.size() << " nodes, " << map.m_Details.size() << " points\n";
    return 0;
}

int Repair(const std::string& in, const std::string& out) {
    auto nodes = NodesFromFile(ReadRecordFile<NodeGraphFile>(ReadFile(in)));
    ProblemFixer(nodes);
    for (auto& n : nodes) n->Links.clear();  // moved over
    RoadMapPreprocessor::CureNodes(nodes);
    WriteFile(out, WriteRecordFile(FileFromNodes(nodes)));
    return 0;
}

int Markers(const std::string& in, const std::string& out) {
    RoadMapGenerator generator;
    generator.Points = ReadRecordFile<MarkerFile>(ReadFile(in)).markers;
    WriteFile(out, WriteRecordFile(RoadMapFile{generator.CreatPath()}));
    return 0;
}

int Number(const std::string& in, const std::string& out) {
    RoadMapGenerator generator;
    generator.Points = ReadRecordFile<MarkerFile>(ReadFile(in)).markers;
    Rename rename;
    rename.Run({&generator});
    WriteFile(out, WriteRecordFile(MarkerFile{generator.Points}));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::AddStderrSink();
    if (argc != 4) {
        std::cerr << "usage: road_tool generate|build|repair|markers|number IN OUT\n";
        return 2;
    }
    const std::string command = argv[1], in = argv[2], out = argv[3];
    try {
        if (command == "generate") return Generate(in, out);
        if (command == "build") return Build(in, out);
        if (command == "repair") return Repair(in, out);
        if (command == "markers") return Markers(in, out);
        if (command == "number") return Number(in, out);
        std::cerr << "road_tool: unknown command \"" << command << "\"\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "road_tool: " << e.what() << "\n";
        return 1;
    }
}
