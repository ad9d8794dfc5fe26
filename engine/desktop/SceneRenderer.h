#pragma once
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/desktop/Gl.h"
#include "engine/desktop/ImageFile.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class Collider;
class GameObject;
class Mesh;
struct RenderTexture;

// Draws what the enabled cameras see, in depth order, into the current GL context: each camera
// clears its viewport by its clear flags, then draws the renderers of its recorded draw list
// (mesh renderers, skinned meshes drawn rigidly, line and trail renderers as camera-facing
// strips) and the live particles as camera-facing quads, opaque before transparent, lit by the
// first directional light plus the ambient light, with the scene's fog.
//
// Objects that have colliders but no renderer (on them or below them) are drawn as their collider
// shapes (boxes as boxes, spheres and capsules as scaled spheres, mesh colliders as their bounds)
// in one neutral colour, so content without renderers yet still shows its 3D layout. Without a directional
// light the default light and ambient below are used.
class SceneRenderer {
public:
    enum class Shape { Cube, Sphere };
    struct Item {
        Shape shape = Shape::Cube;
        Matrix4x4 model = Matrix4x4::Identity();
        Color color{0.72f, 0.72f, 0.70f, 1};
        float viewDepth = 0;  // filled while sorting
        GLuint vao = 0;       // a renderer's uploaded mesh (0: the built-in `shape`)
        GLsizei count = 0;
        bool indexed = false;
    };
    struct Lighting {
        Vector3 direction{-0.35f, -0.8f, 0.45f};  // where the light travels
        Color light{0.85f, 0.82f, 0.76f, 1};
        Color ambient{0.38f, 0.40f, 0.45f, 1};
        bool fog = false;
        int fogMode = 1;  // 1 linear, 2 exponential, 3 exponential squared
        Color fogColor{0.62f, 0.70f, 0.78f, 1};
        float fogStart = 30, fogEnd = 300, fogDensity = 0.01f;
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
    // camera the frame is cleared to black. Cameras with a target texture draw into it first and
    // are left out of the frame.
    void Render(int width, int height);
    // The colour texture a camera drew for `texture` (0 before its first frame).
    GLuint TextureOf(const RenderTexture* texture) const;
    // Its pixels, top row first (empty before its first frame).
    ImageFile ReadTexture(const RenderTexture& texture) const;
    // The light of the last Render: the scene's directional light, ambient and fog, or the
    // defaults while the scene has no directional light.
    const Lighting& GetLighting() const { return lighting_; }

    // The stand-in shape of a collider (null for triggers and disabled colliders).
    static std::optional<Item> ShapeOf(const Collider& collider);
    // Whether anything at or below the object puts a picture on screen: an enabled renderer on an
    // active object, with a mesh where it draws meshes. Objects that draw nothing get their
    // collider stand-ins, so a body with empty outfit slots stays visible.
    static bool DrawsSomething(const GameObject& object);

    // Items drawn by the last Render (for the benchmark and tests).
    int LastDrawCount() const { return lastDrawCount_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
    };
    struct CachedMesh {
        std::weak_ptr<const engine::Mesh> mesh;
        uint64_t revision = ~0ull;
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        long long lastUsed = 0;
    };
    struct ColorVertex {
        float x, y, z, r, g, b, a;
    };
    void Collect(const Camera& camera, std::vector<Item>& opaque, std::vector<Item>& transparent);
    void CollectStrips(const Camera& camera);
    void ReadLighting();
    void DrawCamera(Camera& camera, int width, int height);
    void DrawItems(const std::vector<Item>& items);
    void SetSceneUniforms(GLuint program, const Matrix4x4& viewProj, const Vector3& eye);
    const CachedMesh* Uploaded(const std::shared_ptr<engine::Mesh>& mesh);
    void DropUnusedMeshes();
    struct Target {
        std::weak_ptr<const RenderTexture> texture;
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    Target* TargetFor(const std::shared_ptr<RenderTexture>& texture);
    static void FreeTarget(Target& target);
    static GpuMesh Upload(const std::vector<float>& interleaved);

    GLuint program_ = 0;
    GLint uModel_ = -1, uColor_ = -1, uLightDir_ = -1, uLight_ = -1, uAmbient_ = -1;
    GLuint unlit_ = 0, stripVao_ = 0, stripVbo_ = 0;
    GpuMesh meshes_[2];
    std::unordered_map<const engine::Mesh*, CachedMesh> meshCache_;
    std::unordered_map<const RenderTexture*, Target> targets_;
    std::vector<ColorVertex> strips_;  // lines, trails and particles of the camera being drawn
    long long frame_ = 0;
    Lighting lighting_;
    std::vector<Item> opaque_, transparent_;
    int lastDrawCount_ = 0;
};

}  // namespace engine
