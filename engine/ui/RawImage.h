#pragma once
#include <memory>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"

namespace engine {

// An image that shows what a camera drew into a render texture (a preview stage) over its
// rectangle; without a texture it draws as a plain image of its colour.
class RawImage : public Image {
public:
    const std::shared_ptr<RenderTexture>& Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<RenderTexture> texture) { texture_ = std::move(texture); }

private:
    std::shared_ptr<RenderTexture> texture_;
};

}  // namespace engine
