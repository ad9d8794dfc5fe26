/*
 * Small behaviours and drawing helpers that the engine's callbacks drive. The drawing methods only
 * append segments to the GizmoLines they are given, so one list can gather several drawings and
 * its owner must clear it. The kill key and the test message both go through the developerAids
 * service, looked up at each use, so it may be joined late or be absent. The Spawner fills its
 * list once in Start and Update then picks from it.
 */
#include "framework/DeveloperTools.h"

#include <array>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "common/Services.h"

using engine::Application;
using engine::Matrix4x4;
using engine::Vector3;

void GizmoLines::WireMesh(const engine::Mesh& mesh, const Matrix4x4& placement, const engine::Color& color) {
    const std::vector<Vector3>& v = mesh.Vertices();
    const std::vector<int>& t = mesh.Triangles();
    // The bound i + 2 drops an incomplete triangle at the end of the index list. An edge shared by
    // two triangles is added once for each.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const std::array<int, 3> corner{t[i], t[i + 1], t[i + 2]};
        for (int e = 0; e < 3; ++e) {
            int a = corner[e], b = corner[(e + 1) % 3];
            // A bad index costs only the two edges that touch it; the triangle's third edge is
            // still drawn.
            if (a < 0 || b < 0 || a >= static_cast<int>(v.size()) || b >= static_cast<int>(v.size())) continue;
            lines.push_back({placement.MultiplyPoint3x4(v[a]), placement.MultiplyPoint3x4(v[b]), color});
        }
    }
}

void GizmoLines::WireCube(const Matrix4x4& placement, const engine::Color& color) {
    // Bits 1, 2 and 4 pick the positive side of x, y and z: corner 5 is (0.5, -0.5, 0.5).
    auto corner = [&](int bits) {
        return placement.MultiplyPoint3x4(Vector3(bits & 1 ? 0.5f : -0.5f, bits & 2 ? 0.5f : -0.5f, bits & 4 ? 0.5f : -0.5f));
    };
    // Each edge joins two corners that differ in one axis bit.
    for (int bits = 0; bits < 8; ++bits)
        for (int axis = 1; axis < 8; axis <<= 1)
            if (!(bits & axis)) lines.push_back({corner(bits), corner(bits | axis), color});
}

void PlayerKiller::Awake() {
    if (engine::GameObject* button = KillButton.Get()) button->SetActive(Application::IsDevelopmentBuild());
}

// The key (and the handler of the button, shown only in a development build) works in every build.
void PlayerKiller::Update() {
    if (engine::Input::GetKeyDown(KillKey)) KillPlayer();
}

void PlayerKiller::KillPlayer() {
    IDeveloperAids* aids = Services::Current().developerAids.Get();
    if (!aids) {
        engine::Log::Error("PlayerKiller: no developer aids are joined");
        return;
    }
    aids->KillPlayer();
}

void SkyboxRotate::FixedUpdate() {
    // The angle is computed from the total time, not added up step by step, so no rounding error
    // builds up: 100 seconds give 35 degrees.
    engine::RenderSettings::SetSkyboxRotation(engine::Time::GameTime() * DegreesPerSecond);
}

void Spawner::Start() {
    engine::GameObject* prefab = m_Prefab.Get();
    if (!Application::IsDevelopmentBuild() || !prefab || count <= 0) return;
    m_Objects.reserve(m_Objects.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) m_Objects.emplace_back(engine::Instantiate(*prefab));
}

void Spawner::Update() {
    if (m_Objects.empty()) return;
    const int size = static_cast<int>(m_Objects.size());
    // Each pick is independent, so one copy can be drawn twice in a frame and end as it began.
    for (int i = 0; i < FlipsPerFrame; ++i)
        if (engine::GameObject* o = m_Objects[engine::Random::Range(0, size)].Get()) o->SetActive(!o->ActiveSelf());
}

void TestUI::Update() {
    if (!Application::IsDevelopmentBuild()) return;
    // The timer keeps running down while `work` is off, so switching it on after a pause posts at
    // the next update. It restarts at 1 even when no service took the message.
    if (timer <= 0 && work) {
        if (IDeveloperAids* aids = Services::Current().developerAids.Get()) aids->PostMessage(GemsMessageType, Message);
        timer = 1;
    } else {
        timer -= engine::Time::DeltaTime();
    }
    if (engine::Transform* t = rotate ? UIObject.Get() : nullptr) t->Rotate(Vector3(0, 0, 15));
    if (engine::Transform* t = rotateCanvas ? UIObjectOnCanvas.Get() : nullptr) t->Rotate(Vector3(0, 0, 10));
}

void ColliderValueGizmo::DrawGizmosSelected(GizmoLines& out) const {
    engine::Collider* c = collider.Get();
    if (!Application::IsDevelopmentBuild() || !mesh || !c) return;
    Vector3 scale = Vector3::One();
    // Other collider kinds keep the scale of one and show the mesh at its own size.
    if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) scale = box->Size();
    out.WireMesh(*mesh, Matrix4x4::TRS(c->GetBounds().center, c->transform().Rotation(), scale), Color);
}

void DrawAllBoxColliders::DrawGizmos(GizmoLines& out) const {
    if (!Application::IsDevelopmentBuild() || !m_Draw) return;
    // The right-hand matrix shapes the unit cube into the box, and the left one then places it
    // with the object. The other order would leave the box's centre offset unrotated.
    for (engine::BoxCollider* box : gameObject().GetComponentsInChildren<engine::BoxCollider>(true))
        out.WireCube(box->transform().LocalToWorldMatrix() * Matrix4x4::TRS(box->Center(), engine::Quaternion::Identity(), box->Size()),
                     m_Color);
}
