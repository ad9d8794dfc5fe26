/*
 * Keeps a Bullet world in step with the game's colliders, bodies and joints. The component hooks
 * (AddCollider, BodyChanged, JointChanged and the like) mostly record state and raise dirty flags;
 * Sync later turns those flags into Bullet objects: colliders find their owners, dirty bodies are
 * built, the walk list is sorted by depth, moved transforms are copied in, and joints come last.
 * Step runs Sync, notes the velocities and origins before the simulation, steps Bullet, writes
 * poses back to the transforms, then collects pairs and sends events. Replaced shapes wait in
 * retired lists until Retire, because a Bullet object may still point at them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CastCache.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {
namespace physics_detail {
namespace {

// Set as a pair by Current and Find and cleared as a pair by ~Impl. A hit needs a non-null
// cachedImpl and a cachedWorld equal to the present World.
World* cachedWorld = nullptr;
Impl* cachedImpl = nullptr;

// The surface behind one side of a new point: on the Bullet object itself (its lines are the ones
// Bullet just read for its own combine), or, for a compound, the child's entry.
bool SurfaceAt(const btCollisionObjectWrapper* w, int index, Surface& s) {
    const btCollisionObject* o = w->getCollisionObject();
    // A negative user index means that nothing is mirrored on the object, and kCompound means that
    // one friction value cannot speak for all the children. Both cases go on to the ObjInfo table.
    if (const int bits = o->getUserIndex(); bits >= 0 && !(bits & mirror::kCompound)) {
        s = {o->getFriction(), o->getRestitution(), bits & mirror::kModes};
        return true;
    }
    const ObjInfo* info = Info(o);
    if (!info || !info->surfaces) return false;
    // The index is the child number Bullet reports, which has to match the order PutSurfaces
    // filled the table in. With three entries, 0 to 2 pass; -1 or 3 leaves the contact as Bullet
    // made it.
    if (index < 0 || static_cast<uint32_t>(index) >= info->surfaceCount) return false;
    s = info->surfaces[index];
    return true;
}

// The friction mode lies in bits 0-1 and the bounce mode in bits 2-3. For modes 6 (binary 0110),
// shift 0 gives 2 and shift 2 gives 1.
PhysicMaterialCombine ModeAt(int modes, int shift) { return static_cast<PhysicMaterialCombine>((modes >> shift) & 3); }

// Bullet calls this through gContactAddedCallback for new points on objects that carry
// CF_CUSTOM_MATERIAL_CALLBACK. Both surfaces must be found before either combined value is
// written, so a point keeps Bullet's own pair of values or gets both replaced.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0, const btCollisionObjectWrapper* w1,
                  int, int i1) {
    Surface a, b;
    if (!SurfaceAt(w0, i0, a) || !SurfaceAt(w1, i1, b)) return false;
    cp.m_combinedFriction = PhysicMaterial::Combine(a.friction, ModeAt(a.modes, 0), b.friction, ModeAt(b.modes, 0));
    cp.m_combinedRestitution = PhysicMaterial::Combine(a.bounce, ModeAt(a.modes, 2), b.bounce, ModeAt(b.modes, 2));
    return true;
}

// For objects with a single collider: the material goes onto the Bullet object itself, where
// SurfaceAt reads it without following a pointer. surfaceBits has to be set before Mirror, which
// packs it into the user index.
void PutSurface(btCollisionObject& o, ObjInfo& info, const Collider& c) {
    const Surface s = Surface::Of(c.Material());
    o.setFriction(s.friction);
    o.setRestitution(s.bounce);
    info.surfaceBits = s.modes;
    Mirror(o, info);
}

// A root gives 0 and its direct child 1. SortBodies orders by this number so that a parent comes
// before its children.
int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
    return d;
}

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& v, size_t index) {
    // Constant-time removal that does not keep the order: the last element fills the gap and takes
    // over its index. Removing 1 from four elements puts old element 3 at 1. The index must be in
    // range, and the removed state is destroyed by pop_back.
    if (index + 1 != v.size()) {
        std::swap(v[index], v.back());
        v[index]->index = index;
    }
    v.pop_back();
}

// The nearest Rigidbody wins, starting with the collider's own object. One without a State is not
// registered and is passed over, so a collider below it can belong to a body further up.
BodyState* FindOwner(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->Parent()) {
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->State()) return rb->State();
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pair rules.

int LayerOf(const ObjInfo* info) {
    // Reads the game object directly, so the answer does not depend on RefreshLayers having run,
    // as info->layer does.
    if (info->kind == Kind::Body) return info->body->rb->gameObject().Layer();
    return info->collider->collider->gameObject().Layer();
}

// The full pair rules, worked out from the ObjInfo structs. MirroredPairAllowed repeats them on
// packed bits, so a change to a rule here has to be made there too.
bool PairAllowed(const ObjInfo* a, const ObjInfo* b, const uint32_t* ignoreMatrix) {
    if (!a || !b) return false;
    // Two objects without a body, such as two static colliders, have nothing to report to each
    // other, even when one is a trigger.
    if (!a->body && !b->body) return false;
    // Parts of one body ignore each other; this also keeps a trigger from overlapping the body it
    // rides on.
    if (a->body && a->body == b->body) return false;
    const bool trigger = a->kind == Kind::Trigger || b->kind == Kind::Trigger;
    // A body without solid colliders has an empty compound as its shape. Its triggers are separate
    // objects and are judged as such.
    if (a->kind == Kind::Body && !a->solid) return false;
    if (b->kind == Kind::Body && !b->solid) return false;
    // Contacts between solids need at least one side that the solver can move. Triggers skip this
    // test, so a kinematic body still sets off a static trigger.
    if (!trigger) {
        const bool dynA = a->kind == Kind::Body && !a->kinematic;
        const bool dynB = b->kind == Kind::Body && !b->kinematic;
        if (!dynA && !dynB) return false;
    }
    // Row a, bit b: for layers 3 and 5 this tests bit 5 (value 32) of row 3. Just one row is read,
    // so the matrix has to be symmetric for the answer not to depend on the order of the pair. A
    // null matrix skips the layer rule.
    if (ignoreMatrix && (ignoreMatrix[a->layer] & (1u << b->layer))) return false;
    return true;
}

// Packs what the pair rules and SurfaceAt need into the object's user index. It has to run again
// after a change to the kind, body, solid, kinematic, layer or surfaceBits fields, or the fast
// path will decide from old values.
void Mirror(btCollisionObject& o, const ObjInfo& info) {
    using namespace mirror;
    int bits = info.surfaceBits | (info.layer & 31) << kLayerShift;
    if (info.body) bits |= kHasBody;
    if (info.kind == Kind::Body) bits |= kBodyKind | (info.solid ? kSolid : 0) | (info.kinematic ? 0 : kDynamic);
    // The bits can say that a trigger has a body but not which one. kRider therefore sends such
    // pairs to PairAllowed, which can compare the body pointers.
    if (info.kind == Kind::Trigger) bits |= kTrigger | (info.body ? kRider : 0);
    // Set when the object stands for exactly one collider. A body with several solids has a null
    // info.collider and goes without the bit.
    if (info.collider || info.kind != Kind::Body) bits |= kOneCollider;
    o.setUserIndex(bits);
}

// PairAllowed on two mirrored user indices, without the same-body test, so the caller must keep
// riders out. Unlike PairAllowed it needs a real matrix: ignoreMatrix is read without a null
// check.
bool MirroredPairAllowed(int a, int b, const uint32_t* ignoreMatrix) {
    using namespace mirror;
    if (!((a | b) & kHasBody)) return false;
    // Masking with both bits and comparing with kBodyKind alone picks out a body that has no solid
    // colliders.
    if ((a & (kBodyKind | kSolid)) == kBodyKind || (b & (kBodyKind | kSolid)) == kBodyKind) return false;
    if (!((a | b) & (kTrigger | kDynamic))) return false;
    return !(ignoreMatrix[(a >> kLayerShift) & 31] & (1u << ((b >> kLayerShift) & 31)));
}

void Impl::RefreshLayers() {
    // Layers change rarely: walk only after some object's layer changed (new objects copy theirs
    // when built).
    if (layersStamp == GameObject::LayersStamp()) return;
    layersStamp = GameObject::LayersStamp();
    for (auto& b : bodies) {
        b->info.layer = b->rb->gameObject().Layer();
        // A body that is still waiting for its first build has no Bullet object to mirror to;
        // BuildBody mirrors it then.
        if (b->body) Mirror(*b->body, b->info);
    }
    for (auto& c : colliders)
        if (c->object) {
            c->info.layer = c->collider->gameObject().Layer();
            Mirror(*c->object, c->info);
        }
}

bool Dispatcher::Allowed(const btCollisionObject* a, const btCollisionObject* b) const {
    // Most pairs are settled by the two objects Bullet has just read.
    if (const int ra = a->getUserIndex(), rb = b->getUserIndex(); ra >= 0 && rb >= 0 && !((ra | rb) & mirror::kRider))
        return MirroredPairAllowed(ra, rb, impl_->ignore);
    // Pairs with a rider come here for the same-body test, and so do objects whose user index is
    // negative.
    const ObjInfo* ia = Info(a);
    const ObjInfo* ib = Info(b);
    if (!ia || !ib) return true;  // query objects
    return PairAllowed(ia, ib, impl_->ignore);
}

// Bullet's own test runs first, so the pair rules are evaluated just for pairs that it would
// process anyway.
bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    return btCollisionDispatcher::needsCollision(a, b) && Allowed(a, b);
}

bool Dispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
    return btCollisionDispatcher::needsResponse(a, b) && Allowed(a, b);
}

// Bullet keeps broadphase pairs between steps, so a layer rule applied here would outlive a later
// layer change. The null matrix leaves layers to Dispatcher::Allowed, which is asked again. An
// object without an ObjInfo forms no pair here.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return PairAllowed(Info(a), Info(b), nullptr);
}

// ---------------------------------------------------------------------------------------------

Impl::Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(Bt(gravity));
    // Split impulse corrects penetration apart from the real velocities, so pushing overlapping
    // bodies apart does not add bounce.
    world.getSolverInfo().m_splitImpulse = 1;
    // Static objects never move in the step; the sync refreshes a collider's bounds when its
    // transform moves it, so Bullet refreshes only active objects' bounds each step.
    world.setForceUpdateAllAabbs(false);
    // This callback is global to Bullet and not tied to one world. Objects opt in with
    // CF_CUSTOM_MATERIAL_CALLBACK.
    gContactAddedCallback = &ContactAdded;
}

Impl::~Impl() {
    // Another Impl may be the cached one by now, so the cache is cleared just when it points here.
    if (cachedImpl == this) {
        cachedImpl = nullptr;
        cachedWorld = nullptr;
    }
    // Constraints refer to their bodies, so they leave the world first, then the bodies, then the
    // standalone objects.
    for (auto& j : joints) RemoveConstraint(*j);
    for (auto& b : bodies) RemoveBodyFromWorld(*b);
    for (auto& c : colliders)
        if (c->object) world.removeCollisionObject(c->object.get());
    // The components can outlive this Impl. With a null State, their later Remove and Changed
    // calls return at once instead of reaching freed memory.
    for (auto& j : joints) j->joint->SetState(nullptr);
    for (WheelCollider* w : wheels) w->engineIndex = static_cast<size_t>(-1);
    for (auto& b : bodies) b->rb->SetState(nullptr);
    for (auto& c : colliders) c->collider->SetState(nullptr);
    joints.clear();
    bodies.clear();
    colliders.clear();
}

// The current World's physics, remembered so queries skip the module lookup. An Impl forgets
// itself when it goes, so a later World at the same address cannot see a stale one.
Impl& Current() {
    World& w = World::Current();
    if (cachedImpl && cachedWorld == &w) return *cachedImpl;
    Impl& impl = w.Module<PhysicsWorld>().Internal();
    cachedWorld = &w;
    cachedImpl = &impl;
    return impl;
}

Impl* Find() {
    if (!World::Exists()) return nullptr;
    World& w = World::Current();
    // The World is compared as well as the pointer, so switching to another World falls through to
    // a new lookup.
    if (cachedImpl && cachedWorld == &w) return cachedImpl;
    PhysicsWorld* pw = w.FindModule<PhysicsWorld>();
    // A miss is not cached, so a PhysicsWorld that joins this World later will be found.
    if (!pw) return nullptr;
    cachedWorld = &w;
    cachedImpl = &pw->Internal();
    return cachedImpl;
}

// Frees what rebuilds have replaced, compounds before the child shapes they point at. Callers
// other than Step hold it back while events are being dispatched.
void Impl::Retire() {
    retiredCompounds.clear();
    retiredShapes.clear();
}

// Tells whether the object has a component besides colliders, rigidbodies and joints, that is, one
// that could listen for events. While the global component stamp stands still the cached answer is
// returned; after that the count and last component are compared before paying for the casts.
bool Impl::HasReceivers(GameObject& go, ReceiverCache& cache) const {
    if (cache.stamp == GameObject::ComponentsStamp()) return cache.any;
    cache.stamp = GameObject::ComponentsStamp();
    const size_t n = go.ComponentCount();
    const Component* last = n ? go.ComponentAt(n - 1) : nullptr;
    if (n != cache.count || last != cache.last) {
        cache.count = n;
        cache.last = last;
        cache.any = false;
        for (size_t i = 0; i < n && !cache.any; ++i) {
            Component* c = go.ComponentAt(i);
            if (!dynamic_cast<Collider*>(c) && !dynamic_cast<Rigidbody*>(c) && !dynamic_cast<Joint*>(c)) cache.any = true;
        }
    }
    return cache.any;
}

// The centre goes through the full transform, scale included, but the rotation carries no scale.
// The scale is built into the shape by RebuildShape.
void Impl::WorldPose(const Collider& c, Vector3& pos, Quaternion& rot) const {
    const Transform& t = c.transform();
    pos = t.TransformPoint(c.Center());
    rot = t.Rotation();
}

// ---------------------------------------------------------------------------------------------
// Registration.

void Impl::AddCollider(Collider& c) {
    // A collider that is already registered is left alone, so a repeated call is harmless.
    if (c.State()) return;
    auto cs = std::make_unique<ColliderState>();
    cs->collider = &c;
    cs->id = nextId++;
    cs->index = colliders.size();
    c.SetState(cs.get());
    // No Bullet object is made yet. The queue keeps the raw pointer, which stays valid when the
    // unique_ptr is moved into the list below.
    QueueResolve(*cs);
    colliders.push_back(std::move(cs));
}

// Clearing resolved makes ResolveColliders detach the collider and build it afresh, even if its
// owner is unchanged. The queued flag keeps it in the list once however often it changes between
// two syncs.
void Impl::QueueResolve(ColliderState& cs) {
    cs.resolved = false;
    topologyDirty = true;
    if (cs.queued) return;
    cs.queued = true;
    toResolve.push_back(&cs);
}

void Impl::RemoveCollider(Collider& c) {
    ColliderState* cs = c.State();
    if (!cs) return;
    ridersDirty = true;
    // The queue holds raw pointers, so an entry left behind would dangle once the state is
    // destroyed.
    if (cs->queued) std::erase(toResolve, cs);
    DropPairs(*cs);
    Detach(*cs);
    shapes.Release(cs->shape, retiredShapes);
    cs->shape = nullptr;
    c.SetState(nullptr);
    // This destroys *cs, so each list that points to it has to be cleaned before this line.
    SwapRemove(colliders, cs->index);
    if (!dispatching) Retire();
}

void Impl::ColliderChanged(Collider& c, bool shape) {
    ColliderState* cs = c.State();
    if (!cs) return;
    if (shape) cs->shapeDirty = true;
    QueueResolve(*cs);
}

// A new material needs no rebuild: friction and bounce are rewritten in place. A collider not yet
// resolved has neither object nor owner and picks up its material when it is built.
void Impl::MaterialChanged(Collider& c) {
    ColliderState* cs = c.State();
    if (!cs) return;
    if (cs->object) {
        PutSurface(*cs->object, cs->info, c);
    } else if (cs->owner && !cs->owner->dirty && cs->owner->body) {
        // (A body waiting for its build mirrors its colliders' materials then.)
        PutSurfaces(*cs->owner);
    }
}

// BuildBody must have settled b.compound before calling this, because it decides where surfaces
// live: on the body for a direct shape, or in a table for a compound.
void Impl::PutSurfaces(BodyState& b) {
    btRigidBody& body = *b.body;
    b.surfaces.clear();
    if (!b.compound && b.solids.size() == 1) {
        PutSurface(body, b.info, *b.solids[0]->collider);
    } else {
        // The table follows b.solids, the same order in which BuildBody adds the compound's
        // children, so a child index is also a surface index.
        for (ColliderState* cs : b.solids) b.surfaces.push_back(Surface::Of(cs->collider->Material()));
        b.info.surfaceBits = mirror::kCompound;
        Mirror(body, b.info);
    }
    // Taken again after each refill, because the vector may have moved its storage. A null pointer
    // tells SurfaceAt that there is no table.
    b.info.surfaces = b.surfaces.empty() ? nullptr : b.surfaces.data();
    b.info.surfaceCount = static_cast<uint32_t>(b.surfaces.size());
}

void Impl::AddBody(Rigidbody& rb) {
    if (rb.State()) return;
    auto b = std::make_unique<BodyState>();
    b->rb = &rb;
    b->transform = &rb.transform();
    b->maxAngular = rb.MaxAngularVelocity();
    b->index = bodies.size();
    b->info.kind = Kind::Body;
    b->info.body = b.get();
    rb.SetState(b.get());
    bodies.push_back(std::move(b));
    orderDirty = true;
    // FindOwner accepts only a Rigidbody that has a State, so SetState has to come before the
    // colliders below are queued to look for their owner.
    HierarchyChanged(rb.gameObject());
}

void Impl::RemoveBody(Rigidbody& rb) {
    BodyState* b = rb.State();
    if (!b) return;
    // The joints outlive the body: each loses its constraint and its pointer to this body, and is
    // marked for the next Sync to build again.
    for (JointState* j : b->joints) {
        RemoveConstraint(*j);
        if (j->a == b) j->a = nullptr;
        if (j->b == b) j->b = nullptr;
        j->dirty = true;
        jointsDirty = true;
    }
    b->joints.clear();
    // Saved on the component, since the Bullet body goes away with the state. BuildBody starts a
    // body that has no Bullet object from the stored velocities.
    if (b->body) rb.StoreVelocities(En(b->body->getLinearVelocity()), En(b->body->getAngularVelocity()));
    ridersDirty = true;
    // Its colliders lose their owner: their pairs end silently and they are resolved again.
    std::vector<ColliderState*> owned = std::move(b->owned);
    b->owned.clear();
    for (ColliderState* cs : owned) {
        DropPairs(*cs);
        if (cs->object) {
            world.removeCollisionObject(cs->object.get());
            cs->object.reset();
        }
        cs->owner = nullptr;
        QueueResolve(*cs);
    }
    b->solids.clear();
    b->info.collider = nullptr;
    RemoveBodyFromWorld(*b);
    if (b->compound) retiredCompounds.push_back(std::move(b->compound));
    rb.SetState(nullptr);
    // Done before SwapRemove destroys b. With 10 walk entries the fifth hole gives 10 > 10 and
    // changes nothing, while the sixth gives 12 > 10 and asks for a sort.
    if (BodyWalk* w = WalkOf(*b)) {
        *w = {};
        // Holes are passed by; past half the list a sort closes them.
        if (++walkHoles * 2 > walk.size()) orderDirty = true;
    }
    SwapRemove(bodies, b->index);
    if (!dispatching) Retire();
}

void Impl::BodyChanged(Rigidbody& rb) {
    if (BodyState* b = rb.State()) {
        b->dirty = true;
        topologyDirty = true;
    }
}

void Impl::BodyFlagsChanged(Rigidbody& rb) {
    BodyState* b = rb.State();
    if (!b || !b->body) return;
    // A body can be out of the world because it was kinematic with nothing to simulate, and the
    // new flags may give it a reason to enter. That takes a build as well.
    if (!b->inWorld || b->body->isKinematicObject() != rb.IsKinematic()) {
        // Kinematic bodies change their pairs: take the body out and put it back.
        b->dirty = true;
        topologyDirty = true;
        return;
    }
    // The remaining flags (gravity, constraints, drag, sleep threshold) can be set on the live
    // body at once.
    ApplyBodyFlags(*b);
}

// A new parent can change both which body owns a collider and how deep a body lies, so colliders
// are queued and the walk order is marked. The true argument takes in inactive children as well.
void Impl::HierarchyChanged(GameObject& go) {
    for (Collider* c : go.GetComponentsInChildren<Collider>(true))
        if (ColliderState* cs = c->State()) QueueResolve(*cs);
    for (Rigidbody* rb : go.GetComponentsInChildren<Rigidbody>(true))
        if (rb->State()) orderDirty = true;
    topologyDirty = true;
}

void Impl::AddJoint(Joint& j) {
    if (j.State()) return;
    auto js = std::make_unique<JointState>();
    js->joint = &j;
    js->index = joints.size();
    j.SetState(js.get());
    joints.push_back(std::move(js));
    // The constraint is built in Sync, after the bodies it connects.
    jointsDirty = true;
}

void Impl::RemoveJoint(Joint& j) {
    JointState* js = j.State();
    if (!js) return;
    RemoveConstraint(*js);
    // Both bodies keep raw pointers to the joint, so both lists must let go before SwapRemove
    // destroys it.
    if (js->a) std::erase(js->a->joints, js);
    if (js->b) std::erase(js->b->joints, js);
    j.SetState(nullptr);
    SwapRemove(joints, js->index);
}

void Impl::JointChanged(Joint& j, bool rebuild) {
    JointState* js = j.State();
    if (!js) return;
    // Without a constraint there is nothing to adjust, so the joint waits for a build. Only an
    // explicit rebuild forgets the connected frame; otherwise the one already worked out is kept.
    if (rebuild || !js->constraint) {
        js->dirty = true;
        jointsDirty = true;
        if (rebuild) js->haveConnectedFrame = false;
        return;
    }
    j.ApplySettings(*js->constraint);
    // A sleeping body would not react to changed limits or motors, so both ends are woken.
    if (js->a && js->a->body) js->a->body->activate(true);
    if (js->b && js->b->body) js->b->body->activate(true);
}

// ---------------------------------------------------------------------------------------------
// Building Bullet objects.

void Impl::RebuildShape(ColliderState& cs, bool forBody) {
    const Vector3 scale = cs.collider->transform().LossyScale();
    // The old shape goes to the retired list and is not freed here, because a Bullet object may
    // still hold it until its replacement is set.
    shapes.Release(cs.shape, retiredShapes);
    cs.shape = shapes.Adopt(std::unique_ptr<btCollisionShape>(cs.collider->CreateShape(scale, forBody)));
    // BuildBody compares this with the current scale to see whether the shape still fits.
    cs.shapeScale = scale;
    cs.shapeDirty = false;
}

void Impl::Detach(ColliderState& cs) {
    ridersDirty = true;
    if (cs.object) {
        world.removeCollisionObject(cs.object.get());
        cs.object.reset();
    }
    if (cs.owner) {
        auto& s = cs.owner->solids;
        // Only solids shape the body, so losing one forces a rebuild. An owned trigger is not in
        // this list and leaves the body as it is.
        if (std::find(s.begin(), s.end(), &cs) != s.end()) {
            std::erase(s, &cs);
            cs.owner->info.collider = nullptr;  // until the body's rebuild
            cs.owner->dirty = true;
            topologyDirty = true;
        }
        std::erase(cs.owner->owned, &cs);
        cs.owner = nullptr;
    }
}

void Impl::ResolveColliders() {
    // The loop walks toResolve itself, so nothing called from it may queue a collider.
    for (ColliderState* p : toResolve) {
        ColliderState& cs = *p;
        cs.queued = false;
        if (cs.resolved && !cs.shapeDirty) continue;
        BodyState* owner = FindOwner(*cs.collider);
        const bool trigger = cs.collider->IsTrigger();
        // An unresolved collider comes through here even when its owner and trigger flag are
        // unchanged, which makes any queued change end in a new shape.
        if (owner != cs.owner || trigger != cs.trigger || !cs.resolved) {
            // A new owner drops the collider's pairs silently, as switching it off does; a change
            // of kind (trigger flag) ends them through the diff, with an exit.
            if (owner != cs.owner) DropPairs(cs);
            Detach(cs);
            cs.owner = owner;
            if (owner) owner->owned.push_back(&cs);
            cs.heardStamp = ~0ull;
            cs.info.heardStamp = ~0ull;
            cs.trigger = trigger;
            cs.shapeDirty = true;
        }
        cs.resolved = true;
        // A solid under a body becomes part of that body's shape, built later by BuildBody. Static
        // colliders and all triggers, owned or not, get an object of their own.
        if (owner && !trigger) {
            auto& s = owner->solids;
            if (std::find(s.begin(), s.end(), &cs) == s.end()) s.push_back(&cs);
            owner->dirty = true;
        } else {
            BuildStandalone(cs);
        }
    }
    toResolve.clear();
}

void Impl::BuildStandalone(ColliderState& cs) {
    ridersDirty = true;
    // The old object leaves the world here but is destroyed only when cs.object is assigned
    // further down.
    if (cs.object) world.removeCollisionObject(cs.object.get());
    RebuildShape(cs, cs.owner != nullptr);
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cs.shape);
    cs.info.kind = cs.trigger ? Kind::Trigger : Kind::Static;
    cs.info.body = cs.owner;
    cs.info.collider = &cs;
    cs.info.layer = cs.collider->gameObject().Layer();
    obj->setUserPointer(&cs.info);
    PutSurface(*obj, cs.info, *cs.collider);
    // Riding triggers are static to Bullet as well: SyncStandalonePose moves them, not the
    // simulation.
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    // Triggers stay awake so their overlaps are refreshed even with sleeping bodies.
    obj->setActivationState(cs.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    Transform& t = cs.collider->transform();
    moved.Watch(t);
    // These are the transform's own values, not the centred pose given to Bullet, because
    // SyncStandalonePose compares them with the transform.
    cs.pos = t.Position();
    cs.rot = t.Rotation();
    cs.scale = t.LossyScale();
    Vector3 p;
    Quaternion q;
    WorldPose(*cs.collider, p, q);
    obj->setWorldTransform(Bt(p, q));
    cs.object = std::move(obj);
    // The group and mask let everything through; the pair filter set in the constructor decides
    // which pairs form.
    world.addCollisionObject(cs.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// The Bullet body itself is kept, so BuildBody can read its velocities and put it back.
// RefreshWalk runs after inWorld is cleared, which empties the walk entry's body and makes the
// step loops pass it by.
void Impl::RemoveBodyFromWorld(BodyState& b) {
    if (b.body && b.inWorld) {
        for (JointState* j : b.joints) RemoveConstraint(*j);
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
        RefreshWalk(b);
    }
}

void Impl::ApplyDamping(BodyState& b, float dt) {
    const Rigidbody& rb = *b.rb;
    // The pow calls are skipped while the step length and both drags are unchanged. BuildBody sets
    // dampingDt to -1 to force a new calculation.
    if (dt == b.dampingDt && rb.Drag() == b.dampingDrag && rb.AngularDrag() == b.dampingAngular) return;
    b.dampingDt = dt;
    b.dampingDrag = rb.Drag();
    b.dampingAngular = rb.AngularDrag();
    // Bullet scales by (1 - d)^dt; pick d so one step scales by 1 / (1 + drag * dt).
    auto toBullet = [dt](float drag) {
        if (drag <= 0 || dt <= 0) return 0.0f;
        // For drag 1 and dt 0.5, perStep is 1 / 1.5 = 0.667 and pow(0.667, 2) is 0.444, so d is
        // 0.556. Bullet then scales by 0.444^0.5 = 0.667, the factor wanted.
        const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * dt);
        return static_cast<float>(std::clamp(1.0 - std::pow(perStep, 1.0 / dt), 0.0, 1.0));
    };
    b.body->setDamping(toBullet(rb.Drag()), toBullet(rb.AngularDrag()));
}

// One frozen rotation axis is the body's own (a two-wheeler keeps from rolling over whichever way
// it faces): the axis gets no inverse inertia, so no contact or torque turns the body about it,
// and what it spun about it stops. Two or three frozen axes stay world axes.
void Impl::LockOneRotationAxis(BodyState& b) {
    btRigidBody& body = *b.body;
    const uint32_t rot = b.constraints & kFreezeRotation;
    int axis = -1;
    // Compared for equality, so two or three frozen axes match none of these and axis stays -1.
    if (rot == kFreezeRotationX) axis = 0;
    if (rot == kFreezeRotationY) axis = 1;
    if (rot == kFreezeRotationZ) axis = 2;
    const bool lock = axis >= 0 && !b.info.kinematic && body.getInvMass() > 0;
    if (!lock) {
        if (b.axisLocked) {
            // The inertia the body was built with comes back; so does the gyroscopic term.
            b.axisLocked = false;
            // The zeroed inverse inertia cannot be worked back from the body, so a rebuild at the
            // next Sync restores it.
            b.dirty = true;
            topologyDirty = true;
            body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        }
        return;
    }
    b.axisLocked = true;
    // ApplyBodyFlags has just put a 0 here for the frozen axis, but Bullet applies the angular
    // factor along world axes. It is opened again so that the lock turns with the body.
    body.setAngularFactor(btVector3(1, 1, 1));
    // The gyroscopic term solves with the inertia and has none to solve with about that axis.
    body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // The object's axis in the body's (principal) frame; zero its share of the inverse inertia.
    const btVector3 local = b.principal.getBasis().transpose() * btVector3(axis == 0, axis == 1, axis == 2);
    btVector3 inv = body.getInvInertiaDiagLocal();
    // With Z frozen and an identity principal frame, local is (0, 0, 1) and just inv[2] becomes 0.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(local[i]) > 0.5f) inv[i] = 0;
    body.setInvInertiaDiagLocal(inv);
    body.updateInertiaTensor();
    // Takes out the spin the body already has about the axis: (1, 2, 3) about world Z becomes (1,
    // 2, 0).
    const btVector3 worldAxis = body.getWorldTransform().getBasis() * local;
    body.setAngularVelocity(body.getAngularVelocity() - worldAxis * body.getAngularVelocity().dot(worldAxis));
}

void Impl::ApplyBodyFlags(BodyState& b) {
    btRigidBody& body = *b.body;
    const Rigidbody& rb = *b.rb;
    const uint32_t c = rb.Constraints();
    b.constraints = c;
    body.setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1, (c & kFreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1, (c & kFreezeRotationZ) ? 0 : 1));
    // Has to follow setAngularFactor, which it may override, and precede the getFlags below,
    // because it changes the gyroscopic flag that flags must carry on.
    LockOneRotationAxis(b);
    int flags = body.getFlags();
    if (rb.UseGravity()) {
        flags &= ~BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(flags);
        body.setGravity(Bt(gravity));
    } else {
        body.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // The threshold is kinetic energy per unit of mass, so v = sqrt(2E): 0.005 gives 0.1. Negative
    // values count as 0, and the same figure serves for linear and angular speed.
    const float lin = std::sqrt(std::max(0.0f, 2.0f * rb.SleepThreshold()));
    body.setSleepingThresholds(lin, lin);
    ApplyDamping(b, lastDt);
    RefreshWalk(b);
    // A sleeping body would not notice new gravity or released axes until something touched it.
    if (!rb.IsKinematic()) body.activate(true);
}

// Builds or rebuilds a body from its solids, in three frames: the object's, each collider's place
// in it (localToBody), and the principal frame, whose origin is the centre of mass and which
// Bullet simulates. The Bullet body is reused across rebuilds, so its motion carries on.
void Impl::BuildBody(BodyState& b) {
    Rigidbody& rb = *b.rb;
    btVector3 v = Bt(rb.StoredVelocity()), w = Bt(rb.StoredAngularVelocity());
    if (b.body) {
        v = b.body->getLinearVelocity();
        w = b.body->getAngularVelocity();
    }
    // Mass, shape and kinematic state affect how Bullet files the body and its pairs, so it leaves
    // the world before they change.
    RemoveBodyFromWorld(b);

    Transform& t = rb.transform();
    moved.Watch(t);
    b.pos = t.Position();
    b.rot = t.Rotation();
    b.scale = t.LossyScale();
    const btTransform obj = Bt(b.pos, b.rot);
    const btTransform objInv = obj.inverse();

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    std::vector<btScalar> masses;
    float totalVolume = 0;
    for (ColliderState* cs : b.solids) {
        const Vector3 scale = cs->collider->transform().LossyScale();
        // The scale is checked too, because an ancestor's scale can change without the collider
        // itself being marked.
        if (cs->shapeDirty || !cs->shape || !cs->shapeScale.Equals(scale)) RebuildShape(*cs, true);
        Vector3 p;
        Quaternion q;
        WorldPose(*cs->collider, p, q);
        Transform& ct = cs->collider->transform();
        // The body's own transform is being watched already; colliders on child objects need their
        // own watch so that SyncOwnedPose hears of their moves.
        if (&ct != &t) moved.Watch(ct);
        cs->pos = ct.Position();
        cs->rot = ct.Rotation();
        cs->scale = ct.LossyScale();
        cs->localToBody = objInv * Bt(p, q);
        cs->info.kind = Kind::Body;
        cs->info.body = &b;
        cs->info.collider = cs;
        compound->addChildShape(cs->localToBody, cs->shape);
        // The floor keeps totalVolume above zero when a collider has no volume, since the masses
        // are divided by it.
        const float vol = std::max(1e-6f, cs->collider->Volume(scale));
        masses.push_back(vol);
        totalVolume += vol;
    }
    const float mass = std::max(1e-7f, rb.Mass());
    btVector3 inertia(1, 1, 1);
    btTransform principal = btTransform::getIdentity();
    // One collider: its own shape is the body's, framed at the collider (no compound to walk).
    const bool direct = b.solids.size() == 1 && !rb.HasCustomCenterOfMass() && !rb.HasCustomInertiaRotation();
    if (direct) {
        btCollisionShape* shape = b.solids[0]->shape;
        principal = b.solids[0]->localToBody;
        // Bullet's empty shape cannot compute an inertia, so a unit inertia times the mass stands
        // in.
        if (shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) inertia *= mass;
        else shape->calculateLocalInertia(mass, inertia);
    } else if (!b.solids.empty()) {
        // The mass is shared out by volume: 10 over volumes 1 and 3 gives 2.5 and 7.5.
        for (auto& m : masses) m = mass * m / totalVolume;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    } else {
        inertia *= mass;
    }
    // Custom values replace the calculated ones one by one, so the rest stay as computed from the
    // shapes. The centre is given in unscaled local units and is scaled here.
    if (rb.HasCustomCenterOfMass()) principal.setOrigin(Bt(Vector3::Scale(b.scale, rb.CenterOfMass())));
    if (rb.HasCustomInertiaRotation()) principal.setRotation(Bt(rb.InertiaTensorRotation()));
    if (rb.HasCustomInertia()) inertia = Bt(rb.InertiaTensor());
    // Children in the body frame (the centre of mass on the principal axes).
    const btTransform principalInv = principal.inverse();
    // The false argument puts off the bounds, which are computed once after the loop instead of
    // once per child.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        compound->updateChildTransform(i, principalInv * compound->getChildTransform(i), false);
    compound->recalculateLocalAabb();
    b.principal = principal;
    // Lets WriteBack skip the inverse principal transform when the body frame and the object frame
    // are the same.
    b.centred = principal.getOrigin().isZero() && principal.getBasis() == btMatrix3x3::getIdentity();

    // Retired and not freed, because b.body points at the old compound until setCollisionShape
    // runs below.
    if (b.compound) retiredCompounds.push_back(std::move(b.compound));
    if (direct) {
        retiredCompounds.push_back(std::move(compound));
    } else {
        b.compound = std::move(compound);
    }
    btCollisionShape* bodyShape = direct ? b.solids[0]->shape : b.compound.get();

    const bool kinematic = rb.IsKinematic();
    b.info.kinematic = kinematic;
    b.info.solid = !b.solids.empty();
    b.info.heardStamp = ~0ull;  // its colliders may have changed
    b.info.layer = rb.gameObject().Layer();
    b.info.collider = b.solids.size() == 1 ? b.solids[0] : nullptr;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, bodyShape, kinematic ? btVector3(0, 0, 0) : inertia);
        info.m_friction = 0.6f;
        b.body = bodySlab.Make(info);
        b.body->setUserPointer(&b.info);
    } else {
        b.body->setCollisionShape(bodyShape);
    }
    btRigidBody& body = *b.body;
    body.setUserIndex2(-1);  // the receiver answer mirrored on it (see ObjectHeard)
    body.setUserIndex3(-1);
    PutSurfaces(b);
    body.setMassProps(kinematic ? 0 : mass, kinematic ? btVector3(0, 0, 0) : inertia);
    // Set after setMassProps, which turns on Bullet's static flag for a mass of 0; writing the
    // whole set of flags here leaves a kinematic body purely kinematic.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Bullet's setActivationState will not leave DISABLE_DEACTIVATION, so a body that was
    // kinematic needs the forced call to be able to sleep again.
    if (!kinematic) body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    const btTransform bodyWorld = obj * principal;
    body.setWorldTransform(bodyWorld);
    // The interpolation pose is moved as well, so that the jump to the new pose is not read as
    // motion.
    body.setInterpolationWorldTransform(bodyWorld);
    body.updateInertiaTensor();
    body.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : v);
    body.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : w);
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    b.dampingDt = -1;
    b.dirty = false;
    // A kinematic body with nothing solid and no joints has nothing to simulate: its triggers
    // stand on their own.
    if (kinematic && b.solids.empty() && b.joints.empty()) return;
    world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    // Comes after addRigidBody, which gives the body the world's gravity, and after setMassProps,
    // whose inertia the axis lock has to edit.
    ApplyBodyFlags(b);  // refreshes its walk entry
    body.clearForces();
    // Leaving the world removed these constraints, and their frames depend on the principal frame
    // that may have just changed. Sync builds joints after bodies, so they return in the same
    // pass.
    for (JointState* j : b.joints) {
        j->dirty = true;
        jointsDirty = true;
    }
}

void Impl::SortBodies() {
    std::vector<bool> wasActive(bodies.size());
    // The walk list is about to be rebuilt, so the activity flags are saved by body index. Without
    // them WriteBack would see false wake-ups.
    for (const BodyWalk& w : walk)
        if (w.state) wasActive[w.state->index] = w.wasActive;
    std::vector<BodyState*> order;
    order.reserve(bodies.size());
    for (auto& b : bodies) {
        b->depth = DepthOf(b->rb->transform());
        order.push_back(b.get());
    }
    // Parents first, because a parent's transform written after its child's would carry the child
    // off its simulated pose. The stable sort keeps list order within one depth.
    std::stable_sort(order.begin(), order.end(), [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
    walk.assign(order.size(), {});
    for (size_t i = 0; i < order.size(); ++i) {
        order[i]->walkIndex = i;
        walk[i].state = order[i];
        walk[i].wasActive = wasActive[order[i]->index];
        RefreshWalk(*order[i]);
    }
    walkHoles = 0;
    orderDirty = false;
}

void Impl::RefreshWalk(BodyState& b) {
    BodyWalk* entry = WalkOf(b);
    // A body added since the last sort has no entry yet; SortBodies makes one and calls back here.
    if (!entry) return;
    BodyWalk& w = *entry;
    w.body = b.body && b.inWorld ? b.body.get() : nullptr;
    w.transform = b.transform;
    // Marks bodies that Step may skip while they sleep, so it has to be refreshed when the
    // kinematic state or the constraints change.
    w.plain = !b.info.kinematic && !(b.constraints & kFreezePosition);
}

// ---------------------------------------------------------------------------------------------
// Transform sync.

void Impl::SyncBodyPose(BodyState& b) {
    const Transform& t = b.rb->transform();
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    // Scale is part of the shapes, so a change means new shapes and a full build; BuildBody also
    // reads the new pose.
    if (!t.LossyScale().Equals(b.scale)) {
        b.dirty = true;
        for (ColliderState* cs : b.solids) cs->shapeDirty = true;
        BuildBody(b);
        return;
    }
    // WriteBack stores the transform's own values here, so a pose that came from the simulation
    // compares equal and is not fed back.
    if (p.Equals(b.pos) && q.Equals(b.rot)) return;
    btRigidBody& body = *b.body;
    const btTransform w = Bt(p, q) * b.principal;
    body.setWorldTransform(w);
    // A kinematic body keeps its last stepped pose as the interpolation pose: Bullet turns the
    // move into the velocity the solver pushes with.
    if (!b.rb->IsKinematic()) {
        body.setInterpolationWorldTransform(w);
        body.activate(true);
    }
    // Brings the bounds to the new place now, so that queries before the next step find the body
    // there.
    world.updateSingleAabb(&body);
    b.pos = p;
    b.rot = q;
}

void Impl::SyncStandalonePose(ColliderState& cs) {
    const Transform& t = cs.collider->transform();
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    const Vector3 s = t.LossyScale();
    if (p.Equals(cs.pos) && q.Equals(cs.rot) && s.Equals(cs.scale)) return;
    cs.pos = p;
    cs.rot = q;
    // A shape cannot be rescaled in place here, so the object is built anew, which also sets its
    // pose.
    if (!s.Equals(cs.scale)) {
        cs.scale = s;
        BuildStandalone(cs);
        return;
    }
    Vector3 wp;
    Quaternion wq;
    WorldPose(*cs.collider, wp, wq);
    cs.object->setWorldTransform(Bt(wp, wq));
    world.updateSingleAabb(cs.object.get());
}

// A collider on a child object of its body that moved relative to the body.
bool Impl::SyncOwnedPose(ColliderState& cs) {
    const Transform& t = cs.collider->transform();
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    if (p.Equals(cs.pos) && q.Equals(cs.rot)) return false;
    cs.pos = p;
    cs.rot = q;
    BodyState& b = *cs.owner;
    Vector3 wp;
    Quaternion wq;
    WorldPose(*cs.collider, wp, wq);
    // When the whole body moves, the child's world pose changes but its place on the body does
    // not. The tolerance is 0.00001 units (squared, 1e-10), and abs is needed because q and -q are
    // the same rotation.
    const btTransform local = Bt(b.pos, b.rot).inverse() * Bt(wp, wq);
    if ((local.getOrigin() - cs.localToBody.getOrigin()).length2() < 1e-10f &&
        std::abs(local.getRotation().dot(cs.localToBody.getRotation())) > 1 - 1e-7f)
        return false;
    // With a direct shape the collider's place is the body's principal frame, so moving it shifts
    // the centre of mass and takes a build.
    if (!b.compound) {
        b.dirty = true;
        BuildBody(b);
        return true;
    }
    cs.localToBody = local;
    // Only the child's transform is changed; centre of mass and inertia stay as last built. The
    // position in solids is the child index.
    for (size_t i = 0; i < b.solids.size(); ++i)
        if (b.solids[i] == &cs) b.compound->updateChildTransform(static_cast<int>(i), b.principal.inverse() * local, true);
    world.updateSingleAabb(b.body.get());
    return true;
}

void Impl::SyncMoved(Transform& t) {
    GameObject& go = t.gameObject();
    bool known = false;
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.ComponentAt(i);
        if (auto* col = CachedCast<Collider>(c)) {
            ColliderState* cs = col->State();
            if (!cs) continue;
            known = true;
            // Standalone objects are moved on their own. A solid on the body's own object needs
            // nothing here, since the Rigidbody's turn in this loop moves it.
            if (cs->object) {
                SyncStandalonePose(*cs);
            } else if (cs->owner && &go != &cs->owner->rb->gameObject()) {
                // The owner first: the collider's place on it is measured from the body's pose.
                if (cs->owner->body && cs->owner->inWorld) SyncBodyPose(*cs->owner);
                SyncOwnedPose(*cs);
            }
        } else if (auto* rb = CachedCast<Rigidbody>(c)) {
            BodyState* b = rb->State();
            if (!b) continue;
            known = true;
            if (b->body && b->inWorld) SyncBodyPose(*b);
        }
    }
    // Nothing of ours is left on it (switched off, removed, now owned on the body's own object).
    if (!known) moved.Unwatch(t);
}

void Impl::Sync() {
    if (topologyDirty) {
        // Cleared before the work, so a flag raised by a build survives for the next Sync.
        topologyDirty = false;
        // Resolving fills each body's solids and marks it dirty, so it must come before the
        // builds; sorting follows because walk entries depend on which bodies are in the world.
        ResolveColliders();
        for (auto& b : bodies)
            if (b->dirty) BuildBody(*b);
        if (orderDirty) SortBodies();
    }
    // Catches a sort asked for without a topology change, as RemoveBody does when too many holes
    // have gathered.
    if (orderDirty) SortBodies();
    if (!moved.Empty()) moved.Take([this](Transform& t) { SyncMoved(t); });
    // Last, because a scale change found while syncing moved transforms rebuilds a body and marks
    // its joints dirty again.
    if (jointsDirty) {
        jointsDirty = false;
        for (auto& j : joints)
            if (j->dirty) BuildJoint(*j);
    }
    if (!dispatching) Retire();
}

// ---------------------------------------------------------------------------------------------
// The step.

void Impl::Step(float dt) {
    // A zero or negative step does nothing at all: no sync, no events, and lastDt is kept.
    if (dt <= 0) return;
    const bool dtChanged = dt != lastDt;
    // Set before Sync, because a body built there takes its damping from lastDt.
    lastDt = dt;
    Sync();
    RefreshLayers();
    ++preStepIndex;
    const size_t count = walk.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count)
            if (const btRigidBody* ahead = walk[i + kFetchAhead].body) FetchLines(&ahead->getLinearVelocity(), 2 * sizeof(btVector3));
        BodyWalk& w = walk[i];
        if (!w.body) continue;
        btRigidBody& body = *w.body;
        // A sleeping body has no velocity (Bullet clears it) and anything that moves it wakes it.
        // Frozen positions need the origin before the step, so those bodies always take the
        // full path.
        if (!dtChanged && w.plain && !body.isActive()) continue;
        // Stamps the entry as holding values from this step. Sleepers skipped above keep an older
        // number.
        w.preStep = preStepIndex;
        // Damping is applied whenever drag changes; it depends on the step length too.
        if (dtChanged) ApplyDamping(*w.state, dt);
        if (!body.isKinematicObject()) {
            // Frozen axes hold even against velocities set directly.
            body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        }
        w.preVelocity = body.getLinearVelocity();
        w.preAngular = body.getAngularVelocity();
        w.preOrigin = body.getWorldTransform().getOrigin();
    }
    // The wheels run once the pre-step values are taken and before Bullet advances the bodies.
    StepWheels(dt);
    // With maxSubSteps 0 Bullet takes exactly one step of length dt and keeps no leftover time.
    world.stepSimulation(dt, 0, dt);
    // Poses are written before events go out, so event handlers see transforms from after the
    // step. Pairs have to be collected before they can be dispatched.
    WriteBack();
    CheckBrokenJoints();
    CollectPairs();
    DispatchEvents();
    Retire();
}

void Impl::WriteBack() {
    const size_t count = walk.size();
    for (size_t i = 0; i < count; ++i) {
        // The bodies and transforms lie apart in memory: ask for those a few entries ahead so
        // their loads overlap.
        if (i + kFetchAhead < count) {
            const BodyWalk& ahead = walk[i + kFetchAhead];
            if (ahead.body) {
                FetchLines(&ahead.body->getWorldTransform(), sizeof(btTransform));
                FetchLines(&ahead.transform->LocalPosition(), 64);
            }
        }
        BodyWalk& wk = walk[i];
        if (!wk.body) continue;
        btRigidBody& body = *wk.body;
        const bool active = body.isActive();
        if (active != wk.wasActive) {
            // Woken: its parked pairs are looked at again (one may have ended while it slept).
            wk.wasActive = active;
            if (active) WakePairs(*wk.state);
        }
        if (!active) continue;
        // For kinematic bodies the transform leads and the Bullet body follows, so nothing is
        // written back.
        if (body.isKinematicObject()) continue;
        BodyState& b = *wk.state;
        btTransform w = body.getWorldTransform();
        const uint32_t c = b.constraints;
        if (c & kFreezePosition) {
            btVector3 o = w.getOrigin();
            btVector3 v = body.getLinearVelocity();
            // Undoes drift along frozen world axes: with Y frozen, an origin y of 2.01 returns to
            // the pre-step 2 and that velocity becomes 0. The shift relies on the X, Y and Z flags
            // being neighbouring bits.
            for (int axis = 0; axis < 3; ++axis)
                if (c & (kFreezePositionX << axis)) {
                    o[axis] = wk.preOrigin[axis];
                    v[axis] = 0;
                }
            w.setOrigin(o);
            body.setWorldTransform(w);
            body.setLinearVelocity(v);
        }
        const float maxAng = b.maxAngular;
        const btVector3 ang = body.getAngularVelocity();
        // Scales the spin down to the limit without changing its axis: a speed of 14 with a limit
        // of 7 is multiplied by 0.5.
        if (ang.length2() > maxAng * maxAng) body.setAngularVelocity(ang * (maxAng / ang.length()));
        // The reverse of obj * principal in BuildBody: from the centre of mass back to the
        // object's origin.
        const btTransform obj = b.centred ? w : w * b.principal.inverse();
        Transform& t = *b.transform;
        moved.SetQuietly(t, En(obj.getOrigin()), En(obj.getRotation()));
        // Read back from the transform, not copied from obj, because passing through parent
        // transforms can round the values and SyncBodyPose compares them exactly.
        b.pos = t.Position();
        b.rot = t.Rotation();
    }
    // Triggers riding on bodies follow them now, so queries and the next step see them in place.
    if (ridersDirty) {
        // The list of riding triggers is rebuilt only after a collider was built, detached or
        // removed.
        riders.clear();
        for (auto& cs : colliders)
            if (cs->object && cs->owner) riders.push_back(cs.get());
        ridersDirty = false;
    }
    for (ColliderState* cs : riders) SyncStandalonePose(*cs);
}

void Impl::CheckBrokenJoints() {
    for (auto& j : joints) {
        // Bullet disables a constraint whose breaking threshold was exceeded, so a constraint that
        // exists but is disabled has broken.
        if (!j->constraint || j->constraint->isEnabled()) continue;
        RemoveConstraint(*j);
        j->joint->MarkBroken();
        Destroy(j->joint);
    }
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::Impl>()) {}
// Defaulted here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() { return World::Current().Module<PhysicsWorld>(); }

// Null when there is no World or it has no physics, for callers that must not assume either.
PhysicsWorld* PhysicsWorld::Find() { return World::Exists() ? World::Current().FindModule<PhysicsWorld>() : nullptr; }

void PhysicsWorld::OnPhase(FramePhase phase) {
    // Physics runs in the fixed phase alone, with the fixed step length; other phases pass
    // through.
    if (phase == FramePhase::FixedSimulate) Step(Time::FixedDeltaTime());
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    // Normally the components' disable hooks have already taken everything out; this is the net.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        // The joint, collider and body removals return at once when the State is already gone, so
        // running after the disable hooks does no harm.
        if (auto* j = dynamic_cast<Joint*>(c)) impl_->RemoveJoint(*j);
        else if (auto* col = dynamic_cast<Collider*>(c)) impl_->RemoveCollider(*col);
        else if (auto* rb = dynamic_cast<Rigidbody*>(c)) impl_->RemoveBody(*rb);
        else if (auto* w = dynamic_cast<WheelCollider*>(c)) impl_->RemoveWheel(*w);
    }
}

// Counts what is registered, including entries whose Bullet objects have not been built yet.
PhysicsWorld::Counts PhysicsWorld::GetCounts() const {
    Counts c;
    c.bodies = static_cast<int>(impl_->bodies.size());
    c.colliders = static_cast<int>(impl_->colliders.size());
    c.joints = static_cast<int>(impl_->joints.size());
    c.trackedPairs = static_cast<int>(impl_->pairCount);
    return c;
}

}  // namespace engine
