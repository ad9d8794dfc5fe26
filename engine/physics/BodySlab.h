#pragma once
// Bullet bodies of one world, side by side in blocks. Bullet's own passes over its bodies (the
// island sort reading each manifold's bodies, the solver's setup) then read memory close
// together, as they do for bodies made one after another, instead of bodies strewn between the
// game objects and records made with them.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine::physics_detail {

class BodySlab {
public:
    struct Deleter {
        BodySlab* slab = nullptr;
        void operator()(btRigidBody* body) const { slab->Free(body); }
    };
    using Ptr = std::unique_ptr<btRigidBody, Deleter>;

    BodySlab() = default;
    BodySlab(const BodySlab&) = delete;
    BodySlab& operator=(const BodySlab&) = delete;

    Ptr Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
        void* at = Take();
        return Ptr(new (at) btRigidBody(info), Deleter{this});
    }
private:
    // Whole cache lines per body, so no two bodies share one.
    struct alignas(64) Slot {
        unsigned char bytes[sizeof(btRigidBody)];
    };
    static constexpr size_t kPerBlock = 256;

    void* Take() {
        if (!free_.empty()) {
            Slot* s = free_.back();
            free_.pop_back();
            return s;
        }
        if (blocks_.empty() || used_ == kPerBlock) {
            blocks_.push_back(std::make_unique<Slot[]>(kPerBlock));
            used_ = 0;
        }
        return &blocks_.back()[used_++];
    }
    void Free(btRigidBody* body) {
        if (!body) return;
        body->~btRigidBody();
        free_.push_back(reinterpret_cast<Slot*>(body));
    }

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    std::vector<Slot*> free_;
    size_t used_ = 0;
};

}  // namespace engine::physics_detail
