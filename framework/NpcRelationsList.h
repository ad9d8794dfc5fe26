#pragma once
#include "framework/BaseListScriptable.h"

struct NpcRelations;  // city: the relation of two factions

// The relations between factions.
class NpcRelationsList : public BaseListScriptable<NpcRelations> {
public:
    static constexpr const char* AssetName = "NpcRelationsList";
};
