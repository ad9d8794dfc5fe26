/*
 * Reads and writes shader properties by name, and builds materials on top of them. Getters return
 * a fallback when a name was not set, so a lookup does not add an entry. Materials swap a null
 * shader for the default one, because GetRenderQueue dereferences the shader without a check.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

Color ShaderProperties::GetColor(std::string_view name, const Color& fallback) const {
    const Color* c = colors_.Find(name);
    return c ? *c : fallback;
}

float ShaderProperties::GetFloat(std::string_view name, float fallback) const {
    const float* f = floats_.Find(name);
    return f ? *f : fallback;
}

Vector4 ShaderProperties::GetVector(std::string_view name) const {
    const Vector4* v = vectors_.Find(name);
    return v ? *v : Vector4{};
}

std::string ShaderProperties::GetTexture(std::string_view name) const {
    const std::string* t = textures_.Find(name);
    return t ? *t : std::string();
}

Vector4 ShaderProperties::TextureST(std::string_view name) const {
    const Vector4* st = textureST_.Find(name);
    // An unset transform means scale 1 and offset 0, which leaves texture coordinates unchanged.
    return st ? *st : Vector4{1, 1, 0, 0};
}

// Scale sits in xy, offset in zw of the texture's transform.
Vector2 ShaderProperties::GetTexturePart(std::string_view name, bool offset) const {
    const Vector4 st = TextureST(name);
    return offset ? Vector2{st.z, st.w} : Vector2{st.x, st.y};
}

void ShaderProperties::SetTexturePart(std::string_view name, const Vector2& value, bool offset) {
    // Starts from the stored transform so the other half survives: setting offset (0.5, 0) on an
    // unset texture stores (1, 1, 0.5, 0).
    Vector4 st = TextureST(name);
    (offset ? st.z : st.x) = value.x;
    (offset ? st.w : st.y) = value.y;
    textureST_.Set(name, st);
}

bool ShaderProperties::Has(std::string_view name) const {
    // Texture transforms do not count here, though they do in Empty: a name with only a scale set
    // gives false from both.
    return HasColor(name) || HasFloat(name) || HasVector(name) || HasTexture(name);
}

bool ShaderProperties::Empty() const {
    return colors_.Empty() && floats_.Empty() && vectors_.Empty() && textures_.Empty() && textureST_.Empty();
}

void ShaderProperties::Clear() {
    colors_.Clear();
    floats_.Clear();
    vectors_.Clear();
    textures_.Clear();
    textureST_.Clear();
}

Material::Material(std::shared_ptr<Shader> shader) : shader_(shader ? std::move(shader) : Shader::Default()) {
    SetColor(Color::White());
}

// isInstance_ is left out on purpose of the list, so it takes its default of false even when the
// source is a renderer's own copy.
Material::Material(const Material& other)
    : ShaderProperties(other),
      name_(other.name_),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      keywords_(other.keywords_) {}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name) {
    auto m = std::make_shared<Material>(Shader::Find(shaderName));
    m->SetName(std::move(name));
    return m;
}

void Material::SetShader(std::shared_ptr<Shader> shader) { shader_ = shader ? std::move(shader) : Shader::Default(); }

void Material::EnableKeyword(std::string_view keyword) {
    // The check keeps each keyword in the list once, in the order of enabling.
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::CopyPropertiesFrom(const Material& other) {
    // Assigns the base part only, replacing all five property lists rather than merging them.
    // Name, shader and render queue stay as they were.
    static_cast<ShaderProperties&>(*this) = other;
    keywords_ = other.keywords_;
}

}  // namespace engine
