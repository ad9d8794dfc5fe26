#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class ImageEffect;

// One renderer as a camera drew it: what a test (or the window) reads of the frame.
struct DrawRecord {
    Ref<Renderer> renderer;
    std::shared_ptr<Material> material;  // slot 0 (null when the renderer has no material)
    Color color;                         // Renderer::DrawColor(0); alpha is color.a
    int renderQueue = 0;
    float distance = 0;                  // from the camera to the bounds' centre
    float fog = 0;                       // RenderSettings::FogAmount(distance): 0 clear .. 1 fogged
};

// What the headless back end records when a camera renders (after the late updates of a frame).
struct CameraView {
    long long frame = 0;  // 0: never rendered
    Vector3 position;
    Quaternion rotation;
    float fieldOfView = 60.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float aspect = 1.0f;
    // Renderers in the frustum and culling mask whose shader is within the level of detail, in
    // draw order: by render queue, then sorting order, opaque near to far, transparent far to near.
    std::vector<DrawRecord> drawn;
    bool fog = false;
    Color fogColor;
    std::vector<std::string> imageEffects;  // shader names, in order
};

// A camera looks along its transform's forward (+z) with up +y. Screen points are pixels from the
// bottom-left of the screen; viewport points are 0..1 across the camera's own rectangle. The z of
// a screen or viewport point is the distance along the view direction, negative behind the camera.
class Camera : public Behaviour {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool value) { orthographic_ = value; }
    float OrthographicSize() const { return orthographicSize_; }  // half the view height, world units
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    float NearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float FarClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }
    uint32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
    // Cameras with a lower depth draw first.
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    // The part of the screen the camera draws to, normalised (0, 0, 1, 1 is the whole screen).
    const Rect& ViewportRect() const { return viewportRect_; }
    void SetViewportRect(const Rect& rect) { viewportRect_ = rect; }
    // The screen size in pixels: the engine's Screen unless this camera was given a size of its own.
    Vector2 ScreenSize() const;
    void SetScreenSize(const Vector2& pixels) { screenSize_ = pixels; }
    void UseScreenSize() { screenSize_.reset(); }
    Rect PixelRect() const;
    // Draws into the texture instead of the screen (null: the screen). The camera's screen is
    // then the texture's size; the window leaves it out of the screen's cameras.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return targetTexture_; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture);
    float PixelWidth() const { return PixelRect().width; }
    float PixelHeight() const { return PixelRect().height; }
    // Width over height of the pixel rectangle, unless set explicitly.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspectOverride_ = 0.0f; }

    // View space looks down -z (right-handed); the projection maps it to clip z in [-1, 1].
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // From the near plane through the point (the z of the point is ignored).
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // The enabled renderers of the World whose bounds touch the frustum and whose layer is in
    // the culling mask (any order).
    std::vector<Renderer*> CullRenderers() const;
    void CullRenderers(std::vector<Renderer*>& out) const;
    // The drawn image effects on this camera's object, in component order.
    std::vector<ImageEffect*> ImageEffects() const;

    // The pose, lens and draw list of the last frame this camera rendered.
    const CameraView& LastRendered() const { return lastRendered_; }

    // The first enabled camera (active, in enable order) tagged "MainCamera", or null.
    static Camera* Main();
    // Every enabled camera, in the order they were enabled.
    static std::vector<Camera*> AllCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraRegistry;
    // Camera-local point (x right, y up, z forward) at the viewport point and forward distance.
    Vector3 ViewportToLocal(const Vector2& viewport, float distance) const;

    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.192f, 0.302f, 0.475f, 0.0f};
    uint32_t cullingMask_ = LayerMask::Everything();
    float depth_ = 0.0f;
    Rect viewportRect_{0, 0, 1, 1};
    std::optional<Vector2> screenSize_;
    float aspectOverride_ = 0.0f;  // 0: from the pixel rectangle
    std::shared_ptr<RenderTexture> targetTexture_;
    CameraView lastRendered_;
};

}  // namespace engine
