#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"

// Marks a scene object as a city prop that the stash switches by sector.
class CityObject : public engine::Behaviour {};

// Switches static scene objects (city props, respawners, traffic lights, effect areas) on and off
// with the sectors of SectorManager. Each object's sector is taken once, at the first run: the
// managed objects never move between sectors.
class StashManager : public engine::Behaviour,
                     public engine::SceneInstance<StashManager, engine::Registration::FirstWins,
                                                  engine::WhenMissing::FindInScene> {
public:
    // Scene settings.
    engine::Ref<engine::GameObject> RootCity;  // the city props lie under it
    // Filled by UpdateObjects when the scene is built; released at the first run.
    std::vector<engine::Ref<engine::GameObject>> ObjectsToManage;

    StashManager() = default;
    StashManager(const StashManager&) = delete;  // a scene manager, never part of a template
    StashManager& operator=(const StashManager&) = delete;

    // The two listeners of SectorManager.
    void SectorsToUnstash(const std::vector<int32_t>& sectors) { ToggleSectorsObjects(sectors, true); }
    void SectorsToStash(const std::vector<int32_t>& sectors) { ToggleSectorsObjects(sectors, false); }
    void ToggleSectorsObjects(const std::vector<int32_t>& sectors, bool on);

    // The offline listing, run by the scene builder: the objects under RootCity carrying CityObject
    // or PseudoDynamicObject, and the scene's stashable objects of other subsystems (the
    // stashables service). Entries already listed keep their place. Returns the number added.
    int UpdateObjects();

    // The managed objects of a sector (empty for a sector without any), after the first run.
    const std::vector<engine::Ref<engine::GameObject>>& ObjectsOf(int32_t sector) const;
    size_t ManagedCount() const { return managedCount; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Sector s at s + 1, so the objects off the grid (-1) have a slot too.
    std::vector<std::vector<engine::Ref<engine::GameObject>>> objectsMap;
    size_t managedCount = 0;
};

// The stash's build button: runs UpdateObjects of the StashManager on its own object.
class StashHelper : public engine::Behaviour {
public:
    int UpdateObjects();
};
