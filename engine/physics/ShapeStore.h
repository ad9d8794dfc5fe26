#pragma once
// The Bullet shapes of the layer's colliders. Equal primitive shapes (boxes, spheres and
// capsules of the same size and margin) are shared: a city of equal crates then has one box
// shape, which Bullet's bounds update and box tests keep in cache instead of reading a shape
// per body.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::physics_detail {

class ShapeStore {
public:
    // Takes a newly made shape and returns the one to use: an equal shape already held, or this
    // one. Every returned shape has one more user.
    btCollisionShape* Adopt(std::unique_ptr<btCollisionShape> made);
    // One user fewer. A shape with none left moves to `retired`, since Bullet objects being
    // torn down this step may still point at it.
    void Release(btCollisionShape* shape, std::vector<std::unique_ptr<btCollisionShape>>& retired);

    size_t Held() const { return entries_.size(); }
    uint32_t Users(const btCollisionShape* shape) const;

private:
    // Exact parameters, compared bit for bit: two shapes share only when Bullet would treat
    // them identically.
    struct Key {
        int type = 0;
        float values[8] = {};
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::unique_ptr<btCollisionShape> shape;
        uint32_t users = 0;
        bool shared = false;
        Key key;
    };
    static bool KeyOf(const btCollisionShape& shape, Key& key);

    std::unordered_map<const btCollisionShape*, Entry> entries_;
    std::unordered_map<Key, btCollisionShape*, KeyHash> byKey_;
};

}  // namespace engine::physics_detail
