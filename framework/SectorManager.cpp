/*
 * Divides a square area around this object into numbered cells and tells listeners which to
 * activate or deactivate as the main camera moves. FixedUpdate drives SectorStatusUpdate at an
 * interval that shrinks with speed; it compares the block around the camera with activeSectors and
 * raises the differences. TakeViewer binds the camera on first use, so queries work before the
 * first update, and it fills the first block without raising an event. Cells are numbered along x,
 * then z, and -1 means off the grid.
 */
#include "framework/SectorManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

using engine::Vector3;

namespace {
bool Contains(const std::vector<int32_t>& set, int32_t sector) {
    return std::find(set.begin(), set.end(), sector) != set.end();
}
// a minus b, in a's order.
void Difference(const std::vector<int32_t>& a, const std::vector<int32_t>& b, std::vector<int32_t>& out) {
    // The output is emptied before the inputs are read, so out must be neither a nor b.
    out.clear();
    for (int32_t s : a)
        if (!Contains(b, s)) out.push_back(s);
}
// The sign of a direction component that clearly points along its axis, else 0.
int32_t MarkedSign(float w) {
    // For a unit direction of (0.95, 0.31) both axes count and the step is diagonal; for (0.98,
    // 0.2) only x does.
    if (std::fabs(w) <= 0.3f) return 0;
    return w >= 0 ? 1 : -1;
}
}  // namespace

Vector3 SectorManager::StartPoint() const {
    // Half the grid's side: 10 cells of 50 give 250, so the grid runs from -250 to 250 around the
    // object.
    const float h = SectorSize * static_cast<float>(SectorLineCount) * 0.5f;
    return transform().Position() - Vector3(h, 0, h);
}

Vector3 SectorManager::EndPoint() const {
    const float h = SectorSize * static_cast<float>(SectorLineCount) * 0.5f;
    return transform().Position() + Vector3(h, 0, h);
}

Vector3 SectorManager::GetSectorCenter(int32_t sector) const {
    int32_t x = 0, z = 0;
    GetSectorCoords(sector, x, z);
    // In a 10-wide grid of 50 unit cells, sector 12 is x 2, z 1, and its centre lies 125 and 75
    // from the start corner. The index is not checked, so it must be on the grid.
    return StartPoint() + Vector3((static_cast<float>(x) + 0.5f) * SectorSize, 0, (static_cast<float>(z) + 0.5f) * SectorSize);
}

int32_t SectorManager::GetSector(const Vector3& position) const {
    const Vector3 start = StartPoint();
    const Vector3 end = EndPoint();
    // NaN fails both comparisons and lands off the grid.
    if (!(position.x >= start.x && position.x <= end.x && position.z >= start.z && position.z <= end.z)) return -1;
    // The bounds test has to come first, because the cast cuts towards zero and -0.5 would land in
    // cell 0. A point exactly on the far edge passes it, but divides to SectorLineCount, which
    // SectorByCoords turns into -1.
    const auto x = static_cast<int32_t>((position.x - start.x) / SectorSize);
    const auto z = static_cast<int32_t>((position.z - start.z) / SectorSize);
    return SectorByCoords(x, z);
}

int32_t SectorManager::SectorByCoords(int32_t x, int32_t z) const {
    // Without this test x -1, z 1 in a 10-wide grid would give 9, a real cell at the other end of
    // the row before.
    if (x < 0 || x >= SectorLineCount || z < 0 || z >= SectorLineCount) return -1;
    return x + z * SectorLineCount;
}

void SectorManager::GetSectorCoords(int32_t sector, int32_t& x, int32_t& z) const {
    x = sector % SectorLineCount;
    z = sector / SectorLineCount;
}

float SectorManager::DistanceInSectors(int32_t sector1, int32_t sector2) const {
    int32_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    GetSectorCoords(sector1, x1, z1);
    GetSectorCoords(sector2, x2, z2);
    return std::hypot(static_cast<float>(x1 - x2), static_cast<float>(z1 - z2));
}

std::vector<int32_t> SectorManager::GetAroundSectors(int32_t centre) const {
    std::vector<int32_t> out;
    // An off-grid centre has no block at all, which is how leaving the grid deactivates
    // everything.
    if (centre < 0 || centre >= SectorLineCount * SectorLineCount) return out;
    int32_t x = 0, z = 0;
    GetSectorCoords(centre, x, z);
    out.reserve(9);
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dz = -1; dz <= 1; ++dz) {
            if (dx == 0 && dz == 0) continue;
            // Neighbours past the border are dropped, so a corner cell yields 4 sectors including
            // itself.
            const int32_t s = SectorByCoords(x + dx, z + dz);
            if (s >= 0) out.push_back(s);
        }
    out.push_back(centre);
    return out;
}

bool SectorManager::IsInActiveSector(const Vector3& position) {
    TakeViewer();
    const int32_t sector = GetSector(position);
    // Must precede the comparison: viewerSector is also -1 when the camera is off the grid, and
    // two off-grid places would match.
    if (sector < 0) return false;
    return sector == viewerSector || Contains(activeSectors, sector);
}

std::vector<int32_t> SectorManager::GetAllActiveSectors() {
    std::vector<int32_t> out;
    GetAllActiveSectorsNonAlloc(out);
    return out;
}

void SectorManager::GetAllActiveSectorsNonAlloc(std::vector<int32_t>& out) {
    TakeViewer();
    // Appends without clearing out. The viewer's sector is added on top of the block, so it can
    // appear twice, and it is -1 off the grid.
    out.insert(out.end(), activeSectors.begin(), activeSectors.end());
    out.push_back(viewerSector);
}

Vector3 SectorManager::DynamicWorldCenter() {
    TakeViewer();
    if (engine::Transform* viewer = dynamicWorldCenter.Get()) return viewer->Position();
    return dynamicWorldCenterOld;
}

void SectorManager::Awake() {
    // A manager that fails to register keeps running unset, so it neither updates nor takes a
    // viewer.
    if (!RegisterInstance()) return;
    running = true;
    sectorUpdateProc = SlowUpdateProc([this] { SectorStatusUpdate(sectorUpdateProc.DeltaTime()); }, 1.0f);
}

// The viewer and the first block are taken at the first use, at the latest here: the scene sets
// the grid and makes its camera after adding the manager.
void SectorManager::Start() { TakeViewer(); }

void SectorManager::FixedUpdate() {
    if (running) sectorUpdateProc.ProceedOnFixedUpdate();
}

void SectorManager::OnDestroy() { UnregisterInstance(); }

bool SectorManager::TakeViewer() {
    // Once taken, this stays true even if the camera is destroyed, so callers still have to test
    // dynamicWorldCenter.
    if (viewerTaken || !running) return viewerTaken;
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return false;
    dynamicWorldCenter = &camera->transform();
    viewerTaken = true;
    // The first velocity estimate starts from here, not from the origin.
    dynamicWorldCenterOld = camera->transform().Position();
    viewerSector = GetSector(dynamicWorldCenterOld);
    activeSectors = GetAroundSectors(viewerSector);
    return true;
}

void SectorManager::SectorStatusUpdate(float dt) {
    if (!running) return;
    if (!TakeViewer()) {
        if (!missingViewerLogged) engine::Log::Error("SectorManager: no main camera to follow; no sector is streamed");
        missingViewerLogged = true;
        return;
    }
    engine::Transform* viewer = dynamicWorldCenter.Get();
    if (!viewer) return;  // the camera went away: the sectors stay as they are
    const Vector3 current = viewer->Position();

    // Old minus new, so the vector points backwards. A zero dt gives no velocity instead of a
    // division by zero.
    Vector3 v = dt > 0 ? (dynamicWorldCenterOld - current) / dt : Vector3::Zero();
    v.y = 0;
    if (v.Magnitude() < VelocityEpsilon) v = Vector3::Zero();
    dynamicCenterVelocity = v;
    const float speed = v.Magnitude();
    // Faster movement means more frequent checks: when speed times the factor is 1, the interval
    // is halved. At rest the added 1 leaves SectorUpdateTime as it is.
    sectorUpdateProc.SetUpdateTime(SectorUpdateTime / (speed * SectorUpdateTimeSpeedFactor + 1));

    const int32_t c = GetSector(current);
    // An empty block forces a rebuild even in the same cell, which is how the sectors return after
    // a refresh.
    if (activeSectors.empty() || c != viewerSector) {
        newSet = GetAroundSectors(c);
        if (speed > ExtraSectorsAtVelocity && c >= 0) {
            const Vector3 u = speed > 1e-5f ? v / speed : Vector3::Zero();
            // v points against the motion, so one cell forward is minus its sign.
            const int32_t ahead = SectorByCoords(c % SectorLineCount - MarkedSign(u.x), c / SectorLineCount - MarkedSign(u.z));
            // At sector 12 of a 10-wide grid, moving towards positive x, the cell ahead is 13 and
            // its block adds 4, 14 and 24.
            if (ahead >= 0)
                for (int32_t s : GetAroundSectors(ahead))
                    if (!Contains(newSet, s)) newSet.push_back(s);
        }
        Difference(newSet, activeSectors, activated);
        Difference(activeSectors, newSet, deactivated);
        if (IsDebug) {
            debugActiveSectors = activated;
            debugDeactiveSectors = deactivated;
        }
        // Skipped during a refresh, as the block is about to be switched off and emptied; the next
        // update raises the whole block as activated.
        if (!refreshSectors) activateSectors.Raise(activated);
        deactivateSectors.Raise(deactivated);
        // Swapped after the events, so a listener that queries the manager meanwhile still sees
        // the old block.
        activeSectors.swap(newSet);
        viewerSector = c;
    }
    if (refreshSectors) {
        refreshSectors = false;
        if (IsDebug) debugDeactiveSectors = activeSectors;
        // Raised before clearing, because the listeners receive this very list.
        deactivateSectors.Raise(activeSectors);
        activeSectors.clear();
    }
    // Stored last, since the velocity above needs the position from the previous update.
    dynamicWorldCenterOld = current;
}
