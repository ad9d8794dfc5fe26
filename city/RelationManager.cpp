/*
 * Turns a text resource into relation tables and tells which factions are left out of saving. Load
 * logs a missing text, a null result or a SerialError and then hands back BuiltIn, so in these
 * cases the caller still gets a table object and not a null pointer.
 */
#include "city/RelationManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/persist/ObjectJson.h"

bool RelationManager::IsIgnored(Faction faction) const {
    return std::find(ignoredFactionsToSave.begin(), ignoredFactionsToSave.end(), faction) != ignoredFactionsToSave.end();
}

std::shared_ptr<RelationManager> RelationManager::BuiltIn() {
    // Default member values apply: both relation lists are empty, but Police and Civilian are
    // still ignored for saving.
    return std::make_shared<RelationManager>();
}

std::shared_ptr<RelationManager> RelationManager::Load(const std::string& resource) {
    auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Log::Error("RelationManager: no text resource " + resource + "; the built-in tables are used");
        return BuiltIn();
    }
    try {
        engine::SerialValue value = engine::ObjectJson::Read(*text, engine::Serial<RelationManager>::Desc());
        if (!value.IsNull()) return std::make_shared<RelationManager>(engine::FromValue<RelationManager>(value));
        engine::Log::Error("RelationManager: " + resource + " holds no tables; the built-in tables are used");
    } catch (const engine::SerialError& e) {
        engine::Log::Error("RelationManager: " + resource + " could not be read (" + e.what() +
                           "); the built-in tables are used");
    }
    return BuiltIn();
}
