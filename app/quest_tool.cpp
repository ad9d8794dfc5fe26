// The quest authoring tool: turns a tree of quest and task nodes (docs/missions.md) into the quest
// document the game reads.
//
//   quest_tool build TREE.json OUT.json    the quests below the tree's QwestMaker, as a document
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "missions/QwestMaker.h"

namespace {
using app::ReadFile;

int Build(const std::string& treePath, const std::string& outPath) {
    auto tree = AuthoringObject::FromJson(ReadFile(treePath));
    const AuthoringObject* maker = QwestMaker::FindMaker(*tree);
    if (!maker) throw std::runtime_error(treePath + ": no object carries the QwestMaker component");
    const int errors = engine::Log::Count(engine::LogLevel::Error);
    auto quests = QwestMaker::Rebuild(*maker);
    if (engine::Log::Count(engine::LogLevel::Error) > errors) return 1;  // the reason is logged
    std::ofstream out(outPath, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + outPath);
    out << QwestMaker::Document(quests) << "\n";
    std::cout << quests.size() << " quests written to " << outPath << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::AddStderrSink();
    if (argc != 4 || std::string(argv[1]) != "build") {
        std::cerr << "usage: quest_tool build TREE.json OUT.json\n";
        return 2;
    }
    try {
        return Build(argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "quest_tool: " << e.what() << "\n";
        return 1;
    }
}
