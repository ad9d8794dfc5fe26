#include "engine/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

constexpr const char* kVertex = R"(#version 330 core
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

constexpr const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uEye;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -normalize(uLightDir)), 0.0);
    vec3 lit = uColor.rgb * (uAmbient + uLight * diffuse);
    if (uFog != 0) {
        float d = distance(vWorld, uEye);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        lit = mix(uFogColor, lit, f);
    }
    outColor = vec4(lit, uColor.a);
}
)";

void Face(std::vector<float>& v, Vector3 n, Vector3 u, Vector3 w) {
    // A unit-cube face with normal n, spanned by u and w (each +-0.5 around the face centre).
    Vector3 c = n * 0.5f;
    Vector3 corners[4] = {c - u * 0.5f - w * 0.5f, c + u * 0.5f - w * 0.5f, c + u * 0.5f + w * 0.5f, c - u * 0.5f + w * 0.5f};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vector3& p = corners[i];
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
}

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

std::vector<float> SphereVertices(int slices = 24, int stacks = 16) {
    // Unit diameter, so spheres and cubes scale alike.
    std::vector<float> v;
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
                Vector3 q = *p * 0.5f;
                v.insert(v.end(), {q.x, q.y, q.z, p->x, p->y, p->z});
            }
        }
    return v;
}

void SetColor(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

}  // namespace

SceneRenderer::~SceneRenderer() {
    for (GpuMesh& m : meshes_) {
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
    }
    if (program_) glDeleteProgram(program_);
}

SceneRenderer::GpuMesh SceneRenderer::Upload(const std::vector<float>& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(data.size() / 6);
    return m;
}

bool SceneRenderer::Init() {
    program_ = gl::Program(kVertex, kFragment, "lit");
    if (!program_) return false;
    uModel_ = glGetUniformLocation(program_, "uModel");
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uLightDir_ = glGetUniformLocation(program_, "uLightDir");
    uLight_ = glGetUniformLocation(program_, "uLight");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uFog_ = glGetUniformLocation(program_, "uFog");
    uFogColor_ = glGetUniformLocation(program_, "uFogColor");
    uFogRange_ = glGetUniformLocation(program_, "uFogRange");
    uEye_ = glGetUniformLocation(program_, "uEye");
    meshes_[static_cast<int>(Mesh::Cube)] = Upload(CubeVertices());
    meshes_[static_cast<int>(Mesh::Sphere)] = Upload(SphereVertices());
    return true;
}

std::optional<SceneRenderer::Item> SceneRenderer::ShapeOf(const Collider& c) {
    if (!c.IsActiveAndEnabled() || c.IsTrigger()) return std::nullopt;
    Item item;
    const Matrix4x4 world = c.transform().LocalToWorldMatrix();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        item.model = world * Matrix4x4::TRS(box->Center(), Quaternion::Identity(), box->Size());
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        float d = sphere->Radius() * 2;
        item.mesh = Mesh::Sphere;
        item.model = world * Matrix4x4::TRS(sphere->Center(), Quaternion::Identity(), Vector3(d, d, d));
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        float d = capsule->Radius() * 2;
        Vector3 size(d, d, d);
        size[capsule->Direction()] = std::max(capsule->Height(), d);
        item.mesh = Mesh::Sphere;
        item.model = world * Matrix4x4::TRS(capsule->Center(), Quaternion::Identity(), size);
    } else {
        Bounds b = c.GetBounds();
        item.model = Matrix4x4::TRS(b.center, Quaternion::Identity(), b.extents * 2.0f);
    }
    item.color = kColliderColor;
    return item;
}

void SceneRenderer::Collect(const Camera& camera, std::vector<Item>& items) const {
    const uint32_t mask = camera.CullingMask();
    for (GameObject* go : World::Current().AllObjects()) {
        if (!go || !go->ActiveInHierarchy() || go->IsAsset() || !(mask & (1u << go->Layer()))) continue;
        for (Collider* c : go->GetComponents<Collider>())
            if (auto item = ShapeOf(*c)) items.push_back(*item);
    }
}

void SceneRenderer::DrawCamera(Camera& camera, int width, int height) {
    const Rect r = camera.PixelRect();
    const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const GLsizei w = static_cast<GLsizei>(std::lround(r.width)), h = static_cast<GLsizei>(std::lround(r.height));
    if (w <= 0 || h <= 0 || x >= width || y >= height) return;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    GLbitfield clear = 0;
    switch (camera.ClearFlags()) {
        case CameraClearFlags::Skybox: {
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
        case CameraClearFlags::Depth: clear = GL_DEPTH_BUFFER_BIT; break;
        case CameraClearFlags::Nothing: break;
    }
    if (clear) glClear(clear);
    glDisable(GL_SCISSOR_TEST);

    items_.clear();
    Collect(camera, items_);
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    const Matrix4x4 viewProj = camera.ProjectionMatrix() * view;
    for (Item& it : items_) it.viewDepth = -view.MultiplyPoint(Vector3(it.model.m03, it.model.m13, it.model.m23)).z;
    // Opaque first (front to back saves shading), then transparent back to front.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        bool ta = a.color.a < 1, tb = b.color.a < 1;
        if (ta != tb) return !ta;
        return ta ? a.viewDepth > b.viewDepth : a.viewDepth < b.viewDepth;
    });

    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj.m00);
    glUniform3f(uLightDir_, lighting_.direction.x, lighting_.direction.y, lighting_.direction.z);
    SetColor(uLight_, lighting_.light);
    SetColor(uAmbient_, lighting_.ambient);
    glUniform1i(uFog_, lighting_.fog ? 1 : 0);
    SetColor(uFogColor_, lighting_.fogColor);
    glUniform2f(uFogRange_, lighting_.fogStart, lighting_.fogEnd);
    Vector3 eye = camera.transform().Position();
    glUniform3f(uEye_, eye.x, eye.y, eye.z);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Our world is left-handed (x right, y up, z forward) and the view flips it into GL's
    // right-handed space, so outward faces wound counter-clockwise in world space reach the
    // screen clockwise.
    glFrontFace(GL_CW);
    bool blending = false;
    for (const Item& it : items_) {
        if (it.color.a < 1 && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        const GpuMesh& m = meshes_[static_cast<int>(it.mesh)];
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, &it.model.m00);
        glUniform4f(uColor_, it.color.r, it.color.g, it.color.b, it.color.a);
        glBindVertexArray(m.vao);
        glDrawArrays(GL_TRIANGLES, 0, m.count);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    lastDrawCount_ += static_cast<int>(items_.size());
}

void SceneRenderer::Render(int width, int height) {
    lastDrawCount_ = 0;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!program_ || !World::Exists()) return;
    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    for (Camera* c : cameras) DrawCamera(*c, width, height);
    glViewport(0, 0, width, height);
}

}  // namespace engine
