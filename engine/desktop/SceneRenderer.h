#pragma once
#include <optional>
#include <vector>

#include "engine/desktop/Gl.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class Collider;

// Draws what the enabled cameras see, in depth order, into the current GL context: each camera
// clears its viewport by its clear flags, then the opaque shapes, then the transparent ones
// (far to near), lit by one directional light plus ambient, with optional linear fog.
//
// What is drawn comes from the scene's physics colliders for now (boxes as boxes, spheres and
// capsules as scaled spheres, mesh colliders as their bounds), shaded in one neutral colour, so
// that a scene without renderer models still shows its 3D layout.
class SceneRenderer {
public:
    enum class Mesh { Cube, Sphere };
    struct Item {
        Mesh mesh = Mesh::Cube;
        Matrix4x4 model = Matrix4x4::Identity();
        Color color{0.72f, 0.72f, 0.70f, 1};
        float viewDepth = 0;  // filled while sorting
    };
    struct Lighting {
        Vector3 direction{-0.35f, -0.8f, 0.45f};  // where the light travels
        Color light{0.85f, 0.82f, 0.76f, 1};
        Color ambient{0.38f, 0.40f, 0.45f, 1};
        bool fog = false;
        Color fogColor{0.62f, 0.70f, 0.78f, 1};
        float fogStart = 30, fogEnd = 300;
    };
    // Cleared where a camera says Skybox (we draw no sky box yet).
    static constexpr Color kSkyColor{0.53f, 0.68f, 0.86f, 1};
    static constexpr Color kColliderColor{0.72f, 0.72f, 0.70f, 1};

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and builds the meshes; false when GL cannot.
    bool Init();
    // Every enabled camera by depth over a framebuffer of `width` x `height` pixels. With no
    // camera the frame is cleared to black.
    void Render(int width, int height);
    Lighting& GetLighting() { return lighting_; }

    // The stand-in shape of a collider (null for triggers and disabled colliders).
    static std::optional<Item> ShapeOf(const Collider& collider);

    // Items drawn by the last Render (for the benchmark and tests).
    int LastDrawCount() const { return lastDrawCount_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };
    void Collect(const Camera& camera, std::vector<Item>& items) const;
    void DrawCamera(Camera& camera, int width, int height);
    static GpuMesh Upload(const std::vector<float>& interleaved);

    GLuint program_ = 0;
    GLint uModel_ = -1, uViewProj_ = -1, uColor_ = -1, uLightDir_ = -1, uLight_ = -1, uAmbient_ = -1,
          uFog_ = -1, uFogColor_ = -1, uFogRange_ = -1, uEye_ = -1;
    GpuMesh meshes_[2];
    Lighting lighting_;
    std::vector<Item> items_;
    int lastDrawCount_ = 0;
};

}  // namespace engine
