/*
 * Keeps a tree of transforms in which the local values are authoritative and the world values are
 * a cache. Setters write local values and call MarkDirty(), which flags the subtree and puts
 * watched transforms on their change lists; getters call EnsureWorld(), which refreshes the
 * ancestors first. Both depend on one invariant: everything below a dirty node is dirty too. Each
 * live TransformChanges owns one slot and its bit, and a transform carries those bits to show who
 * watches it and who lists it. A parent change relinks first, then sets local values, then marks
 * the subtree.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
    // An axis with zero scale has no inverse and yields 0 instead of infinity: (6, 5, 4) by (2, 0,
    // 1) gives (3, 0, 4).
    auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

namespace {
// Rises once per MarkDirty() call, descendants included, so readings are good for comparing, not
// for counting moved objects.
uint64_t changeStamp = 0;
}  // namespace

uint64_t Transform::ChangeStamp() { return changeStamp; }

namespace {
TransformChanges* liveChanges[TransformChanges::kMaxLive] = {};
}  // namespace

TransformChanges::TransformChanges() {
    // The first free slot gives the bit: slot 2 gives 1 << 2 = 4. When all are taken bit_ stays 0,
    // which makes Watch() do nothing and Watches() return false.
    for (int i = 0; i < kMaxLive; ++i)
        if (!liveChanges[i]) {
            liveChanges[i] = this;
            bit_ = static_cast<uint8_t>(1u << i);
            return;
        }
    Log::Error("Too many transform change lists at once: this one stays empty");
}

TransformChanges::~TransformChanges() {
    // A listed_ bit left behind would make MarkDirty() treat the transform as already listed for
    // the slot's next owner. Null entries belong to transforms destroyed or unwatched since they
    // were listed.
    for (Transform* t : list_)
        if (t) t->listed_ &= static_cast<uint8_t>(~bit_);
    // Transforms still carrying the bit are handed to the slot's next owner, which drops those
    // it does not know.
    for (auto& live : liveChanges)
        if (live == this) live = nullptr;
}

void TransformChanges::Watch(Transform& t) {
    if (!bit_) return;
    t.watchers_ |= bit_;
    if (!(t.listed_ & bit_)) {
        t.listed_ |= bit_;
        list_.push_back(&t);
    }
}

void TransformChanges::Unwatch(Transform& t) {
    t.watchers_ &= static_cast<uint8_t>(~bit_);
    if (t.listed_ & bit_) {
        t.listed_ &= static_cast<uint8_t>(~bit_);
        // Nulled in place rather than erased; Take() skips the gap, though Size() and Empty()
        // still count it until then.
        std::replace(list_.begin(), list_.end(), &t, static_cast<Transform*>(nullptr));
    }
}

void TransformChanges::SetQuietly(Transform& t, const Vector3& position, const Quaternion& rotation) {
    if (t.hasParent_) {
        t.PlaceInParent(position, rotation);
        t.MarkDirty(bit_);
        // Clean again, so a later change of it or above it walks down and lists what it must.
        t.EnsureWorld();
        return;
    }
    // A root's world pose is the one given: stored in place of the recomputation, which would
    // read the scale (pending only when the transform was dirty already).
    const bool scalePending = t.dirty_;
    t.localPosition_ = position;
    t.localRotation_ = rotation;
    // Only this list is held back: other watchers still list the transform, and its children are
    // marked without a quiet bit. This must come before dirty_ is cleared below, since it sets the
    // flag again.
    t.MarkDirty(bit_);
    t.worldPosition_ = position;
    t.worldRotation_ = rotation;
    if (scalePending) t.lossyScale_ = t.localScale_;
    t.dirty_ = false;
}

Transform::~Transform() {
    // With no bits set the transform is on no list and the scan is skipped. Otherwise its entries
    // are nulled so that Take() never follows a dead pointer. The batch already being handed out
    // is not searched, which is why a Take() callback must not destroy objects.
    if (!listed_) return;
    for (int i = 0; i < TransformChanges::kMaxLive; ++i)
        if ((listed_ & (1u << i)) && liveChanges[i])
            std::replace(liveChanges[i]->list_.begin(), liveChanges[i]->list_.end(), this, static_cast<Transform*>(nullptr));
}

void Transform::List(uint8_t watchers) {
    // The caller passes only bits not yet in listed_; a repeated bit would put the transform on
    // that list twice.
    listed_ |= watchers;
    for (int i = 0; i < TransformChanges::kMaxLive; ++i)
        if ((watchers & (1u << i)) && liveChanges[i]) liveChanges[i]->list_.push_back(this);
}

void Transform::MarkDirty(uint8_t quiet) {
    // The mask below picks the lists still to be told: watchers_ 6, listed_ 2 and quiet 0 leave 4,
    // so only the owner of bit 4 gets a new entry.
    ++changeStamp;
    hasChanged = true;
    // Listed before the early return: a dirty transform may have been taken (and cleaned) by one
    // list but not yet seen by another.
    if (const uint8_t want = watchers_ & static_cast<uint8_t>(~(listed_ | quiet))) List(want);
    if (dirty_) return;  // a dirty node's whole subtree is dirty already
    dirty_ = true;
    if (!hasChildren_) return;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::LinkUnder(Transform* parent) {
    // Expects a transform that is in no sibling list. The old parent's children_ is not touched
    // here, so Relink() calls Unlink() first.
    parent_ = parent;
    hasParent_ = parent != nullptr;
    if (!parent) return;
    parent->children_.push_back(this);
    parent->hasChildren_ = true;
}

void Transform::Unlink() {
    if (!parent_) return;
    // Most often the last child leaves (pooled objects are taken in reverse order of return).
    auto& siblings = parent_->children_;
    if (!siblings.empty() && siblings.back() == this) siblings.pop_back();
    else std::erase(siblings, this);
    parent_->hasChildren_ = !siblings.empty();
    parent_ = nullptr;
    hasParent_ = false;
}

// What the layout promises; offsetof on a class with virtual functions is supported by the
// compilers we build with.
void Transform::CheckLayout() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // These checks fail the build if a new or reordered member pushes the pose fields across a
    // 64-byte boundary or moves the parent link and lossy scale off the space before them.
    constexpr size_t line = offsetof(Transform, localPosition_);
    static_assert(line % 64 == 0 && alignof(Transform) == 64);
    static_assert(offsetof(Transform, hasChanged) < line + 64 && offsetof(Transform, worldRotation_) < line + 64);
    static_assert(offsetof(Transform, parent_) < line && offsetof(Transform, lossyScale_) < line);
#pragma GCC diagnostic pop
}

void Transform::EnsureWorld() const {
    if (!dirty_) return;
    if (hasParent_) {
        // The recursion climbs to the first clean ancestor or the root, so the parent's fields can
        // be read directly below.
        parent_->EnsureWorld();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // With an unrotated parent at (10, 0, 0) and scale 2, local (1, 0, 0) becomes (12, 0, 0).
        // Scales combine axis by axis, so skew from a rotated child under uneven scale is not
        // represented.
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->lossyScale_, localPosition_);
        lossyScale_ = Vector3::Scale(parent_->lossyScale_, localScale_);
    } else {
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
        lossyScale_ = localScale_;
    }
    dirty_ = false;
}

// A parent that only moves its children (the common holder at the origin) needs no inverse.
bool Transform::IsWorldIdentityRotationScale() const {
    // Callers rely on this refresh, as they read the parent's worldPosition_ directly afterwards.
    // The comparisons are exact: a near-identity parent merely takes the general path.
    EnsureWorld();
    return worldRotation_.x == 0 && worldRotation_.y == 0 && worldRotation_.z == 0 && worldRotation_.w == 1 &&
           lossyScale_.x == 1 && lossyScale_.y == 1 && lossyScale_.z == 1;
}

Vector3 Transform::Position() const {
    EnsureWorld();
    return worldPosition_;
}

Quaternion Transform::Rotation() const {
    EnsureWorld();
    return worldRotation_;
}

Vector3 Transform::LossyScale() const {
    EnsureWorld();
    return lossyScale_;
}

void Transform::SetPosition(const Vector3& p) {
    if (!parent_) localPosition_ = p;
    else if (parent_->IsWorldIdentityRotationScale()) localPosition_ = p - parent_->worldPosition_;
    else localPosition_ = parent_->InverseTransformPoint(p);
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse has to be applied from the left.
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q;
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    PlaceInParent(p, q);
    MarkDirty();
}

// The local position and rotation that put this transform at a world pose under its parent.
void Transform::PlaceInParent(const Vector3& p, const Quaternion& q) {
    // Writes local values only. The caller must follow with MarkDirty(), or the cached world pose
    // stays stale.
    if (!parent_) {
        localPosition_ = p;
        localRotation_ = q;
    } else if (parent_->IsWorldIdentityRotationScale()) {
        localPosition_ = p - parent_->worldPosition_;
        localRotation_ = q;
    } else {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = Quaternion::Inverse(parent_->Rotation()) * q;
    }
}

// The local values that give this transform a world pose and scale under its parent.
void Transform::PlaceAtWorld(const Vector3& p, const Quaternion& q, const Vector3& scale) {
    // The parent is asked once whether it only moves its children (the usual holder).
    if (!parent_ || parent_->IsWorldIdentityRotationScale()) {
        localPosition_ = parent_ ? p - parent_->worldPosition_ : p;
        localRotation_ = q;
        localScale_ = scale;
        return;
    }
    PlaceInParent(p, q);
    // A world scale of 6 under a parent scale of 2 needs a local scale of 3. A parent axis of zero
    // gives 0, so the wanted scale cannot be reached on that axis.
    localScale_ = SafeDivide(scale, parent_->LossyScale());
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::Forward() const { return Rotation() * Vector3::Forward(); }
Vector3 Transform::Right() const { return Rotation() * Vector3::Right(); }
Vector3 Transform::Up() const { return Rotation() * Vector3::Up(); }
void Transform::SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
// The rotation is built from the world axis, not from the current rotation, so any earlier twist
// around the new direction is discarded. SetRight() works the same way.
void Transform::SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), u)); }
void Transform::SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::Right(), r)); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    EnsureWorld();
    // Scale, then rotate, then move; InverseTransformPoint() undoes these in reverse order.
    return worldPosition_ + worldRotation_ * Vector3::Scale(lossyScale_, p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    EnsureWorld();
    // A coordinate along an axis of zero scale comes back as 0, so the round trip loses it.
    return SafeDivide(Quaternion::Inverse(worldRotation_) * (p - worldPosition_), lossyScale_);
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(Rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const {
    EnsureWorld();
    return worldRotation_ * Vector3::Scale(lossyScale_, v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    EnsureWorld();
    return SafeDivide(Quaternion::Inverse(worldRotation_) * v, lossyScale_);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    EnsureWorld();
    return Matrix4x4::TRS(worldPosition_, worldRotation_, lossyScale_);
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

void Transform::Translate(const Vector3& delta, Space space) {
    if (space == Space::World) SetPosition(Position() + delta);
    else SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's. The axis and angle overload keeps the same order.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
    if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else SetRotation(Quaternion::AngleAxis(angle, axis) * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // The offset from the pivot is turned, then the orientation by the same amount. Half a turn
    // about up around (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0), since the offset 2 becomes -2.
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 dir = target - Position();
    // A squared length below 1e-12 means a target closer than 1e-6, which gives no usable
    // direction; the rotation is kept.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

bool Transform::MayParentTo(const Transform* parent) const {
    // IsChildOf() also accepts the transform itself, so parenting to itself is refused as well. A
    // null parent is allowed.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot make '" + gameObject().Name() + "' a child of its own descendant '" +
                   parent->gameObject().Name() + "'");
        return false;
    }
    return true;
}

void Transform::Relink(Transform* parent, bool worldPositionStays) {
    // Both child lists change, so the old parent is told before the link is cut and the new one
    // after it is made.
    if (parent_) parent_->gameObject().InvalidatePlans();
    Unlink();
    LinkUnder(parent);
    parentChangeKeptWorld_ = worldPositionStays;
    if (parent_) parent_->gameObject().InvalidatePlans();
}

// Called once the local values are final, so whatever OnParentChanged() reads is computed through
// the new parent.
void Transform::FinishParentChange() {
    dirty_ = false;  // force the subtree walk
    MarkDirty();
    gameObject().OnParentChanged();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (!MayParentTo(parent)) return;
    // Read before Relink(), because EnsureWorld() would afterwards go through the new parent.
    // Moving from an unrotated, unscaled parent at x = 10 to one at x = 4, local x = 1 becomes 7
    // to stay at world 11; without worldPositionStays it remains 1 and lands at 5.
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    Vector3 scale = LossyScale();
    Relink(parent, worldPositionStays);
    if (worldPositionStays) PlaceAtWorld(pos, rot, scale);
    FinishParentChange();
}

// Under no parent, or one that only moves its children, the world rotation and scale are the
// local ones: read without bringing this transform's world values up to date.
void Transform::WorldRotationAndScale(Quaternion& rotation, Vector3& scale) const {
    if (!parent_ || parent_->IsWorldIdentityRotationScale()) {
        rotation = localRotation_;
        scale = localScale_;
    } else {
        EnsureWorld();
        rotation = worldRotation_;
        scale = lossyScale_;
    }
}

// The local values are those SetParent then SetPositionAndRotation would leave; the subtree is
// walked once.
void Transform::Reparent(Transform* parent, const Vector3& position, const Quaternion* rotation) {
    // With the parent unchanged this is a plain pose change: nothing is relinked and
    // OnParentChanged() is not called.
    if (parent == parent_) {
        if (rotation) SetPositionAndRotation(position, *rotation);
        else SetPosition(position);
        return;
    }
    if (!MayParentTo(parent)) return;
    Quaternion worldRotation;
    Vector3 scale;
    // Must precede Relink() while the old parent still defines the world values. A null rotation
    // argument later falls back on the one read here.
    WorldRotationAndScale(worldRotation, scale);
    Relink(parent, true);
    PlaceAtWorld(position, rotation ? *rotation : worldRotation, scale);
    FinishParentChange();
}

void Transform::SetParentAndPose(Transform* parent, const Vector3& position, const Quaternion& rotation) {
    Reparent(parent, position, &rotation);
}

void Transform::SetParentAndPosition(Transform* parent, const Vector3& position) { Reparent(parent, position, nullptr); }

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        Log::Error("Transform child out of bounds");
        return nullptr;
    }
    return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // For "a/b" the first pass matches "a" and leaves "b"; the second finds no slash and stops.
    // The first child with a matching name is followed without backtracking, so a second "a" that
    // holds the "b" is not tried. An empty path returns null, and "a/" finds the same child as
    // "a".
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
    // Each child's whole subtree is searched before its next sibling, so a deep match under the
    // first child wins over a direct second child. This transform's own name is not tested.
    for (Transform* c : children_) {
        if (c->gameObject().Name() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    parent_->gameObject().InvalidatePlans();
    auto& v = parent_->children_;
    // Removed first, so the index counts the remaining siblings: moving A to 1 in A, B, C gives B,
    // A, C, and an index of 9 is clamped to 2, the end. No pose depends on sibling order, so
    // nothing is marked dirty.
    std::erase(v, this);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The size is one past the last place once this transform is taken out; the clamp brings it
    // back to the end.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Children keep their world pose. A null parent is never refused, so each SetParent() call unlinks
// the last child, and working from the back spares Unlink() a search.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace engine
