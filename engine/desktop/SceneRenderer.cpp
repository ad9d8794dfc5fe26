/*
 * Draws the world through its cameras with one lit program for meshes and one unlit program for
 * lines, trails and particles. Render is the per-frame entry: it reads the lighting once, draws
 * cameras with a target texture first, then those of the frame in depth order. For each camera
 * DrawCamera clears its rectangle, gathers items and strips, and draws opaque, transparent and
 * unlit geometry in that order. GPU copies of meshes and render textures are cached by address,
 * checked through weak pointers and released at the end of Render. Init must succeed first, and
 * the GL context must be current throughout, destruction included.
 */
#include "engine/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {

// The fog both programs share: linear, exponential or exponential squared by distance to the eye.
constexpr const char* kFog = R"(
uniform int uFog;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uEye;
vec3 Fogged(vec3 color, vec3 world) {
    if (uFog == 0) return color;
    float d = distance(world, uEye);
    float keep;
    if (uFog == 1) keep = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFog == 2) keep = exp(-uFogParams.z * d);
    else keep = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    return mix(uFogColor, color, keep);
}
)";

// Normals go through the inverse transpose of the model matrix, since a non-uniform scale would
// otherwise tilt them off the surface: under scale (2, 1, 1) a normal's x is halved, not doubled.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
    gl_Position = uViewProj * world;
}
)";

// uLightDir is the way the light travels, so it is negated before the dot product. A surface
// turned away gets diffuse 0 and keeps just the ambient part. There is no #version here because
// Fragment puts it in front.
constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLight;
uniform vec3 uAmbient;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -normalize(uLightDir)), 0.0);
    outColor = vec4(Fogged(uColor.rgb * (uAmbient + uLight * diffuse), vWorld), uColor.a);
}
)";

// Lines, trails and particles: world-space vertices with their own colour, unlit.
constexpr const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fog changes the colour alone; alpha passes through, so blending is the same at any distance.
constexpr const char* kUnlitFragment = R"(
in vec4 vColor;
in vec3 vWorld;
out vec4 outColor;
void main() { outColor = vec4(Fogged(vColor.rgb, vWorld), vColor.a); }
)";

// The #version line has to come first in the source, and Fogged has to be declared before the body
// that calls it.
std::string Fragment(const char* body) { return std::string("#version 330 core\n") + kFog + body; }

// Appends six vertices of six floats, position then normal. The cross product of u and w must
// equal n, or the face is wound the wrong way and gets culled.
void Face(std::vector<float>& v, Vector3 n, Vector3 u, Vector3 w) {
    // A unit-cube face with normal n, spanned by u and w (each +-0.5 around the face centre).
    Vector3 c = n * 0.5f;
    Vector3 corners[4] = {c - u * 0.5f - w * 0.5f, c + u * 0.5f - w * 0.5f, c + u * 0.5f + w * 0.5f, c - u * 0.5f + w * 0.5f};
    // Two triangles sharing the diagonal from corner 0 to corner 2, both wound the same way.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vector3& p = corners[i];
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
}

// Gives 36 vertices. Corners are not shared between faces, because each face needs its own flat
// normal.
std::vector<float> CubeVertices() {
    std::vector<float> v;
    Face(v, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    Face(v, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    Face(v, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    Face(v, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    Face(v, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    Face(v, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    return v;
}

// Every grid cell becomes two triangles, so the default 24 by 16 gives 24 * 16 * 6 = 2304
// vertices. In the top and bottom rows one triangle of each cell collapses to zero area at the
// pole, which draws nothing.
std::vector<float> SphereVertices(int slices = 24, int stacks = 16) {
    // Unit diameter, so spheres and cubes scale alike.
    std::vector<float> v;
    // A point on the sphere of radius 1: j = 0 is the top pole (y = 1), j = stacks the bottom one,
    // and i runs round the y axis.
    auto point = [](int i, int j, int slices, int stacks) {
        float theta = Mathf::PI * static_cast<float>(j) / static_cast<float>(stacks);
        float phi = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(slices);
        return Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            Vector3 a = point(i, j, slices, stacks), b = point(i + 1, j, slices, stacks);
            Vector3 c = point(i + 1, j + 1, slices, stacks), d = point(i, j + 1, slices, stacks);
            for (const Vector3* p : {&a, &b, &c, &a, &c, &d}) {
                // Halved it is the position; unhalved it has length 1 and serves as the normal.
                Vector3 q = *p * 0.5f;
                v.insert(v.end(), {q.x, q.y, q.z, p->x, p->y, p->z});
            }
        }
    return v;
}

// Alpha is dropped, as the uniforms set through here are vec3.
void SetColor(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

// Vertex normals of a mesh that has none: the area-weighted face normals around each vertex.
std::vector<Vector3> NormalsOf(const Mesh& mesh) {
    // A normal list of any other length cannot be matched to the vertices, so it is ignored and
    // normals are computed.
    if (mesh.Normals().size() == mesh.Vertices().size()) return mesh.Normals();
    std::vector<Vector3> n(mesh.Vertices().size());
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // The cross product's length is twice the triangle's area, so adding it unnormalized gives
        // larger faces more weight.
        Vector3 f = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        for (int k = 0; k < 3; ++k) n[t[i + k]] += f;
    }
    for (Vector3& x : n) x = x.Normalized();
    return n;
}

}  // namespace

// The cache and target entries own their GL objects by plain handle, so they have to be deleted by
// hand here.
SceneRenderer::~SceneRenderer() {
    for (GpuMesh& m : meshes_) {
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [key, m] : meshCache_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [key, t] : targets_) FreeTarget(t);
    if (stripVbo_) glDeleteBuffers(1, &stripVbo_);
    if (stripVao_) glDeleteVertexArrays(1, &stripVao_);
    if (program_) glDeleteProgram(program_);
    if (unlit_) glDeleteProgram(unlit_);
}

// Takes interleaved position and normal, six floats a vertex, so the cube's 216 floats give a
// count of 36. The attribute layout is recorded in the vertex array while it is bound, which is
// why drawing later needs just the vao.
SceneRenderer::GpuMesh SceneRenderer::Upload(const std::vector<float>& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    gl::FloatAttributes({3, 3});
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(data.size() / 6);
    return m;
}

// Stops before creating any buffers if either program failed. The locations kept here are those of
// the lit program; the uniforms both programs share are looked up in SetSceneUniforms.
bool SceneRenderer::Init() {
    program_ = gl::Program(kLitVertex, Fragment(kLitFragment).c_str(), "lit");
    unlit_ = gl::Program(kUnlitVertex, Fragment(kUnlitFragment).c_str(), "unlit");
    if (!program_ || !unlit_) return false;
    uModel_ = glGetUniformLocation(program_, "uModel");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLightDir_ = glGetUniformLocation(program_, "uLightDir");
    uLight_ = glGetUniformLocation(program_, "uLight");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    meshes_[static_cast<int>(Shape::Cube)] = Upload(CubeVertices());
    meshes_[static_cast<int>(Shape::Sphere)] = Upload(SphereVertices());
    glGenVertexArrays(1, &stripVao_);
    glBindVertexArray(stripVao_);
    glGenBuffers(1, &stripVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, stripVbo_);
    // Three position floats and four colour floats, matching the vertices CollectStrips pushes.
    // The buffer gets its contents in DrawCamera.
    gl::FloatAttributes({3, 4});
    glBindVertexArray(0);
    return true;
}

// Returns the GPU copy of a mesh, uploading it on first use or after a change, and null for a
// missing mesh or one without triangles. The pointer refers into meshCache_, so it must not be
// kept past DropUnusedMeshes.
const SceneRenderer::CachedMesh* SceneRenderer::Uploaded(const std::shared_ptr<engine::Mesh>& mesh) {
    if (!mesh || mesh->TriangleCount() == 0) return nullptr;
    CachedMesh& c = meshCache_[mesh.get()];
    // Stamped before the early return, so a mesh that is drawn without changing also stays in the
    // cache.
    c.lastUsed = frame_;
    // The key is a bare address, which a new mesh may get after an old one is freed. Comparing the
    // locked weak pointer catches that; the revision catches edits to the same mesh.
    if (c.mesh.lock() == mesh && c.revision == mesh->Revision()) return &c;
    // A changed mesh keeps its GL names and just has its buffers refilled.
    if (!c.vao) {
        glGenVertexArrays(1, &c.vao);
        glGenBuffers(1, &c.vbo);
        glGenBuffers(1, &c.ebo);
    }
    std::vector<Vector3> normals = NormalsOf(*mesh);
    std::vector<float> data;
    data.reserve(mesh->Vertices().size() * 6);
    for (size_t i = 0; i < mesh->Vertices().size(); ++i) {
        const Vector3& p = mesh->Vertices()[i];
        data.insert(data.end(), {p.x, p.y, p.z, normals[i].x, normals[i].y, normals[i].z});
    }
    glBindVertexArray(c.vao);
    glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the bound vertex array, so this has to happen before
    // the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Triangles().size() * sizeof(int)),
                 mesh->Triangles().data(), GL_STATIC_DRAW);
    gl::FloatAttributes({3, 3});
    glBindVertexArray(0);
    c.mesh = mesh;
    c.revision = mesh->Revision();
    // Counts indices, not triangles, as glDrawElements expects.
    c.count = static_cast<GLsizei>(mesh->Triangles().size());
    return &c;
}

void SceneRenderer::DropUnusedMeshes() {
    // Meshes not drawn for a few seconds (or gone) give their buffers back.
    for (auto it = meshCache_.begin(); it != meshCache_.end();) {
        // 300 frames is five seconds at 60 frames a second. A live mesh dropped here is uploaded
        // again when next drawn.
        if (frame_ - it->second.lastUsed > 300 || it->second.mesh.expired()) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = meshCache_.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<SceneRenderer::Item> SceneRenderer::ShapeOf(const Collider& c) {
    if (!c.IsActiveAndEnabled() || c.IsTrigger()) return std::nullopt;
    Item item;
    const Matrix4x4 world = c.transform().LocalToWorldMatrix();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // The local box is applied first, then the object's own transform, so the shape follows
        // its rotation and scale.
        item.model = world * Matrix4x4::TRS(box->Center(), Quaternion::Identity(), box->Size());
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // The sphere mesh has diameter 1, so the scale is the diameter: radius 0.5 gives scale 1.
        float d = sphere->Radius() * 2;
        item.shape = Shape::Sphere;
        item.model = world * Matrix4x4::TRS(sphere->Center(), Quaternion::Identity(), Vector3(d, d, d));
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        float d = capsule->Radius() * 2;
        Vector3 size(d, d, d);
        // A capsule is drawn as a stretched sphere along the axis Direction indexes. Radius 0.5
        // and height 2 on axis 1 give (1, 2, 1); a height below the diameter is raised to it,
        // leaving a plain sphere.
        size[capsule->Direction()] = std::max(capsule->Height(), d);
        item.shape = Shape::Sphere;
        item.model = world * Matrix4x4::TRS(capsule->Center(), Quaternion::Identity(), size);
    } else {
        // Other colliders are shown as their bounding box. The world matrix is left out here, and
        // extents are half sizes, hence the doubling.
        Bounds b = c.GetBounds();
        item.model = Matrix4x4::TRS(b.center, Quaternion::Identity(), b.extents * 2.0f);
    }
    item.color = kColliderColor;
    return item;
}

// Tells Collect whether an object or anything active below it already has a visual, in which case
// its collider shapes stay hidden. A mesh renderer without a mesh does not count as one.
bool SceneRenderer::DrawsSomething(const GameObject& object) {
    if (!object.ActiveInHierarchy()) return false;
    for (Renderer* r : object.GetComponents<Renderer>()) {
        if (!r->IsActiveAndEnabled()) continue;
        if (dynamic_cast<MeshRenderer*>(r)) {
            auto* filter = object.GetComponent<MeshFilter>();
            if (filter && filter->SharedMesh()) return true;
        } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            if (skinned->SharedMesh()) return true;
        } else {
            return true;  // lines, trails, particles
        }
    }
    const Transform& t = object.transform();
    // Searches depth first and stops at the first hit; an inactive child ends its whole branch.
    for (int i = 0; i < t.ChildCount(); ++i)
        if (DrawsSomething(t.GetChild(i)->gameObject())) return true;
    return false;
}

// Fills the two lists for one camera: recorded mesh renderers first, then collider shapes for
// objects that show nothing. The lists are appended to, so the caller clears them.
void SceneRenderer::Collect(const Camera& camera, std::vector<Item>& opaque, std::vector<Item>& transparent) {
    // The renderers the camera recorded, in its draw order.
    for (const DrawRecord& r : camera.LastRendered().drawn) {
        // The record may outlive its renderer, so the handle can come back null.
        Renderer* renderer = r.renderer.Get();
        if (!renderer) continue;
        std::shared_ptr<engine::Mesh> mesh;
        if (auto* mr = dynamic_cast<MeshRenderer*>(renderer)) {
            if (auto* filter = mr->gameObject().GetComponent<MeshFilter>()) mesh = filter->SharedMesh();
        } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) {
            mesh = skinned->SharedMesh();  // drawn rigidly, in the renderer's own space
        }
        // Lines and trails reach this with no mesh and are skipped; CollectStrips picks them up
        // from the same records.
        const CachedMesh* gpu = Uploaded(mesh);
        if (!gpu) continue;
        Item item;
        item.model = renderer->transform().LocalToWorldMatrix();
        // The recorded colour also decides the list: alpha below 1 or a queue from Transparent
        // upwards goes to the blended pass.
        item.color = r.color;
        item.vao = gpu->vao;
        item.count = gpu->count;
        item.indexed = true;
        (r.color.a < 1 || r.renderQueue >= RenderQueue::Transparent ? transparent : opaque).push_back(item);
    }
    // Objects with colliders and nothing drawn of their own or below them (content often puts the
    // visual on a child): their collider shapes.
    const uint32_t mask = camera.CullingMask();
    for (GameObject* go : World::Current().AllObjects()) {
        // Collider shapes are not in the camera's records, so activity and layer are tested here;
        // layer 8, for example, needs bit 8 of the mask.
        if (!go || !go->ActiveInHierarchy() || go->IsAsset() || !(mask & (1u << go->Layer()))) continue;
        std::vector<Collider*> colliders = go->GetComponents<Collider>();
        if (colliders.empty() || DrawsSomething(*go)) continue;
        for (Collider* c : colliders)
            if (auto item = ShapeOf(*c)) opaque.push_back(*item);
    }
}

// Rebuilds strips_ as one list of world-space triangles for lines, trails and particles. It has to
// run for each camera, since the geometry is turned towards that camera's eye.
void SceneRenderer::CollectStrips(const Camera& camera) {
    strips_.clear();
    const Vector3 eye = camera.transform().Position();
    auto push = [this](const Vector3& p, const Color& c) { strips_.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a}); };
    // A strip through points, its width and colour running from the start to the end, turned to
    // face the eye.
    auto strip = [&](const std::vector<Vector3>& points, float w0, float w1, const Color& c0, const Color& c1, const Color& tint) {
        const size_t n = points.size();
        // One point has no direction, and n - 1 below would divide by zero.
        if (n < 2) return;
        std::vector<Vector3> left(n), right(n);
        std::vector<Color> colors(n);
        for (size_t i = 0; i < n; ++i) {
            // Inner points take the direction from the previous to the next point, which smooths
            // the bend; the ends use their single neighbour.
            Vector3 dir = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
            // Perpendicular to both the line and the view of it, so the strip shows its full width
            // to the eye.
            Vector3 side = Vector3::Cross(dir, eye - points[i]).Normalized();
            // Progress goes by point index, not by length: five points give 0, 0.25, 0.5, 0.75 and
            // 1 however far apart they are.
            float t = static_cast<float>(i) / static_cast<float>(n - 1);
            float half = (w0 + (w1 - w0) * t) * 0.5f;
            left[i] = points[i] - side * half;
            right[i] = points[i] + side * half;
            Color c = Color::Lerp(c0, c1, t);
            colors[i] = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
        }
        // Two triangles per segment, so n points add 6 * (n - 1) vertices.
        for (size_t i = 0; i + 1 < n; ++i) {
            push(left[i], colors[i]), push(right[i], colors[i]), push(right[i + 1], colors[i + 1]);
            push(left[i], colors[i]), push(right[i + 1], colors[i + 1]), push(left[i + 1], colors[i + 1]);
        }
    };
    for (const DrawRecord& r : camera.LastRendered().drawn) {
        Renderer* renderer = r.renderer.Get();
        // A destroyed renderer is null here, and a dynamic_cast of null gives null, so both
        // branches pass it by.
        if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
            std::vector<Vector3> p = line->WorldPositions();
            // Repeating the first point closes the loop. With two points that would just run back
            // over the same segment.
            if (line->Loop() && p.size() > 2) p.push_back(p.front());
            strip(p, line->StartWidth(), line->EndWidth(), line->StartColor(), line->EndColor(), r.color);
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(renderer)) {
            // Oldest first: the trail's start (the newest point) is its far end.
            std::vector<Vector3> p = trail->Positions();
            std::reverse(p.begin(), p.end());
            strip(p, trail->StartWidth(), trail->EndWidth(), trail->StartColor(), trail->EndColor(), r.color);
        }
    }
    // Particles: camera-facing squares of the start size and colour, spread deterministically
    // round the system's object (the model does not move particles).
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    // The first two rows of the view rotation are the camera's right and up axes in world space.
    const Vector3 right(view.m00, view.m01, view.m02), up(view.m10, view.m11, view.m12);
    const uint32_t mask = camera.CullingMask();
    for (GameObject* go : World::Current().AllObjects()) {
        // Particle systems are found through the world, not the camera's records, so they need
        // their own activity and layer tests.
        if (!go || !go->ActiveInHierarchy() || go->IsAsset() || !(mask & (1u << go->Layer()))) continue;
        for (ParticleSystem* ps : go->GetComponents<ParticleSystem>()) {
            const int count = ps->ParticleCount();
            if (count == 0 || !ps->Enabled()) continue;
            const Vector3 origin = go->transform().Position();
            const float half = ps->StartSize() * 0.5f;
            // A start speed of 4 gives radius 1; the clamp keeps still particles from sharing one
            // point and fast ones within 5 units.
            const float spread = std::clamp(ps->StartSpeed() * 0.25f, 0.2f, 5.0f);
            for (int i = 0; i < count; ++i) {
                // Golden-angle points on a sphere.
                float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
                // rad is the circle's radius at height y, so the point stays on the unit sphere;
                // the max guards the root against a slightly negative rounding result.
                float rad = std::sqrt(std::max(0.0f, 1 - y * y)), phi = 2.39996323f * static_cast<float>(i);
                Vector3 c = origin + Vector3(std::cos(phi) * rad, y, std::sin(phi) * rad) * spread;
                // The corners a, b, d, e run round the square from lower left, and are pushed as
                // triangles a-b-d and a-d-e.
                Vector3 a = c - right * half - up * half, b = c + right * half - up * half;
                Vector3 d = c + right * half + up * half, e = c - right * half + up * half;
                const Color& col = ps->StartColor();
                push(a, col), push(b, col), push(d, col), push(a, col), push(d, col), push(e, col);
            }
        }
    }
}

// Takes a snapshot for the whole frame, so every camera is lit alike. The first directional light
// wins and other kinds are passed over.
void SceneRenderer::ReadLighting() {
    Lighting l;  // the defaults while the scene has no directional light
    for (Light* light : Light::AllLights()) {
        if (light->Type() != LightType::Directional) continue;
        l.direction = light->transform().Forward();
        const Color& c = light->GetColor();
        const float k = light->Intensity();
        // Not clamped: a channel of 0.8 at intensity 2 reaches the shader as 1.6.
        l.light = Color(c.r * k, c.g * k, c.b * k, 1);
        const Color& a = RenderSettings::AmbientLight();
        const float ka = RenderSettings::AmbientIntensity();
        l.ambient = Color(a.r * ka, a.g * ka, a.b * ka, 1);
        break;
    }
    // Fog is read outside the loop, so it applies with or without a directional light.
    const RenderState& s = RenderSettings::State();
    l.fog = s.fog;
    l.fogMode = static_cast<int>(s.fogMode);
    l.fogColor = s.fogColor;
    l.fogStart = s.fogStartDistance;
    l.fogEnd = s.fogEndDistance;
    l.fogDensity = s.fogDensity;
    lighting_ = l;
}

// Sets what both programs share and leaves the program in use, which the glUniform calls after it
// in DrawCamera depend on.
void SceneRenderer::SetSceneUniforms(GLuint program, const Matrix4x4& viewProj, const Vector3& eye) {
    glUseProgram(program);
    // Sent without transposing, so the matrix must hold its 16 floats column by column starting at
    // m00.
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, &viewProj.m00);
    // 0 makes Fogged return the colour untouched. Otherwise the mode's number picks the formula: 1
    // linear, 2 exponential, anything else exponential squared.
    glUniform1i(glGetUniformLocation(program, "uFog"), lighting_.fog ? lighting_.fogMode : 0);
    SetColor(glGetUniformLocation(program, "uFogColor"), lighting_.fogColor);
    glUniform3f(glGetUniformLocation(program, "uFogParams"), lighting_.fogStart, lighting_.fogEnd, lighting_.fogDensity);
    glUniform3f(glGetUniformLocation(program, "uEye"), eye.x, eye.y, eye.z);
}

// Needs the lit program in use, as uModel_ and uColor_ are its locations. A non-zero vao means an
// uploaded mesh with indices; zero means one of the built-in shapes.
void SceneRenderer::DrawItems(const std::vector<Item>& items) {
    for (const Item& it : items) {
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, &it.model.m00);
        glUniform4f(uColor_, it.color.r, it.color.g, it.color.b, it.color.a);
        if (it.vao) {
            glBindVertexArray(it.vao);
            glDrawElements(GL_TRIANGLES, it.count, GL_UNSIGNED_INT, nullptr);
        } else {
            const GpuMesh& m = meshes_[static_cast<int>(it.shape)];
            glBindVertexArray(m.vao);
            glDrawArrays(GL_TRIANGLES, 0, m.count);
        }
    }
    glBindVertexArray(0);
}

// Draws one camera into the bound framebuffer, whose size is width by height. The passes share
// depth and blend state, so their order matters, and the state is put back at the end for the next
// camera.
void SceneRenderer::DrawCamera(Camera& camera, int width, int height) {
    const Rect r = camera.PixelRect();
    const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const GLsizei w = static_cast<GLsizei>(std::lround(r.width)), h = static_cast<GLsizei>(std::lround(r.height));
    if (w <= 0 || h <= 0 || x >= width || y >= height) return;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor box, so a camera covering part of the
    // frame does not wipe its neighbours.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    GLbitfield clear = 0;
    switch (camera.ClearFlags()) {
        case CameraClearFlags::Skybox: {
            // The sky is a single flat colour. With fog on it takes the fog colour, so distant
            // objects fade into the background.
            Color c = lighting_.fog ? lighting_.fogColor : kSkyColor;
            glClearColor(c.r, c.g, c.b, 1);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        }
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.BackgroundColor();
            glClearColor(c.r, c.g, c.b, 1);
            clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
            break;
        }
        // Keeps the colours already drawn, so this camera's objects land on top of those of
        // earlier cameras.
        case CameraClearFlags::Depth: clear = GL_DEPTH_BUFFER_BIT; break;
        case CameraClearFlags::Nothing: break;
    }
    if (clear) glClear(clear);
    glDisable(GL_SCISSOR_TEST);

    opaque_.clear();
    transparent_.clear();
    Collect(camera, opaque_, transparent_);
    CollectStrips(camera);
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    // The view is applied first, then the projection.
    const Matrix4x4 viewProj = camera.ProjectionMatrix() * view;
    const Vector3 eye = camera.transform().Position();
    // Opaque front to back (cheaper shading); the recorded transparent ones keep their far-to-near order.
    for (Item& it : opaque_) it.viewDepth = -view.MultiplyPoint(Vector3(it.model.m03, it.model.m13, it.model.m23)).z;
    // viewDepth is the distance along the view direction, negated because the camera looks down
    // negative z in view space.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.viewDepth < b.viewDepth; });

    SetSceneUniforms(program_, viewProj, eye);
    glUniform3f(uLightDir_, lighting_.direction.x, lighting_.direction.y, lighting_.direction.z);
    SetColor(uLight_, lighting_.light);
    SetColor(uAmbient_, lighting_.ambient);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Our world is left-handed (x right, y up, z forward) and the view flips it into GL's
    // right-handed space, so outward faces wound counter-clockwise in world space reach the
    // screen clockwise.
    glFrontFace(GL_CW);
    DrawItems(opaque_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still hidden by opaque ones in front, but write no depth, so they
    // do not cut out what is drawn behind them later.
    glDepthMask(GL_FALSE);
    // Both sides of what is see-through: a faded house with the camera inside it still shows its
    // walls as glass, instead of vanishing with its faces turned away.
    glDisable(GL_CULL_FACE);
    DrawItems(transparent_);
    if (!strips_.empty()) {
        // The unlit program has its own copies of the shared uniforms, so they are set again.
        SetSceneUniforms(unlit_, viewProj, eye);
        glBindVertexArray(stripVao_);
        // The array buffer binding is not part of the vertex array, so glBufferData needs it bound
        // explicitly.
        glBindBuffer(GL_ARRAY_BUFFER, stripVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strips_.size() * sizeof(ColorVertex)), strips_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(strips_.size()));
        glBindVertexArray(0);
    }
    // A closed depth mask would also block depth clears, and the next camera would then test
    // against this one's depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    // Adds up over the cameras, with Render resetting it each frame; all strips together count as
    // one draw.
    lastDrawCount_ += static_cast<int>(opaque_.size() + transparent_.size()) + (strips_.empty() ? 0 : 1);
}

// Zeroes the handles so the entry can be refilled by TargetFor or erased by Render.
void SceneRenderer::FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t.fbo = t.color = t.depth = 0;
}

// Returns the framebuffer behind a render texture, made on first use and remade when its size
// changes. The weak pointer check keeps a new texture at a reused address from inheriting the old
// one's image.
SceneRenderer::Target* SceneRenderer::TargetFor(const std::shared_ptr<RenderTexture>& texture) {
    Target& t = targets_[texture.get()];
    if (t.texture.lock() == texture && t.fbo && t.width == texture->width && t.height == texture->height) return &t;
    FreeTarget(t);
    t.texture = texture;
    t.width = texture->width, t.height = texture->height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    return &t;
}

// Looks up without creating: 0 means no camera has drawn into the texture yet, or it is gone. The
// handle stays owned by this class.
GLuint SceneRenderer::TextureOf(const RenderTexture* texture) const {
    auto it = targets_.find(texture);
    return it == targets_.end() || it->second.texture.expired() ? 0 : it->second.color;
}

// Copies a target's pixels back to memory as RGBA, or returns an image left as constructed if
// nothing was drawn into it. The read waits for the GPU to finish, so it is costly within a frame.
ImageFile SceneRenderer::ReadTexture(const RenderTexture& texture) const {
    ImageFile img;
    auto it = targets_.find(&texture);
    if (it == targets_.end() || !it->second.fbo) return img;
    const Target& t = it->second;
    GLint previous = 0;
    // Remembered and put back below, so a caller's read framebuffer is not disturbed.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    std::vector<unsigned char> raw(static_cast<size_t>(t.width) * t.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    img.width = t.width, img.height = t.height;
    img.pixels.resize(raw.size());
    // GL returns the bottom row first while the image starts at the top, so rows are copied in
    // reverse: with height 3, output row 0 comes from row 2.
    const size_t row = static_cast<size_t>(t.width) * 4;
    for (int y = 0; y < t.height; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * (t.height - 1 - y)), row, img.pixels.begin() + static_cast<std::ptrdiff_t>(row * y));
    return img;
}

// Draws the whole frame into whatever framebuffer is bound on entry. Without a program or a world
// the camera list stays empty and the frame is just cleared to black.
void SceneRenderer::Render(int width, int height) {
    lastDrawCount_ = 0;
    ++frame_;
    std::vector<Camera*> cameras;
    if (program_ && World::Exists()) {
        ReadLighting();
        cameras = Camera::AllCameras();
        // Higher depth is drawn later and so ends up on top; equal depths keep the order
        // AllCameras gave.
        std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    }
    // Off-screen cameras first, each into its texture; then the frame (which may itself be an
    // effect's off-screen target, so it is bound again afterwards).
    GLint frame = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
    for (Camera* c : cameras) {
        const std::shared_ptr<RenderTexture>& texture = c->TargetTexture();
        if (!texture) continue;
        Target* t = TargetFor(texture);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        glViewport(0, 0, t->width, t->height);
        glClearColor(0, 0, 0, 1);
        // Clears the whole texture, as the camera itself clears no more than its own rectangle.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawCamera(*c, t->width, t->height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame));
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* c : cameras)
        if (!c->TargetTexture()) DrawCamera(*c, width, height);
    // The last camera may have left a smaller viewport.
    glViewport(0, 0, width, height);
    // Comes after the drawing, when every mesh used this frame carries the current frame number.
    DropUnusedMeshes();
    for (auto it = targets_.begin(); it != targets_.end();) {
        // The cache holds no ownership of the texture, so its GL objects go once the last owner
        // lets go of it.
        if (it->second.texture.expired()) {
            FreeTarget(it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
