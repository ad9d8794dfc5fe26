/*
 * Manages a renderer's material slots and world bounds, and keeps the per-World list that culling
 * walks. OnEnable lists a renderer; OnDisable or destruction takes it off. Changes are only noted
 * when they happen, as moved transforms, stale renderers and global stamps, and Refresh turns them
 * into new bounds when GetBounds or Cull next asks. A renderer's registryIndex_ must match its
 * place in the entries, so adding and removing update both.
 */
#include "engine/render/Renderer.h"

#include "engine/core/CastCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include <algorithm>
#include <cmath>
#include "engine/render/Mesh.h"
#include "engine/render/RendererRegistry.h"

namespace engine {
namespace {
}  // namespace

// The instance flag is what stops GetMaterial from copying again on the next call. "Rock" becomes
// "Rock (Instance)"; keepName is for copying a material that is already an instance, which would
// otherwise gain a second suffix.
std::shared_ptr<Material> Renderer::InstanceOf(const std::shared_ptr<Material>& shared, bool keepName) {
    auto copy = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
    if (shared && !keepName) copy->SetName(shared->Name() + " (Instance)");
    copy->isInstance_ = true;
    return copy;
}

// The registry fields and cached bounds are left at their defaults, so the copy starts unlisted
// until its own OnEnable.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      materials_(other.materials_),
      block_(other.block_),
      shadowCasting_(other.shadowCasting_),
      receiveShadows_(other.receiveShadows_),
      sortingOrder_(other.sortingOrder_),
      sortingLayerId_(other.sortingLayerId_) {
    for (auto& m : materials_)
        if (m && m->IsInstance()) m = InstanceOf(m, true);
}

// The registry holds a raw pointer to this renderer, which must not outlive it.
Renderer::~Renderer() {
    if (registry_) registry_->Remove(*this);
}

std::shared_ptr<Material> Renderer::SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.push_back(std::move(material));
    else materials_[0] = std::move(material);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }

std::shared_ptr<Material> Renderer::GetMaterial() {
    // An empty slot is added first so there is something to fill; InstanceOf turns its null into a
    // default material.
    if (materials_.empty()) materials_.push_back(nullptr);
    if (!materials_[0] || !materials_[0]->IsInstance()) materials_[0] = InstanceOf(materials_[0]);
    return materials_[0];
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
    for (auto& m : materials_)
        if (!m || !m->IsInstance()) m = InstanceOf(m);
    return materials_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    // Marks the given material itself, not a copy, so GetMaterial hands back this same object.
    if (material) material->isInstance_ = true;
    SetSharedMaterial(std::move(material));
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }

Color Renderer::DrawColor(int slot) const {
    const Material* m = slot >= 0 && slot < MaterialCount() ? materials_[static_cast<size_t>(slot)].get() : nullptr;
    // A slot out of range has no material and falls back to white, but the block still applies.
    // For the tint below, the block's value replaces the material's; the two are not multiplied
    // together.
    Color c = block_.HasColor(Material::kColor) ? block_.GetColor(Material::kColor) : m ? m->GetColor() : Color::White();
    constexpr const char* kTint = "_ColorTint";
    if (block_.HasColor(kTint)) c = c * block_.GetColor(kTint);
    else if (m && m->HasColor(kTint)) c = c * m->GetColor(kTint);
    return c;
}

Bounds Renderer::GetBounds() const {
    // Listed: the registry keeps the bounds, following the changed transforms and meshes.
    if (registry_) {
        registry_->Refresh();
        return registry_->entries_[static_cast<size_t>(registryIndex_)].bounds;
    }
    const uint64_t stamp = Transform::ChangeStamp();
    const uint64_t key = LocalBoundsKey();
    // The stamp covers transforms in general, so a move elsewhere also causes a recompute; the key
    // catches mesh changes that involve no move.
    if (stamp == boundsStamp_ && key == boundsKey_) return worldBounds_;
    return ComputeBounds();
}

Bounds Renderer::ComputeBounds() const {
    boundsStamp_ = Transform::ChangeStamp();
    boundsKey_ = LocalBoundsKey();
    const Bounds local = LocalBounds();
    const Transform* frame = BoundsTransform();
    if (!frame) {
        worldBounds_ = local;
        return worldBounds_;
    }
    const Matrix4x4 m = frame->LocalToWorldMatrix();
    // The box of the transformed box: centre moves, extents take the absolute matrix.
    Vector3 e;
    // Absolute values keep negative matrix entries from shrinking the box. A 90 degree turn about
    // Y takes extents (2, 1, 0.5) to (0.5, 1, 2), and doubling them gives the size (1, 2, 4).
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    worldBounds_ = Bounds(m.MultiplyPoint3x4(local.center), e * 2.0f);
    return worldBounds_;
}

void Renderer::LocalBoundsChanged() {
    // An impossible stamp makes an unlisted renderer recompute at its next GetBounds; a listed one
    // is queued in the registry instead.
    boundsStamp_ = ~0ull;
    if (registry_) registry_->BoundsChanged(*this);
}

// At frame 10, a renderer last seen in frame 9 or 10 counts as visible. The first test matters at
// frame 0, where the initial -1 would otherwise pass.
bool Renderer::IsVisible() const { return visibleFrame_ >= 0 && visibleFrame_ >= Time::FrameCount() - 1; }

void Renderer::OnEnable() { RendererRegistry::Of().Add(*this); }

void Renderer::OnDisable() {
    if (registry_) registry_->Remove(*this);
}

// ---------------------------------------------------------------------------------------------

RendererRegistry& RendererRegistry::Of() { return World::Current().Module<RendererRegistry>(); }

// Renderers may outlive the registry; clearing their pointers keeps their destructors from calling
// into it.
RendererRegistry::~RendererRegistry() {
    for (Entry& e : entries_) {
        e.renderer->registryIndex_ = -1;
        e.renderer->registry_ = nullptr;
        e.renderer->staleListed_ = false;
    }
}

void RendererRegistry::Add(Renderer& r) {
    // Already listed: a second entry would leave one that registryIndex_ doesn't reach.
    if (r.registryIndex_ >= 0) return;
    r.registryIndex_ = static_cast<int>(entries_.size());
    r.registry_ = this;
    entries_.push_back({r.ComputeBounds(), LayerMask::Bit(r.gameObject().Layer()), &r});
    Follow(r);
}

// Watches the transform the bounds are in when it is the renderer's own; a renderer framed by
// another transform (a skinned mesh's root bone) is checked on every refresh after any move.
void RendererRegistry::Follow(Renderer& r) {
    const Transform* frame = r.BoundsTransform();
    const bool own = frame == &r.transform();
    const bool listed = std::find(framedElsewhere_.begin(), framedElsewhere_.end(), &r) != framedElsewhere_.end();
    // A frame of null means world space, so such a renderer is neither watched nor put in the list
    // below; only a reported change or a full pass updates it.
    if (own) moved_.Watch(r.transform());
    if (!own && frame && !listed) framedElsewhere_.push_back(&r);
    else if ((own || !frame) && listed) std::erase(framedElsewhere_, &r);
}

void RendererRegistry::Remove(Renderer& r) {
    const int i = r.registryIndex_;
    if (i < 0 || i >= static_cast<int>(entries_.size()) || entries_[static_cast<size_t>(i)].renderer != &r) return;
    // The last entry fills the gap, so removal is quick but order isn't kept: taking B from A, B,
    // C, D gives A, D, C. When r is itself last, this writes its index back, so the reset to -1
    // must come afterwards.
    entries_[static_cast<size_t>(i)] = entries_.back();
    entries_[static_cast<size_t>(i)].renderer->registryIndex_ = i;
    entries_.pop_back();
    r.registryIndex_ = -1;
    r.registry_ = nullptr;
    // The stale list holds raw pointers too, and Refresh would follow them.
    if (r.staleListed_) std::erase(stale_, &r);
    r.staleListed_ = false;
    if (!framedElsewhere_.empty()) std::erase(framedElsewhere_, &r);
}

void RendererRegistry::BoundsChanged(Renderer& r) {
    // The flag keeps a renderer in the list once, however many changes arrive before the next
    // refresh.
    if (r.staleListed_) return;
    r.staleListed_ = true;
    stale_.push_back(&r);
}

void RendererRegistry::Update(Renderer& r) {
    entries_[static_cast<size_t>(r.registryIndex_)].bounds = r.ComputeBounds();
}

void RendererRegistry::Refresh() {
    const uint64_t components = GameObject::ComponentsStamp();
    const uint64_t meshes = Mesh::BoundsStamp();
    const uint64_t layers = GameObject::LayersStamp();
    // Read only when some renderer is framed by another transform; otherwise unrelated moves would
    // defeat the early return.
    const uint64_t anyMove = framedElsewhere_.empty() ? 0 : Transform::ChangeStamp();
    if (!dirty_ && moved_.Empty() && stale_.empty() && components == componentsStamp_ && meshes == meshStamp_ &&
        layers == layersStamp_ && anyMove == anyMoveStamp_)
        return;
    if (dirty_ || components != componentsStamp_ || meshes != meshStamp_) {
        // A mesh edited or a filter added or removed somewhere: every renderer's local bounds may
        // have changed. Rare next to moves, so the whole list is read again.
        moved_.Take([](Transform&) {});
        // Covers every entry, which is why the pending moves could be thrown away just above.
        for (Entry& e : entries_) e.bounds = e.renderer->ComputeBounds();
    } else {
        moved_.Take([this](Transform& t) {
            GameObject& go = t.gameObject();
            bool known = false;
            for (size_t i = 0; i < go.ComponentCount(); ++i) {
                auto* r = CachedCast<Renderer>(go.ComponentAt(i));
                // Skips renderers not listed here: their registryIndex_ may be -1, which Update
                // would use as an index. The loop goes on after a match, as one object can carry
                // several renderers.
                if (!r || r->registry_ != this) continue;
                known = true;
                Update(*r);
            }
            // Remove leaves the transform watched, so the watch is dropped here once a move finds
            // no listed renderer on it.
            if (!known) moved_.Unwatch(t);
        });
        if (anyMove != anyMoveStamp_)
            for (Renderer* r : framedElsewhere_) Update(*r);
    }
    // Runs after either branch, because a new root bone also needs Follow to change how the
    // renderer is tracked, which a full bounds pass does not do.
    for (Renderer* r : stale_) {
        r->staleListed_ = false;
        Follow(*r);
        Update(*r);
    }
    stale_.clear();
    if (layers != layersStamp_)
        for (Entry& e : entries_) e.layerBit = LayerMask::Bit(e.renderer->gameObject().Layer());
    // Stores the values read at the top, so a stamp that moved during this pass triggers another
    // refresh.
    componentsStamp_ = components;
    meshStamp_ = meshes;
    layersStamp_ = layers;
    anyMoveStamp_ = anyMove;
    dirty_ = false;
}

// Refreshes first so that the stored bounds and layer bits are current. Hits are appended to
// `out`, which is not cleared, and the cheap mask test spares hidden layers the frustum test.
void RendererRegistry::Cull(const GeometryUtility::FrustumPlanes& planes, uint32_t cullingMask,
                            std::vector<Renderer*>& out) {
    Refresh();
    for (const Entry& e : entries_)
        if ((e.layerBit & cullingMask) != 0 && GeometryUtility::TestPlanesAABB(planes, e.bounds))
            out.push_back(e.renderer);
}

}  // namespace engine
