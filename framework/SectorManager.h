#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneInstance.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/SlowUpdateProc.h"

// Streams the city by sectors: a square grid centred on the manager's own position, of which the
// 3 x 3 block around the viewer (the main camera) and, at speed, the block one sector ahead are
// active. Listeners hear the sectors that enter and leave the active set. Heights are ignored.
class SectorManager : public engine::Behaviour,
                      public engine::SceneInstance<SectorManager, engine::Registration::FirstWins,
                                                   engine::WhenMissing::Throw> {
public:
    using SectorStatusChange = std::function<void(const std::vector<int32_t>& sectors)>;

    static constexpr float VelocityEpsilon = 0.1f;          // slower counts as standing still
    static constexpr float ExtraSectorsAtVelocity = 15.0f;  // the look-ahead block above this

    // Scene settings.
    float SectorUpdateTime = 2;             // s, the period at rest
    float SectorUpdateTimeSpeedFactor = 0.2f;
    float SectorSize = 100;
    int32_t SectorLineCount = 10;
    bool IsDebug = false;  // keeps the last event arrays

    SectorManager() = default;
    SectorManager(const SectorManager&) = delete;  // a scene manager, never part of a template
    SectorManager& operator=(const SectorManager&) = delete;

    // Grid geometry.
    engine::Vector3 StartPoint() const;  // the corner of smallest x and z
    engine::Vector3 EndPoint() const;
    engine::Vector3 GetSectorCenter(int32_t sector) const;
    float SectorCount() const { return static_cast<float>(SectorLineCount) * static_cast<float>(SectorLineCount); }
    // -1 off the grid.
    int32_t GetSector(const engine::Vector3& position) const;
    int32_t SectorByCoords(int32_t x, int32_t z) const;
    void GetSectorCoords(int32_t sector, int32_t& x, int32_t& z) const;
    float DistanceInSectors(int32_t sector1, int32_t sector2) const;
    // The neighbours in x-major order, then the centre itself; empty off the grid.
    std::vector<int32_t> GetAroundSectors(int32_t centre) const;

    // Off the grid nothing is active, whatever the viewer's sector.
    bool IsInActiveSector(const engine::Vector3& position);
    // The active sectors followed by the viewer's sector (so it is listed twice).
    std::vector<int32_t> GetAllActiveSectors();
    // Appends the same to the caller's list without clearing it.
    void GetAllActiveSectorsNonAlloc(std::vector<int32_t>& out);

    // Listeners are called in the order added; one added with an owner is dropped once that
    // owner is destroyed.
    void AddOnActivateListener(SectorStatusChange listener) { activateSectors.Add(std::move(listener)); }
    void AddOnActivateListener(const engine::Object& owner, SectorStatusChange listener) {
        activateSectors.Add(owner, std::move(listener));
    }
    void AddOnDeactivateListener(SectorStatusChange listener) { deactivateSectors.Add(std::move(listener)); }
    void AddOnDeactivateListener(const engine::Object& owner, SectorStatusChange listener) {
        deactivateSectors.Add(owner, std::move(listener));
    }

    // After the player's death: every active sector is deactivated at the next recomputation and
    // the block around the viewer comes back at the one after.
    void PlayerDieEvent() { refreshSectors = true; }

    engine::Vector3 DynamicWorldCenter();
    float DynamicSectorSize() const { return IsExtraSectors() ? SectorSize * 2 : SectorSize; }
    bool IsExtraSectors() const { return dynamicCenterVelocity.Magnitude() > ExtraSectorsAtVelocity; }

    // State, for tools and tests.
    int32_t ViewerSector() const { return viewerSector; }
    const std::vector<int32_t>& ActiveSectors() const { return activeSectors; }
    float UpdateTime() const { return sectorUpdateProc.UpdateTime(); }
    engine::Vector3 ViewerVelocity() const { return dynamicCenterVelocity; }
    const std::vector<int32_t>& DebugActiveSectors() const { return debugActiveSectors; }
    const std::vector<int32_t>& DebugDeactiveSectors() const { return debugDeactiveSectors; }

    // One recomputation now, with `deltaTime` since the previous one (the ticker runs it at its
    // period; tools and the benchmark call it directly).
    void SectorStatusUpdate(float deltaTime);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Takes the main camera on first use; false while there is none.
    bool TakeViewer();

    engine::Event<const std::vector<int32_t>&> activateSectors;
    engine::Event<const std::vector<int32_t>&> deactivateSectors;
    SlowUpdateProc sectorUpdateProc;
    engine::Ref<engine::Transform> dynamicWorldCenter;
    bool viewerTaken = false;
    bool missingViewerLogged = false;
    bool running = false;  // the registered manager; a second one does nothing
    int32_t viewerSector = 0;
    std::vector<int32_t> activeSectors;
    std::vector<int32_t> debugActiveSectors, debugDeactiveSectors;
    engine::Vector3 dynamicCenterVelocity;
    engine::Vector3 dynamicWorldCenterOld;
    bool refreshSectors = false;
    // Scratch sets of the recomputation, kept to avoid allocating per run.
    std::vector<int32_t> newSet, activated, deactivated;
};
