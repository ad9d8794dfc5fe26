#pragma once
#include "framework/BaseListScriptable.h"

struct PlayerRelations;  // city: the player's relation to a faction

// The player's initial relations to the factions.
class PlayerRelationsList : public BaseListScriptable<PlayerRelations> {
public:
    static constexpr const char* AssetName = "PlayerRelationsList";
};
