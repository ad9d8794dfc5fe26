#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

class TransformChanges;

// Position, rotation and scale in a hierarchy. World values are cached and recomputed lazily
// after a change anywhere above.
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    void SetForward(const Vector3& forward);
    void SetUp(const Vector3& up);
    void SetRight(const Vector3& right);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;          // rotation only
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;             // rotation and scale
    Vector3 InverseTransformVector(const Vector3& v) const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angleDegrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::Up());

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // worldPositionStays: keep the world pose (true) or the local values (false).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Re-parents keeping the world scale and places the transform at the given world pose: the
    // result of SetParent(parent) then SetPositionAndRotation, in one walk of the subtree. The
    // parent-changed hooks see the final pose.
    void SetParentAndPose(Transform* parent, const Vector3& position, const Quaternion& rotation);
    // The same keeping the world rotation: SetParent(parent) then SetPosition(position).
    void SetParentAndPosition(Transform* parent, const Vector3& position);
    // How the last parent change (SetParent or Instantiate under a parent) placed this transform:
    // components that keep their own placement (UI rectangles) read it in OnTransformParentChanged.
    bool ParentChangeKeptWorld() const { return parentChangeKeptWorld_; }
    Transform& Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path of names "a/b/c" below this transform.
    Transform* Find(std::string_view path) const;
    // Depth-first search of the whole hierarchy below for a name.
    Transform* FindDeep(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();
    // True when this is `ancestor` or lies anywhere below it.
    bool IsChildOf(const Transform& ancestor) const;

    // Process-wide count of transform changes, so engine areas (physics) can tell cheaply whether
    // anything moved since they last looked.
    static uint64_t ChangeStamp();

private:
    friend class GameObject;
    friend class World;
    friend struct InstantiateAccess;
    friend class TransformChanges;
    // Counts the change, lists the transform for its watchers except `quiet`, and marks the
    // subtree below for recomputation.
    void MarkDirty(uint8_t quiet = 0);
    // The only changes of the links, so the flags kept beside the pose follow them.
    void LinkUnder(Transform* parent);
    void Unlink();
    // The steps of a parent change: the refusal of a cycle, the sibling lists, and the walk that
    // marks the subtree and tells the object.
    bool MayParentTo(const Transform* parent) const;
    void Relink(Transform* parent, bool worldPositionStays);
    void FinishParentChange();
    void PlaceInParent(const Vector3& p, const Quaternion& q);
    void PlaceAtWorld(const Vector3& p, const Quaternion& q, const Vector3& scale);
    void WorldRotationAndScale(Quaternion& rotation, Vector3& scale) const;
    void Reparent(Transform* parent, const Vector3& position, const Quaternion* rotation);
    void List(uint8_t watchers);
    void EnsureWorld() const;
    bool IsWorldIdentityRotationScale() const;
    static void CheckLayout();

    // Read when the hierarchy changes or a scale is involved; fills the space between the
    // component header and the pose line.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localScale_ = Vector3::One();
    mutable Vector3 lossyScale_ = Vector3::One();

    // One cache line (the object is aligned to it) holds what setting a pose reads and writes:
    // the physics write back of every moving body touches only this line of the transform.
    alignas(64) Vector3 localPosition_;
    Quaternion localRotation_;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true;
    // Which TransformChanges watch this transform, and which of them list it now.
    uint8_t watchers_ = 0;
    uint8_t listed_ = 0;
    // parent_ != nullptr and !children_.empty(), kept here so a pose change need not read them.
    bool hasParent_ = false;
    bool hasChildren_ = false;
    bool parentChangeKeptWorld_ = true;

public:
    // Set on every change of the local values; game code clears it when it has seen the change.
    bool hasChanged = false;
};

// The watched transforms that changed since their consumer last took them: moved, rotated,
// scaled or re-parented themselves, or through any ancestor. Engine areas that mirror transforms
// (physics, culling) keep one, so a frame costs them what moved rather than what exists. A
// transform is listed once however often it changes; a destroyed transform leaves the list. At
// most kMaxLive lists exist at once (one per area and World).
class TransformChanges {
public:
    static constexpr int kMaxLive = 8;

    TransformChanges();
    ~TransformChanges();
    TransformChanges(const TransformChanges&) = delete;
    TransformChanges& operator=(const TransformChanges&) = delete;

    // Starts watching `t` and lists it now (its first state is taken like a change).
    void Watch(Transform& t);
    void Unwatch(Transform& t);
    bool Watches(const Transform& t) const { return (t.watchers_ & bit_) != 0; }
    bool Empty() const { return list_.empty(); }
    size_t Size() const { return list_.size(); }

    // Hands each listed transform to `f` once, its world values up to date, and empties the
    // list. Transforms that change while `f` runs are listed again. `f` must not destroy objects.
    template <class F>
    void Take(F&& f) {
        taking_.swap(list_);
        for (Transform* t : taking_) {
            if (!t) continue;
            t->listed_ &= static_cast<uint8_t>(~bit_);
            t->EnsureWorld();
            f(*t);
        }
        taking_.clear();
    }

    // Sets a pose without listing `t` here (its descendants are listed as usual): for the area
    // writing back what it computed itself.
    void SetQuietly(Transform& t, const Vector3& position, const Quaternion& rotation);

private:
    friend class Transform;
    uint8_t bit_ = 0;
    std::vector<Transform*> list_;
    std::vector<Transform*> taking_;
};

}  // namespace engine
