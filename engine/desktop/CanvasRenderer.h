#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/Font.h"
#include "engine/desktop/Gl.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Graphic;
class Image;
struct RenderTexture;
class Text;
class Transform;

// Draws the screen-space canvases over the frame: images as coloured (and filled) quads, with
// their sprite where a texture file "Sprites/<name>.png" exists under the resources, texts with
// the TrueType font, images with their material's grey mix and shine, each element faded by its
// canvas groups, clipped by the masks above it, in
// the canvases' sorting order and then hierarchy order.
class CanvasRenderer {
public:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };

    CanvasRenderer() = default;
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // `fontPath` is the regular face; the bold face is looked for beside it ("-Bold.ttf").
    bool Init(const std::string& fontPath);
    void Render(int width, int height);
    // Where a raw image finds the texture its camera drew (the scene renderer's targets).
    void SetRenderTextures(std::function<GLuint(const RenderTexture*)> lookup) { renderTextures_ = std::move(lookup); }
    int LastDrawCount() const { return lastDrawCount_; }

    // The polygon an image covers: its quad, cut by the fill (pure geometry, testable headless).
    static std::vector<Vector2> FillPolygon(const Image& image, const Vector2 corners[4]);

private:
    struct Entry {
        int order;
        int sequence;
        Graphic* graphic;
        std::optional<Rect> clip;
    };
    void Walk(Transform& t, std::optional<Rect> clip, std::vector<Entry>& out, int& sequence);
    void DrawImage(Image& image, const Color& color);
    void DrawText(Text& text, const Color& color);
    void Submit(const std::vector<Vertex>& vertices, GLuint texture, int mode);
    GLuint SpriteTexture(const std::string& name);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uScreen_ = -1, uMode_ = -1, uTexture_ = -1, uGrey_ = -1, uShine_ = -1;
    Font regular_, bold_;
    std::map<std::string, GLuint> sprites_;
    std::function<GLuint(const RenderTexture*)> renderTextures_;  // 0: no texture for that name
    int width_ = 0, height_ = 0;
    int lastDrawCount_ = 0;
};

}  // namespace engine
