#pragma once
// Bullet-side state of the physics layer. Included only by engine/physics sources: game code never
// sees Bullet.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BodySlab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeStore.h"
#include "engine/physics/WheelCollider.h"

namespace engine::physics_detail {

inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 En(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion En(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Bt(const Vector3& p, const Quaternion& q) { return btTransform(Bt(q), Bt(p)); }

// Points within this distance count as touching for collision events (Bullet keeps contact
// points a little before the shapes meet).
constexpr float kContactOffset = 0.01f;

enum class Kind : uint8_t { Body, Static, Trigger };

// How far ahead the per-step walks ask for the memory they are about to read.
constexpr size_t kFetchAhead = 8;

// A hint to start loading the cache lines of [p, p + bytes).
inline void FetchLines(const void* p, size_t bytes) {
    const auto* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(c + at);
    __builtin_prefetch(c + bytes - 1);
}

struct BodyState;
struct ColliderState;
struct JointState;
struct PairRecord;

// What the contact callback combines of a collider's material. Where one collider is the whole
// Bullet object (a standalone collider, a body of one collider) it lives on Bullet's own fields,
// beside what Bullet reads for the same point: friction, restitution, and the two combine modes
// in the low bits of the user index (see Mirror). A compound body keeps one of these per child,
// by child index, where its ObjInfo points.
struct Surface {
    float friction = 0.6f;
    float bounce = 0;
    int modes = 0;  // frictionCombine | bounceCombine << 2

    static Surface Of(const PhysicMaterial& m) {
        return {m.dynamicFriction, m.bounciness, static_cast<int>(m.frictionCombine) | static_cast<int>(m.bounceCombine) << 2};
    }
};

// The user index of every Bullet object of the layer (see Mirror): never negative, so -1 (Bullet's
// default, query objects) means "not ours". Besides the surface modes it carries what the pair
// rules read, so the dispatcher's test of a pair reads only the two objects it is handed.
namespace mirror {
constexpr int kModes = 0xf;
constexpr int kCompound = 1 << 4;  // the surfaces are the children's, on the ObjInfo
constexpr int kLayerShift = 5;     // five bits of layer
constexpr int kHasBody = 1 << 10;
constexpr int kBodyKind = 1 << 11;
constexpr int kTrigger = 1 << 12;
constexpr int kSolid = 1 << 13;
constexpr int kDynamic = 1 << 14;
constexpr int kRider = 1 << 15;  // a trigger on a body: the rules compare bodies, read the ObjInfo
constexpr int kOneCollider = 1 << 16;  // every contact point of the object names one collider
}  // namespace mirror

// A collider's side of one of its pairs: found by scanning the shorter of the two colliders'
// lists (a few entries for a body), which reads no record but the one it finds.
struct PairLink {
    ColliderState* other;
    PairRecord* record;
};

// Hung on every Bullet collision object as its user pointer.
struct ObjInfo {
    Kind kind = Kind::Static;
    BodyState* body = nullptr;          // the owning body (Body kind, or a trigger on a body)
    // Static and Trigger kinds; a body's only solid collider while it has one (so a pair's
    // collider is found without reading the body).
    ColliderState* collider = nullptr;
    // Read by the pair rules many times a step: copied here when built and each step.
    int layer = 0;
    bool kinematic = false;
    bool solid = true;  // a body with at least one solid collider
    // Whether any collider of this Bullet object (or its body) may hear its pairs, as of
    // GameObject::ComponentsStamp() == heardStamp: lets the step pass sleeping manifolds by
    // without reaching the game objects.
    uint64_t heardStamp = ~0ull;
    bool heard = false;
    // A compound body's child surfaces (BodyState::surfaces), null on every other object.
    const Surface* surfaces = nullptr;
    uint32_t surfaceCount = 0;
    int surfaceBits = 0;  // the surface part of the mirrored user index
};

// Writes the user index of the Bullet object `info` hangs on (after its rule inputs or surface
// changed).
void Mirror(btCollisionObject& o, const ObjInfo& info);
// The pair rules on two mirrored user indices, when neither is a rider (else PairAllowed).
bool MirroredPairAllowed(int a, int b, const uint32_t* ignoreMatrix);

// Whether an object has components that may want physics callbacks; recomputed when its
// component list changes. `stamp` is GameObject::ComponentsStamp() when last checked: while no
// component list anywhere changed, the answer stands without reading the object.
struct ReceiverCache {
    uint64_t stamp = ~0ull;
    size_t count = static_cast<size_t>(-1);
    const Component* last = nullptr;
    bool any = false;
};

// Aligned so that what pair collection reads of it for each pair (the id, the receiver answer,
// the pair list) shares one cache line.
struct alignas(64) ColliderState {
    uint32_t id = 0;
    bool heard = false;           // AnyReceiver's answer as of this ComponentsStamp
    uint64_t heardStamp = ~0ull;
    std::vector<PairLink> pairList;  // the pairs it takes part in
    Collider* collider = nullptr;
    size_t index = 0;                 // in Impl::colliders
    BodyState* owner = nullptr;       // resolved body, null for a static collider
    bool trigger = false;             // as built
    bool resolved = false;            // owner and kind are up to date
    bool queued = false;              // in Impl::toResolve
    bool shapeDirty = true;
    btCollisionShape* shape = nullptr;  // held by Impl::shapes (maybe shared)
    std::unique_ptr<btCollisionObject> object;  // standalone (static or trigger) only
    ObjInfo info;
    Vector3 pos, scale;               // the collider's transform as last pushed to Bullet
    Quaternion rot;
    Vector3 shapeScale;               // scale the shape was made for
    btTransform localToBody;          // owned solids: collider frame in the body object's frame
    uint32_t queryMark = 0;
    ReceiverCache receivers;
};

// Aligned so that what the write back reads and writes of an awake body (its transform, angular
// limit, constraints and pose) takes one cache line and no read of the Rigidbody or its game
// object; the principal frame is read only where it is not the object's own.
struct alignas(64) BodyState {
    Transform* transform = nullptr;   // the Rigidbody's (fixed for its life)
    float maxAngular = 7;             // Rigidbody::MaxAngularVelocity(), mirrored when set
    uint32_t constraints = 0;         // Rigidbody::Constraints() as last applied
    bool axisLocked = false;          // one rotation axis held in the body's own frame (LockOneRotationAxis)
    Vector3 pos;                      // the object's transform as last pushed or written
    Quaternion rot;
    bool centred = true;              // principal is the identity
    Vector3 scale;
    btTransform principal = btTransform::getIdentity();  // body frame in the object frame
    Rigidbody* rb = nullptr;
    size_t index = 0;
    int depth = 0;                    // ancestors in the hierarchy (write-back order)
    BodySlab::Ptr body;               // in Impl::bodySlab
    std::unique_ptr<btCompoundShape> compound;  // null when the one collider's shape is used directly
    std::vector<ColliderState*> solids;  // compound children, by child index
    std::vector<ColliderState*> owned;   // every collider it owns, solid or trigger (its teardown list)
    std::vector<Surface> surfaces;       // of the solids, by child index, while it is a compound
    std::vector<JointState*> joints;
    ObjInfo info;
    size_t walkIndex = static_cast<size_t>(-1);  // its entry in Impl::walk, once sorted into it
    bool dirty = true;                // compound or mass properties need rebuilding
    bool inWorld = false;
    float dampingDt = -1, dampingDrag = -1, dampingAngular = -1;
    // Wheels of this body that touched the ground in the last step and so far in this one: each
    // wheel's grip shares the body's mass with the others.
    int wheelsGrounded = 0, wheelsGroundedNext = 0;
    ReceiverCache receivers;
};

// What the per-step walks over all bodies read, side by side and in write-back order (parents
// before children): a body asleep costs them a look at its Bullet object and nothing else, as
// Bullet's own loops over its bodies do.
// The pre-step's values live here too, so that walk touches nothing of an awake body but this
// entry and its Bullet object.
struct BodyWalk {
    btRigidBody* body = nullptr;  // null while out of the world (or a hole left by a removal)
    BodyState* state = nullptr;
    Transform* transform = nullptr;  // the state's, so the write back can fetch it ahead
    uint32_t preStep = 0;         // the step whose pre values these are (else asleep before it)
    bool plain = false;           // dynamic with no frozen position: may be passed by asleep
    bool wasActive = false;       // active after the last step (a change wakes its parked pairs)
    btVector3 preVelocity{0, 0, 0}, preAngular{0, 0, 0}, preOrigin{0, 0, 0};
};

struct JointState {
    Joint* joint = nullptr;
    size_t index = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    bool dirty = true;
    bool haveConnectedFrame = false;
    btTransform connectedFrame;       // in the connected object's frame (or world)
};

}  // namespace engine::physics_detail

namespace engine {
struct Collision;
}

namespace engine::physics_detail {

struct ContactData {
    btVector3 point, normal;  // normal towards the pair's first collider
    float separation;
};

// One trigger or collision pair of colliders. Records live in Impl::pairStore (stable addresses,
// reused); the step visits only those seen last step or this one (Impl::visit): a pair of
// sleeping objects nobody hears is parked out of that list until one of its bodies wakes or it
// is seen again.
//
// What a step reads and writes of a pair nobody hears sits in its first cache line.
struct alignas(64) PairRecord {
    ColliderState* a = nullptr;  // the lower id
    ColliderState* b = nullptr;
    uint32_t seen = 0;
    int32_t visitIndex = -1;     // in Impl::visit, -1 while parked
    uint32_t storeIndex = 0;     // in Impl::pairStore
    uint32_t generation = 0;     // counts its erasures: a contact point's note of it (NoteOnPoint) is
                                 // good while this is unchanged
    bool trigger = false;
    bool fresh = true;
    bool exiting = false;  // ended this step: freed after its exit is delivered
    bool dead = false;     // dropped (a collider went): events still queued for it are skipped
    bool wanted = false;  // some component may hear it: contact data is gathered
    bool heard = false;   // either side has receivers (as found when last seen)
    uint64_t key = 0;
    uint32_t linkA = 0, linkB = 0;  // its entries in a->pairList and b->pairList
    std::vector<ContactData> contacts;
    btVector3 impulse{0, 0, 0};  // on a
    Vector3 relativeVelocity;    // of b relative to a
};

// A pair event waiting for delivery (phase: 0 enter, 1 stay, 2 exit).
struct PairEvent {
    uint64_t key;
    PairRecord* record;
    uint8_t phase;
};

struct Impl;

class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* c, const Impl* impl) : btCollisionDispatcher(c), impl_(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
    // The pair rules for two objects of the world (query objects always pass).
    bool Allowed(const btCollisionObject* a, const btCollisionObject* b) const;

private:
    const Impl* impl_;
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct MeshEntry {
    std::weak_ptr<const CollisionMesh> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

inline ObjInfo* Info(const btCollisionObject* o) { return o ? static_cast<ObjInfo*>(o->getUserPointer()) : nullptr; }

// The collider behind a Bullet object and, for a body, the compound child index.
inline ColliderState* ColliderOf(const ObjInfo* info, int index) {
    if (!info) return nullptr;
    if (info->collider || info->kind != Kind::Body) return info->collider;
    const auto& s = info->body->solids;
    if (index >= 0 && index < static_cast<int>(s.size())) return s[static_cast<size_t>(index)];
    return s.size() == 1 ? s[0] : nullptr;
}

// Whether every contact point of the Bullet object names the same collider.
inline bool OneCollider(const ObjInfo* info) { return info->collider || info->kind != Kind::Body || info->body->solids.size() == 1; }

int LayerOf(const ObjInfo* info);
// The contact rules: at least one body, never one body with itself, a dynamic body unless a
// trigger takes part, and (with a layer matrix) the layers.
bool PairAllowed(const ObjInfo* a, const ObjInfo* b, const uint32_t* ignoreMatrix);

struct Impl {
    Impl();
    ~Impl();

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<ColliderState*> toResolve;  // colliders whose owner, kind or shape may have changed
    BodySlab bodySlab;  // before the bodies: it outlives them
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<BodyWalk> walk;  // every body, parents before children
    size_t walkHoles = 0;        // entries of removed bodies, until the next sort
    std::vector<ColliderState*> riders;  // triggers riding on bodies (follow them after a step)
    bool ridersDirty = true;
    std::vector<std::unique_ptr<JointState>> joints;
    std::vector<WheelCollider*> wheels;  // enabled wheels, stepped before the solver
    size_t pairCount = 0;
    std::vector<std::unique_ptr<PairRecord>> pairStore;
    std::vector<PairRecord*> freePairs;      // ready for reuse
    std::vector<PairRecord*> retiredPairs;   // dropped or ended during a dispatch: reused after it
    std::vector<PairRecord*> visit;          // records seen last step or this one
    std::unordered_map<const CollisionMesh*, MeshEntry> meshes;
    ShapeStore shapes;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;

    // The transforms of bodies, standalone colliders and colliders on a body's child objects:
    // the sync visits only those that changed. Poses written back from the step are not listed.
    TransformChanges moved;

    uint32_t ignore[32] = {};
    Vector3 gravity{0, -9.81f, 0};
    float lastDt = 0.02f;
    bool topologyDirty = false;
    bool orderDirty = false;
    bool jointsDirty = false;
    uint64_t layersStamp = ~0ull;
    uint32_t stepIndex = 0;
    uint32_t preStepIndex = 0;  // counts the steps' pre-step walks (BodyWalk::preStep)
    uint32_t nextId = 1;
    uint32_t queryMark = 0;
    int dispatching = 0;
    // What a collision callback receives, reused from event to event (one per dispatch depth)
    // so its contact list keeps its capacity.
    std::vector<std::unique_ptr<Collision>> collisionScratch;
    std::deque<std::vector<PairEvent>> eventScratch;  // the events of a dispatch, likewise

    // Registration (component hooks).
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c, bool shape);
    void MaterialChanged(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);       // mass properties
    void BodyFlagsChanged(Rigidbody& rb);  // kinematic, gravity, drag, constraints...
    void HierarchyChanged(GameObject& go); // re-resolve colliders at and below go
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void JointChanged(Joint& j, bool rebuild);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    void StepWheels(float dt);

    // Pushing state to Bullet.
    void Sync();
    void SyncIfNeeded() {
        if (topologyDirty || jointsDirty || !moved.Empty()) Sync();
    }
    void ResolveColliders();
    void QueueResolve(ColliderState& cs);
    void Detach(ColliderState& cs);
    void BuildBody(BodyState& b);
    void RemoveBodyFromWorld(BodyState& b);
    void BuildStandalone(ColliderState& cs);
    void RebuildShape(ColliderState& cs, bool forBody);
    void PutSurfaces(BodyState& b);
    void SyncBodyPose(BodyState& b);
    void SyncStandalonePose(ColliderState& cs);
    bool SyncOwnedPose(ColliderState& cs);
    void SyncMoved(Transform& t);
    void ApplyBodyFlags(BodyState& b);
    void LockOneRotationAxis(BodyState& b);
    void ApplyDamping(BodyState& b, float dt);
    void BuildJoint(JointState& j);
    void RemoveConstraint(JointState& j);
    void SortBodies();
    void RefreshWalk(BodyState& b);
    void RefreshLayers();
    void Retire();

    // The step.
    void Step(float dt);
    void WriteBack();
    // The walk entry of a body sorted into it, else null (the next sort fills it in).
    BodyWalk* WalkOf(const BodyState& b) {
        return b.walkIndex < walk.size() && walk[b.walkIndex].state == &b ? &walk[b.walkIndex] : nullptr;
    }
    const BodyWalk* WalkOf(const BodyState& b) const { return const_cast<Impl*>(this)->WalkOf(b); }
    void CollectPairs();
    void DispatchEvents();
    void CheckBrokenJoints();
    void DropPairs(ColliderState& cs);
    PairRecord* FindPair(ColliderState& first, ColliderState& second, bool trigger);
    PairRecord* NewPair(uint64_t key, ColliderState* a, ColliderState* b, bool trigger);
    // A contact point remembers the record of its pair (in Bullet's per-point user data, kept
    // while the point persists), so a manifold of two one-collider objects finds it without
    // reading either collider.
    static void NoteOnPoint(btManifoldPoint& p, const PairRecord& r);
    PairRecord* NotedOnPoint(const btManifoldPoint& p) const;
    PairRecord* NotedRecord(const btManifoldPoint& p) const;  // unchecked: only to fetch it ahead
    bool CollectNoted(btPersistentManifold& m, int count, bool trigger);
    void ErasePair(PairRecord& r);
    void Visit(PairRecord& r);
    void Unvisit(PairRecord& r);
    void WakePairs(BodyState& b);
    bool AnyReceiver(ColliderState& cs);
    bool ObjectHeard(ObjInfo& info);
    bool ObjectHeard(const btCollisionObject& o);

    btCollisionShape* MeshShape(const std::shared_ptr<const CollisionMesh>& mesh);
    void WorldPose(const Collider& c, Vector3& pos, Quaternion& rot) const;
    bool HasReceivers(GameObject& go, ReceiverCache& cache) const;
};

Impl& Current();
Impl* Find();

}  // namespace engine::physics_detail
