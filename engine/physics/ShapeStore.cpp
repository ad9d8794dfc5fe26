/*
 * Keeps Bullet shapes by reference count so that colliders with equal primitives use one object.
 * Adopt builds a key through KeyOf and looks it up in byKey_; entries_ owns the shapes and counts
 * their users, while byKey_ holds plain pointers to them. Release undoes one Adopt, and both maps
 * must change together or a later lookup would find a dead pointer.
 */
#include "engine/physics/ShapeStore.h"

#include <cstring>

namespace engine::physics_detail {

// A sphere fills fewer slots than a box, so the caller must pass a fresh Key whose unused values
// are still zero, or equal spheres would not match.
bool ShapeStore::KeyOf(const btCollisionShape& shape, Key& key) {
    key.type = shape.getShapeType();
    const btVector3& s = shape.getLocalScaling();
    key.values[0] = s.x();
    key.values[1] = s.y();
    key.values[2] = s.z();
    key.values[3] = shape.getMargin();
    switch (key.type) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin();
            key.values[4] = h.x();
            key.values[5] = h.y();
            key.values[6] = h.z();
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            key.values[4] = static_cast<const btSphereShape&>(shape).getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            key.values[4] = c.getRadius();
            key.values[5] = c.getHalfHeight();
            key.values[6] = static_cast<float>(c.getUpAxis());
            return true;
        }
        default: return false;  // meshes and hulls hold data of their own
    }
}

// Zero and negative zero count as different here, in step with KeyHash, which reads the same bits.
bool ShapeStore::Key::operator==(const Key& o) const {
    return type == o.type && std::memcmp(values, o.values, sizeof values) == 0;
}

size_t ShapeStore::KeyHash::operator()(const Key& k) const {
    uint64_t h = static_cast<uint64_t>(k.type) * 0x9E3779B97F4A7C15ull;
    for (float v : k.values) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0x100000001B3ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
}

btCollisionShape* ShapeStore::Adopt(std::unique_ptr<btCollisionShape> made) {
    Key key;
    const bool shareable = KeyOf(*made, key);
    if (shareable) {
        auto it = byKey_.find(key);
        if (it != byKey_.end()) {
            ++entries_.at(it->second).users;
            // The duplicate in made is destroyed on return, so the caller must go on with the
            // returned pointer.
            return it->second;
        }
    }
    btCollisionShape* shape = made.get();
    Entry& e = entries_[shape];
    e.shape = std::move(made);
    e.users = 1;
    e.shared = shareable;
    e.key = key;
    if (shareable) byKey_.emplace(key, shape);
    return shape;
}

void ShapeStore::Release(btCollisionShape* shape, std::vector<std::unique_ptr<btCollisionShape>>& retired) {
    if (!shape) return;
    auto it = entries_.find(shape);
    if (it == entries_.end() || --it->second.users > 0) return;
    // The entry holds the key and owns the shape, so both are dealt with before it is erased.
    if (it->second.shared) byKey_.erase(it->second.key);
    retired.push_back(std::move(it->second.shape));
    entries_.erase(it);
}

uint32_t ShapeStore::Users(const btCollisionShape* shape) const {
    auto it = entries_.find(shape);
    return it == entries_.end() ? 0 : it->second.users;
}

}  // namespace engine::physics_detail
