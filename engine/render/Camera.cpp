/*
 * Turns a camera's transform, lens and viewport into matrices, points and rays, and records what
 * the enabled cameras draw once a frame's late updates are done. Enabling and disabling maintain a
 * list per World, whose order also decides which tagged camera Main returns. For the record,
 * frustum planes built from the camera's matrices select renderers, which are then sorted into
 * draw order and kept in the camera's last view. Screen conversions go through PixelRect, so a
 * target texture, a custom screen size and the viewport all affect them.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererRegistry.h"

namespace engine {

// The enabled cameras of a World, in enable order; records what each one renders.
class CameraRegistry : public WorldModule {
public:
    void OnPhase(FramePhase phase) override {
        if (phase != FramePhase::AfterLateUpdate) return;
        // Dead references go first, because the loop below dereferences each entry without a
        // check.
        std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
        const long long frame = Time::FrameCount();
        for (auto& ref : cameras) {
            Camera& c = *ref;
            // A skipped camera keeps its previous record, so an older frame number there tells
            // that it did not render this time.
            if (!c.IsActiveAndEnabled()) continue;
            CameraView& v = c.lastRendered_;
            v.frame = frame;
            v.position = c.transform().Position();
            v.rotation = c.transform().Rotation();
            v.fieldOfView = c.fieldOfView_;
            v.orthographic = c.orthographic_;
            v.orthographicSize = c.orthographicSize_;
            v.nearClipPlane = c.nearClipPlane_;
            v.farClipPlane = c.farClipPlane_;
            v.aspect = c.Aspect();
            Record(c, v, frame);
        }
    }

    // The draw list of one camera, reusing the record's storage frame to frame.
    void Record(const Camera& c, CameraView& v, long long frame) {
        // The buffers are emptied but keep their capacity; records must start empty because each
        // key's index is a position in it.
        culled.clear();
        c.CullRenderers(culled);
        records.clear();
        keys.clear();
        const Vector3 eye = c.transform().Position();
        // Looked up once: per draw the lookup cost more than the draw's record.
        const RenderState& look = RenderSettings::State();
        const int globalLod = look.globalMaximumLod;
        static const std::shared_ptr<Material> kNoMaterial;
        for (Renderer* r : culled) {
            const auto& materials = r->SharedMaterials();
            const auto& material = materials.empty() ? kNoMaterial : materials[0];
            // Only slot 0 decides whether the renderer is drawn; one without a material passes and
            // is queued at 2000.
            if (material && !material->GetShader()->IsSupported(globalLod)) continue;
            // Stamped after the level of detail check, so a renderer dropped there is not marked
            // visible by this camera.
            r->visibleFrame_ = frame;
            DrawRecord d;
            d.renderer = Ref<Renderer>(r);
            d.material = material;
            d.color = r->DrawColor(0);
            d.renderQueue = material ? material->GetRenderQueue() : 2000;
            d.distance = Vector3::Distance(eye, r->GetBounds().center);
            d.fog = RenderSettings::FogAmount(look, d.distance);
            // Transparent draws go back to front, the rest front to back; ties keep the cull order.
            const bool transparent = d.renderQueue > 2500;
            // Negating the distance lets one ascending sort serve both directions: transparent
            // draws at 10 and 4 get -10 and -4, so the farther comes first. The index is read
            // before the push below, so it names the record about to be added.
            keys.push_back({d.renderQueue, r->SortingOrder(), transparent ? -d.distance : d.distance,
                            static_cast<int>(records.size())});
            records.push_back(std::move(d));
        }
        // The small keys are sorted, and each record moved once into its place.
        std::sort(keys.begin(), keys.end(), [](const DrawKey& a, const DrawKey& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.order != b.order) return a.order < b.order;
            if (a.distance != b.distance) return a.distance < b.distance;
            return a.index < b.index;
        });
        v.drawn.clear();
        v.drawn.reserve(keys.size());
        // Each index occurs once, so no record is moved from twice; the emptied ones are cleared
        // on the next call.
        for (const DrawKey& k : keys) v.drawn.push_back(std::move(records[static_cast<size_t>(k.index)]));
        v.fog = RenderSettings::Fog();
        v.fogColor = RenderSettings::FogColor();
        v.imageEffects.clear();
        for (ImageEffect* e : c.ImageEffects()) v.imageEffects.push_back(e->ShaderName());
    }

    // Holds just the sort criteria and the record's position, so sorting swaps a few plain numbers
    // instead of whole records with their shared pointers.
    struct DrawKey {
        int queue, order;
        float distance;
        int index;
    };
    std::vector<Ref<Camera>> cameras;
    // Raw pointers for use within a single Record call; the next call clears them before reading.
    std::vector<Renderer*> culled;
    std::vector<DrawRecord> records;
    std::vector<DrawKey> keys;
};

namespace {
// Keeps the projection finite for degenerate settings (zero size, far not beyond near).
constexpr float kMinExtent = 1e-5f;

// A far plane at or before the near one is moved just past it: near 0.3 with far 0.1 gives 0.31.
float SafeFar(float nearPlane, float farPlane) { return farPlane > nearPlane + kMinExtent ? farPlane : nearPlane + 0.01f; }
}  // namespace

// The viewport is cut to the screen, and the max keeps a reversed rectangle from getting a
// negative size. On a 1920 pixel wide screen, a viewport from 0.5 to 1.5 covers pixels 960 to
// 1920.
Rect Camera::PixelRect() const {
    float x0 = Mathf::Clamp01(viewportRect_.XMin()), x1 = Mathf::Clamp01(viewportRect_.XMax());
    float y0 = Mathf::Clamp01(viewportRect_.YMin()), y1 = Mathf::Clamp01(viewportRect_.YMax());
    const Vector2 screen = ScreenSize();
    return Rect::MinMaxRect(x0 * screen.x, y0 * screen.y, std::max(x0, x1) * screen.x, std::max(y0, y1) * screen.y);
}

float Camera::Aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    Rect r = PixelRect();
    // An empty rectangle counts as square, which avoids a division by zero and keeps the
    // projection usable.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

// Zero, negative, infinite and NaN values clear the override, so the aspect follows the pixel
// rectangle again.
void Camera::SetAspect(float aspect) { aspectOverride_ = aspect > 0.0f && std::isfinite(aspect) ? aspect : 0.0f; }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    return Matrix4x4::WorldToCamera(transform().Position(), transform().Rotation());
}

Matrix4x4 Camera::CameraToWorldMatrix() const { return WorldToCameraMatrix().Inverse(); }

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    const float farPlane = SafeFar(nearClipPlane_, farClipPlane_);
    if (orthographic_) {
        // The sign of the size is ignored; size 5 with aspect 2 spans -10 to 10 across and -5 to 5
        // up.
        float h = std::max(std::fabs(orthographicSize_), kMinExtent);
        return Matrix4x4::Ortho(-h * aspect, h * aspect, -h, h, nearClipPlane_, farPlane);
    }
    float fov = Mathf::Clamp(fieldOfView_, kMinExtent, 179.0f);
    // Perspective needs a near plane in front of the eye, whereas the orthographic branch accepts
    // zero or a negative one.
    return Matrix4x4::Perspective(fov, aspect, std::max(nearClipPlane_, kMinExtent), farPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = WorldToCameraMatrix() * Vector4(world.x, world.y, world.z, 1.0f);
    const Vector4 clip = ProjectionMatrix() * view;
    // The depth keeps its sign: view space looks down -z.
    const float depth = -view.z;
    float w = clip.w;
    // In perspective, w nears zero for points level with the eye. Holding it off zero with its
    // sign kept makes the division finite without flipping the point to the other side.
    if (std::fabs(w) < kMinExtent) w = w < 0.0f ? -kMinExtent : kMinExtent;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, depth};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = PixelRect();
    // An empty rectangle yields 0 on that axis instead of dividing by zero; z passes through as
    // the distance.
    return {r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// Undoes the projection by hand, with the same lens limits as ProjectionMatrix so both directions
// agree. With a 90 degree field of view and aspect 2, viewport (1, 0.5) at distance 10 becomes
// (20, 0, 10).
Vector3 Camera::ViewportToLocal(const Vector2& viewport, float distance) const {
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    const float aspect = Aspect();
    if (orthographic_) {
        float h = std::max(std::fabs(orthographicSize_), kMinExtent);
        return {nx * h * aspect, ny * h, distance};
    }
    const float tanHalf = std::tan(Mathf::Clamp(fieldOfView_, kMinExtent, 179.0f) * Mathf::Deg2Rad * 0.5f);
    return {nx * tanHalf * aspect * distance, ny * tanHalf * distance, distance};
}

// The z must hold the wanted distance: in perspective, z 0 puts every viewport point at the
// camera's own position.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    return transform().Position() + transform().Rotation() * ViewportToLocal(viewport, viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 position = transform().Position();
    const Quaternion rotation = transform().Rotation();
    // The perspective direction is origin minus position, so a near distance of zero would leave
    // the ray without a direction.
    const float nearPlane = orthographic_ ? nearClipPlane_ : std::max(nearClipPlane_, kMinExtent);
    const Vector3 origin = position + rotation * ViewportToLocal(viewport, nearPlane);
    // Orthographic rays are parallel, so the viewport point shifts only the origin.
    if (orthographic_) return Ray(origin, rotation * Vector3::Forward());
    return Ray(origin, origin - position);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::OnEnable() {
    auto& list = World::Current().Module<CameraRegistry>().cameras;
    // The search prevents a double entry. A camera that is disabled and enabled again joins at the
    // end, which can change what Main returns.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Camera::OnDisable() {
    if (auto* registry = World::Current().FindModule<CameraRegistry>())
        std::erase_if(registry->cameras, [this](const Ref<Camera>& c) { return !c || c.Get() == this; });
}

Camera* Camera::Main() {
    if (!World::Exists()) return nullptr;
    auto* registry = World::Current().FindModule<CameraRegistry>();
    if (!registry) return nullptr;
    for (auto& ref : registry->cameras) {
        Camera* c = ref.Get();
        // The list is pruned only at certain moments, so it can still hold destroyed, dying or
        // inactive cameras; each is tested here.
        if (c && !c->IsDestroying() && c->IsActiveAndEnabled() && c->CompareTag(kMainCameraTag)) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    if (!World::Exists()) return out;
    if (auto* registry = World::Current().FindModule<CameraRegistry>())
        for (auto& ref : registry->cameras)
            if (Camera* c = ref.Get(); c && !c->IsDestroying() && c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::CullRenderers(std::vector<Renderer*>& out) const {
    auto* registry = World::Current().FindModule<RendererRegistry>();
    // Without a registry the caller's vector is left as it was, not cleared.
    if (!registry) return;
    registry->Cull(GeometryUtility::CalculateFrustumPlanes(*this), cullingMask_, out);
}

std::vector<Renderer*> Camera::CullRenderers() const {
    std::vector<Renderer*> out;
    CullRenderers(out);
    return out;
}

std::vector<ImageEffect*> Camera::ImageEffects() const {
    std::vector<ImageEffect*> out;
    for (ImageEffect* e : GetComponents<ImageEffect>())
        if (e->IsDrawn()) out.push_back(e);
    return out;
}

// The size is copied once, at assignment. Passing null also drops a size given through
// SetScreenSize, and a later SetScreenSize overrides the texture's size.
void Camera::SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
    targetTexture_ = std::move(texture);
    if (targetTexture_) screenSize_ = Vector2(static_cast<float>(targetTexture_->width), static_cast<float>(targetTexture_->height));
    else screenSize_.reset();
}

Vector2 Camera::ScreenSize() const {
    if (screenSize_) return *screenSize_;
    return Vector2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

}  // namespace engine
