#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {
class Collider;
class Mesh;
}  // namespace engine

// Developer aids. None of them takes part in the game's rules. The kill key and the sky rotation
// work in every build; the kill button shows, and the stress test, the test messages and the editor
// drawings work, only in a development build (engine::Application::IsDevelopmentBuild, the
// executables' --dev).

// Editor drawings, kept as line segments so a test or a debug overlay can read what would be shown.
struct GizmoLines {
    struct Line {
        engine::Vector3 from, to;
        engine::Color color;
    };
    std::vector<Line> lines;

    // The edges of each triangle of the mesh, placed by the matrix.
    void WireMesh(const engine::Mesh& mesh, const engine::Matrix4x4& placement, const engine::Color& color);
    // The twelve edges of the unit cube centred at the origin, placed by the matrix.
    void WireCube(const engine::Matrix4x4& placement, const engine::Color& color);
};

// Kills the player on a key in every build; its on-screen button shows in development builds.
class PlayerKiller : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> KillButton;
    engine::KeyCode KillKey = engine::KeyCode::KeypadMinus;

    void Awake() override;  // the button is shown only in a development build
    void Update() override;
    // The button's handler too. Runs the game's KillPlayer hook (logged when none is joined).
    void KillPlayer();
};

// Turns the sky by the game time: 0.35 degrees per second, set once per physics step.
class SkyboxRotate : public engine::Behaviour {
public:
    static constexpr float DegreesPerSecond = 0.35f;
    void FixedUpdate() override;
};

// An activation stress test: `count` copies of the template, of which 100 random ones flip between
// active and inactive every frame.
class Spawner : public engine::Behaviour {
public:
    static constexpr int FlipsPerFrame = 100;
    int32_t count = 10000;
    engine::Ref<engine::GameObject> m_Prefab;
    std::vector<engine::Ref<engine::GameObject>> m_Objects;

    void Start() override;   // creates the copies
    void Update() override;  // with no copies there is nothing to flip
};

// Exercises the message feed and the UI transforms: a "geeeeems" message each second while `work`,
// and turning the two transforms while their flags are set.
class TestUI : public engine::Behaviour {
public:
    // The Gems member of the feed's message types (checked where the feed hook is joined).
    static constexpr int32_t GemsMessageType = 13;
    static constexpr const char* Message = "geeeeems";

    engine::Ref<engine::Transform> UIObject;
    engine::Ref<engine::Transform> UIObjectOnCanvas;
    bool work = false;
    bool rotate = false;
    bool rotateCanvas = false;
    float timer = 0;

    void Update() override;
    // Button handlers: each toggles its flag.
    void Work() { work = !work; }
    void Rotate() { rotate = !rotate; }
    void RotateCanvas() { rotateCanvas = !rotateCanvas; }
};

// Draws `mesh` at the centre of the collider's bounds with the collider's rotation, scaled to the
// box size for a box collider, while the object is selected.
class ColliderValueGizmo : public engine::Behaviour {
public:
    std::shared_ptr<engine::Mesh> mesh;
    engine::Ref<engine::Collider> collider;
    engine::Color Color = engine::Color::White();

    // Nothing without mesh or collider, or outside a development build.
    void DrawGizmosSelected(GizmoLines& out) const;
};

// Draws every box collider below the object, in the collider's own space, while `m_Draw`.
class DrawAllBoxColliders : public engine::Behaviour {
public:
    engine::Color m_Color = engine::Color::White();
    bool m_Draw = false;

    void DrawGizmos(GizmoLines& out) const;
};

// Markers of editor set-ups; they do nothing.
class DebugController : public engine::Behaviour {};
class DrawGizmoOnTransform : public engine::Behaviour {};
class LodEditorAll : public engine::Behaviour {};
class Namespace : public engine::Behaviour {};
class TestCompression : public engine::Behaviour {};
