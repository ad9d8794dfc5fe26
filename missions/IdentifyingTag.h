#pragma once
#include <string>

#include "engine/core/Behaviour.h"

// A name a scene object is found by, for switching whole groups of objects: the quest hub hides
// every object tagged "Quest" while a hostile mode runs.
class IdentifyingTag : public engine::Behaviour {
public:
    static constexpr const char* kQuest = "Quest";
    std::string knownTag;
};
