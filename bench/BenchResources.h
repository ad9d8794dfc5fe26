#pragma once
// Benchmarks of the game scene measure nothing without its resources: such a run stops before the
// first case with one line saying where the resources were looked for.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Application.h"

namespace bench {

inline bool RequireResources(const char* benchmark) {
    if (const std::string problem = engine::Application::ResourcesProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", benchmark, problem.c_str());
        std::exit(2);
    }
    return true;
}

}  // namespace bench
