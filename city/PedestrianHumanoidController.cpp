#include "city/PedestrianHumanoidController.h"

#include <cmath>

#include "city/BaseNPC.h"
#include "city/TrafficManager.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"

using engine::Vector3;

void PedestrianHumanoidController::InitPedestrianPath(std::shared_ptr<RoadMap> map, int32_t from, int32_t to, int32_t lane) {
    m_Map = std::move(map);
    fromPoint = from;
    toPoint = to;
    line = lane < 1 ? 1 : lane;
    if (m_Map && TrafficManager::IsInitialized())
        TrafficManager::Instance().CalcTargetSidewalkPoint(*m_Map, fromPoint, toPoint, line, startLine, target);
}

void PedestrianHumanoidController::DeInit() {
    BaseControllerNPC::DeInit();
    m_Map.reset();
    fromPoint = toPoint = -1;
}

void PedestrianHumanoidController::NextSegment() {
    if (!m_Map || !TrafficManager::IsInitialized()) return;
    if (!TrafficManager::GetNextRoute(*m_Map, fromPoint, toPoint, line)) return;
    TrafficManager::Instance().CalcTargetSidewalkPoint(*m_Map, fromPoint, toPoint, line, startLine, target);
}

void PedestrianHumanoidController::FixedUpdate() {
    BaseNPC* npc = CurrentControlledNpc();
    if (!IsInited || !npc || !m_Map) return;
    engine::Transform& body = npc->transform();
    Vector3 to = target - body.Position();
    to.y = 0;
    if (to.Magnitude() < ArriveDistance) {
        NextSegment();
        to = target - body.Position();
        to.y = 0;
    }
    const float d = to.Magnitude();
    const Vector3 dir = d > 1e-4f ? to / d : Vector3::Zero();
    if (engine::Rigidbody* rb = npc->NPCRigidbody.Get()) {
        const Vector3 v = rb->Velocity();
        rb->SetVelocity(Vector3(dir.x * WalkSpeed, v.y, dir.z * WalkSpeed));
    }
    if (d > 1e-4f) body.SetRotation(engine::Quaternion::LookRotation(dir));
}
