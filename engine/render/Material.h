#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"

namespace engine {

// Named values of one kind, in the order they were first set (a handful per material, so a
// flat list beats a map).
template <class T>
class PropertyList {
public:
    const T* Find(std::string_view name) const {
        for (auto& [n, v] : items_)
            if (n == name) return &v;
        return nullptr;
    }
    void Set(std::string_view name, const T& value) {
        for (auto& [n, v] : items_)
            if (n == name) {
                v = value;
                return;
            }
        items_.emplace_back(std::string(name), value);
    }
    bool Remove(std::string_view name) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].first == name) {
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    const std::vector<std::pair<std::string, T>>& Items() const { return items_; }
    void Clear() { items_.clear(); }
    bool Empty() const { return items_.empty(); }

private:
    std::vector<std::pair<std::string, T>> items_;
};

// Colour, float, vector and texture properties by name; textures are asset names and carry an
// offset and scale ("_MainTex_ST": scale in xy, offset in zw).
class ShaderProperties {
public:
    bool HasColor(std::string_view name) const { return colors_.Find(name) != nullptr; }
    Color GetColor(std::string_view name, const Color& fallback = Color::White()) const;
    void SetColor(std::string_view name, const Color& c) { colors_.Set(name, c); }
    bool HasFloat(std::string_view name) const { return floats_.Find(name) != nullptr; }
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetFloat(std::string_view name, float v) { floats_.Set(name, v); }
    bool HasVector(std::string_view name) const { return vectors_.Find(name) != nullptr; }
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& v) { vectors_.Set(name, v); }
    bool HasTexture(std::string_view name) const { return textures_.Find(name) != nullptr; }
    std::string GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::string texture) { textures_.Set(name, texture); }
    Vector2 GetTextureOffset(std::string_view name) const { return GetTexturePart(name, true); }
    void SetTextureOffset(std::string_view name, const Vector2& offset) { SetTexturePart(name, offset, true); }
    Vector2 GetTextureScale(std::string_view name) const { return GetTexturePart(name, false); }
    void SetTextureScale(std::string_view name, const Vector2& scale) { SetTexturePart(name, scale, false); }
    bool Has(std::string_view name) const;
    bool Empty() const;
    void Clear();

    const PropertyList<Color>& Colors() const { return colors_; }
    const PropertyList<float>& Floats() const { return floats_; }
    const PropertyList<Vector4>& Vectors() const { return vectors_; }
    const PropertyList<std::string>& Textures() const { return textures_; }
    // Scale (xy) and offset (zw) per texture name.
    const PropertyList<Vector4>& TextureTransforms() const { return textureST_; }

private:
    Vector4 TextureST(std::string_view name) const;
    Vector2 GetTexturePart(std::string_view name, bool offset) const;
    void SetTexturePart(std::string_view name, const Vector2& value, bool offset);
    PropertyList<Color> colors_;
    PropertyList<float> floats_;
    PropertyList<Vector4> vectors_;
    PropertyList<std::string> textures_;
    PropertyList<Vector4> textureST_;
};

// Surface settings shared by every renderer that holds the same material (std::shared_ptr): an
// edit of a shared material shows on all of them. `Renderer::GetMaterial()` gives a renderer its
// own copy instead. The main colour is the "_Color" property, the main texture "_MainTex".
class Material : public ShaderProperties {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kMainTex = "_MainTex";

    // A null shader means the default shader.
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    // A copy of every property, keyword and queue (not an instance of a renderer).
    Material(const Material& other);
    Material& operator=(const Material&) = default;
    // A new material with the shader of this name (an unknown name logs and uses the default).
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = {});

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);

    Color GetColor() const { return ShaderProperties::GetColor(kColor); }
    void SetColor(const Color& c) { ShaderProperties::SetColor(kColor, c); }
    using ShaderProperties::GetColor;
    using ShaderProperties::SetColor;
    std::string MainTexture() const { return GetTexture(kMainTex); }
    void SetMainTexture(std::string texture) { SetTexture(kMainTex, std::move(texture)); }
    Vector2 MainTextureOffset() const { return GetTextureOffset(kMainTex); }
    void SetMainTextureOffset(const Vector2& o) { SetTextureOffset(kMainTex, o); }
    Vector2 MainTextureScale() const { return GetTextureScale(kMainTex); }
    void SetMainTextureScale(const Vector2& s) { SetTextureScale(kMainTex, s); }

    // The shader's queue unless set (-1 goes back to the shader's).
    int GetRenderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->DefaultRenderQueue(); }
    void SetRenderQueue(int queue) { renderQueue_ = queue < 0 ? -1 : queue; }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& ShaderKeywords() const { return keywords_; }

    void CopyPropertiesFrom(const Material& other);

    // True for the copy a renderer made of a shared material for itself.
    bool IsInstance() const { return isInstance_; }

private:
    friend class Renderer;
    std::string name_;
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::vector<std::string> keywords_;
    bool isInstance_ = false;
};

// Per-renderer overrides drawn on top of the material without touching it (a tint on one car of
// many sharing a material). The back end reads a block property first, then the material's.
class MaterialPropertyBlock : public ShaderProperties {
public:
    bool IsEmpty() const { return Empty(); }
};

}  // namespace engine
