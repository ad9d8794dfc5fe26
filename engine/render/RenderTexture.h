#pragma once
#include <memory>
#include <string>

namespace engine {

// An off-screen picture a camera draws into instead of the screen, shown by a `RawImage` of the
// canvas. Headless it is only its name and size; the window keeps one colour and depth target per
// texture and redraws it each frame its camera is enabled.
struct RenderTexture {
    std::string name;
    int width = 256;
    int height = 256;

    static std::shared_ptr<RenderTexture> Create(std::string name, int width, int height) {
        auto t = std::make_shared<RenderTexture>();
        t->name = std::move(name);
        t->width = width < 1 ? 1 : width;
        t->height = height < 1 ? 1 : height;
        return t;
    }
};

}  // namespace engine
