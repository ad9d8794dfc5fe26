#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {

// A full-screen effect on a camera's object, drawn by the window after the camera's image with
// the material's shader (by name, such as "PostEffect/Drawing_Crosshatch"). The camera lists its
// enabled effects in component order (`Camera::ImageEffects()`); switching one off removes it.
class ImageEffect : public Behaviour {
public:
    ImageEffect() = default;
    // An unknown shader name logs an error naming it; the effect then stays off (nothing drawn).
    explicit ImageEffect(std::string_view shaderName) { SetShader(shaderName); }
    ImageEffect(const ImageEffect& other)
        : Behaviour(other), material_(other.material_ ? std::make_shared<Material>(*other.material_) : nullptr),
          valid_(other.valid_) {}

    bool SetShader(std::string_view shaderName) {
        valid_ = Shader::Exists(shaderName);
        material_ = std::make_shared<Material>(Shader::Find(shaderName));
        return valid_;
    }
    const std::string& ShaderName() const { return material_ ? material_->GetShader()->Name() : Empty(); }
    // The effect's own material: its properties are the effect's parameters.
    Material* GetMaterial() const { return material_.get(); }
    // Has a known shader and is enabled on an active object.
    bool IsDrawn() const { return valid_ && IsActiveAndEnabled(); }

private:
    static const std::string& Empty() {
        static const std::string e;
        return e;
    }
    std::shared_ptr<Material> material_;
    bool valid_ = false;
};

}  // namespace engine
