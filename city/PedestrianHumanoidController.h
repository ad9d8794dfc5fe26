#pragma once
#include <cstdint>
#include <memory>

#include "city/RoadMapPoint.h"
#include "city/SimpleHumanoidController.h"
#include "framework/SlowUpdateProc.h"

// Walks its NPC along the sidewalk lanes: to the end of its lane on the current segment, then on
// to the next segment by the route rule; blocked for more than 4 s it turns back the way it came.
class PedestrianHumanoidController : public SimpleHumanoidController {
public:
    static constexpr float StayTimeout = 4;
    static constexpr float TickPeriod = 0.5f;

    // Starts the walk on segment from -> to, sidewalk lane `line` (1-based).
    void InitPedestrianPath(std::shared_ptr<RoadMap> map, int32_t from, int32_t to, int32_t line);
    // Without a route given by then, the first tick starts the walk from the nearest sidewalk
    // point of the NPC's sector (none: the NPC stands where it is).
    void Init(BaseNPC& controlledNPC) override;
    void DeInit() override;
    // The move point: the end of the current lane on the current segment.
    void RecalcMovePoint();
    // One route decision, `elapsed` seconds after the previous one (the 0.5 s tick runs it).
    void Tick(float elapsed);

    int32_t FromPoint() const { return currentFromPoint; }
    int32_t ToPoint() const { return currentToPoint; }
    int32_t Line() const { return currentLine; }
    float StayingTime() const { return stayingTime; }
    const engine::Vector3& Target() const { return MovePoint; }

    void Awake() override;
    void FixedUpdate() override { slowUpdateProc.ProceedOnFixedUpdate(); }

private:
    SlowUpdateProc slowUpdateProc;
    std::shared_ptr<RoadMap> m_Map;
    int32_t currentFromPoint = -1, currentToPoint = -1, currentLine = 1;
    float stayingTime = 0;
    bool findOwnRoute = false;
    void StartFromNearestPoint();
};
