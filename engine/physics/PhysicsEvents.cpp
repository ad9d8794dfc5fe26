// Trigger and collision pairs: found from Bullet's contact manifolds after each step, diffed
// against the previous step, and delivered to the components of both sides.
#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::physics_detail {
namespace {

uint64_t PairKey(const ColliderState& a, const ColliderState& b, bool trigger) {
    return (static_cast<uint64_t>(a.id) << 33) | (static_cast<uint64_t>(b.id) << 1) | (trigger ? 1u : 0u);
}

enum Phase : uint8_t { kEnter, kStay, kExit };

// A body's velocity at a point before this step (`preStep`: the step's pre-step walk): zero when
// it slept into the step, as its pre values were not taken then.
btVector3 PointVelocityBefore(const Impl& impl, const BodyState* b, uint32_t preStep, const btVector3& point) {
    if (!b || !b->body) return btVector3(0, 0, 0);
    const BodyWalk* w = impl.WalkOf(*b);
    if (!w || w->preStep != preStep) return btVector3(0, 0, 0);
    return w->preVelocity + w->preAngular.cross(point - b->body->getCenterOfMassPosition());
}

// The objects that hear about one side of a pair: the collider's own and its body's (when that is
// another). Any callback may switch colliders off or destroy objects at once; either drops the
// pair's record (marks it dead), and while it lives both colliders, their bodies and objects do.
template <class F>
void ForEachReceiver(Impl& impl, const PairRecord& r, ColliderState& cs, F&& call) {
    auto deliver = [&](GameObject& go, ReceiverCache& cache) {
        if (!impl.HasReceivers(go, cache)) return;
        for (size_t i = 0; !r.dead && i < go.ComponentCount(); ++i) {
            Component* comp = go.ComponentAt(i);
            if (comp->IsDestroying() || !comp->IsActiveAndEnabled()) continue;
            try {
                call(*comp);
            } catch (const std::exception& e) {
                Log::Exception(e.what());
            }
        }
    };
    if (r.dead) return;
    GameObject& own = cs.collider->gameObject();
    deliver(own, cs.receivers);
    if (r.dead || !cs.owner) return;
    GameObject& bodyObject = cs.owner->rb->gameObject();
    if (&bodyObject != &own) deliver(bodyObject, cs.owner->receivers);
}

const btCollisionObject* BulletObject(const ColliderState& cs) {
    if (cs.object) return cs.object.get();
    return cs.owner ? cs.owner->body.get() : nullptr;
}

// Both sides asleep (statics count as asleep): Bullet leaves such a manifold as it was.
bool Asleep(const ColliderState& a, const ColliderState& b) {
    const btCollisionObject* oa = BulletObject(a);
    const btCollisionObject* ob = BulletObject(b);
    return oa && ob && !oa->isActive() && !ob->isActive();
}

template <class T>
void Point(Ref<T>& ref, T* target) {
    if (ref.Get() != target) ref.Reset(target);
}

// Fills `c` (a reused buffer: its contact list keeps its capacity and the references are only
// re-pointed when they change) with what the receiving side sees. Exits carry no contacts.
void MakeCollision(Collision& c, const PairRecord& r, bool forA, bool exit) {
    Collider* self = forA ? r.a->collider : r.b->collider;
    Collider* other = forA ? r.b->collider : r.a->collider;
    Point(c.collider, other);
    Point(c.thisCollider, self);
    const ColliderState* os = forA ? r.b : r.a;
    Point(c.rigidbody, os->owner ? os->owner->rb : static_cast<Rigidbody*>(nullptr));
    const float sign = forA ? 1.0f : -1.0f;
    c.relativeVelocity = r.relativeVelocity * sign;
    c.impulse = exit ? Vector3() : En(r.impulse) * sign;
    const size_t n = exit ? 0 : r.contacts.size();
    c.contacts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const ContactData& d = r.contacts[i];
        ContactPoint& p = c.contacts[i];
        p.point = En(d.point);
        p.normal = En(d.normal) * sign;
        p.separation = d.separation;
        Point(p.thisCollider, self);
        Point(p.otherCollider, other);
    }
}

}  // namespace

bool Impl::AnyReceiver(ColliderState& cs) {
    const uint64_t stamp = GameObject::ComponentsStamp();
    if (cs.heardStamp == stamp) return cs.heard;
    cs.heardStamp = stamp;
    GameObject& own = cs.collider->gameObject();
    cs.heard = HasReceivers(own, cs.receivers) ||
               (cs.owner && &cs.owner->rb->gameObject() != &own && HasReceivers(cs.owner->rb->gameObject(), cs.owner->receivers));
    return cs.heard;
}

bool Impl::ObjectHeard(ObjInfo& info) {
    const uint64_t stamp = GameObject::ComponentsStamp();
    if (info.heardStamp == stamp) return info.heard;
    info.heardStamp = stamp;
    info.heard = false;
    if (info.kind != Kind::Body) {
        info.heard = info.collider && AnyReceiver(*info.collider);
    } else {
        for (ColliderState* cs : info.body->solids)
            if (AnyReceiver(*cs)) {
                info.heard = true;
                break;
            }
    }
    return info.heard;
}

namespace {

void RemoveLink(ColliderState& cs, const PairRecord& r) {
    auto& list = cs.pairList;
    const uint32_t index = r.a == &cs ? r.linkA : r.linkB;
    if (index + 1 != list.size()) {
        list[index] = list.back();
        PairRecord& moved = *list[index].record;
        (moved.a == &cs ? moved.linkA : moved.linkB) = index;
    }
    list.pop_back();
}

}  // namespace

// ObjectHeard's answer mirrored on the Bullet object itself (its spare user indices: the stamp
// and the answer), so a sleeping manifold is passed by reading only what Bullet reads anyway.
bool Impl::ObjectHeard(const btCollisionObject& o) {
    const uint64_t stamp = GameObject::ComponentsStamp();
    const int low = static_cast<int>(static_cast<uint32_t>(stamp));
    const uint32_t high = static_cast<uint32_t>(stamp >> 32) & 0x7fffffffu;
    const auto mark = static_cast<uint32_t>(o.getUserIndex3());
    if (o.getUserIndex2() == low && (mark & 0x7fffffffu) == high) return (mark >> 31) != 0;
    ObjInfo* info = Info(&o);
    const bool heard = info && ObjectHeard(*info);
    auto& object = const_cast<btCollisionObject&>(o);
    object.setUserIndex2(low);
    object.setUserIndex3(static_cast<int>(high | (heard ? 0x80000000u : 0u)));
    return heard;
}

PairRecord* Impl::FindPair(ColliderState& first, ColliderState& second, bool trigger) {
    const bool fromFirst = first.pairList.size() <= second.pairList.size();
    const ColliderState* other = fromFirst ? &second : &first;
    for (const PairLink& l : (fromFirst ? first : second).pairList)
        if (l.other == other && l.record->trigger == trigger) return l.record;
    return nullptr;
}

PairRecord* Impl::NewPair(uint64_t key, ColliderState* a, ColliderState* b, bool trigger) {
    PairRecord* r;
    if (freePairs.empty()) {
        pairStore.push_back(std::make_unique<PairRecord>());
        r = pairStore.back().get();
        r->storeIndex = static_cast<uint32_t>(pairStore.size() - 1);
    } else {
        r = freePairs.back();
        freePairs.pop_back();
    }
    r->key = key;
    r->a = a;
    r->b = b;
    r->visitIndex = -1;
    r->trigger = trigger;
    r->fresh = true;
    r->exiting = false;
    r->dead = false;
    r->wanted = false;
    r->heard = false;
    r->seen = 0;
    r->contacts.clear();  // keeps its capacity
    r->impulse.setValue(0, 0, 0);
    r->relativeVelocity = Vector3();
    ++pairCount;
    r->linkA = static_cast<uint32_t>(a->pairList.size());
    a->pairList.push_back({b, r});
    r->linkB = static_cast<uint32_t>(b->pairList.size());
    b->pairList.push_back({a, r});
    return r;
}

void Impl::Visit(PairRecord& r) {
    if (r.visitIndex >= 0) return;
    r.visitIndex = static_cast<int32_t>(visit.size());
    visit.push_back(&r);
}

void Impl::Unvisit(PairRecord& r) {
    if (r.visitIndex < 0) return;
    const auto i = static_cast<size_t>(r.visitIndex);
    if (i + 1 != visit.size()) {
        visit[i] = visit.back();
        visit[i]->visitIndex = r.visitIndex;
    }
    visit.pop_back();
    r.visitIndex = -1;
}

void Impl::ErasePair(PairRecord& r) {
    if (r.dead) return;
    --pairCount;
    RemoveLink(*r.a, r);
    RemoveLink(*r.b, r);
    Unvisit(r);
    r.dead = true;
    ++r.generation;
    // Events of a dispatch in progress may still point at it.
    (dispatching ? retiredPairs : freePairs).push_back(&r);
}

void Impl::DropPairs(ColliderState& cs) {
    while (!cs.pairList.empty()) ErasePair(*cs.pairList.back().record);
}

void Impl::WakePairs(BodyState& b) {
    for (ColliderState* cs : b.solids)
        for (const PairLink& l : cs->pairList)
            if (!l.record->exiting) Visit(*l.record);
}

void Impl::NoteOnPoint(btManifoldPoint& p, const PairRecord& r) {
    // Never zero: Bullet's value for a point nobody noted.
    const uint64_t note = (static_cast<uint64_t>(r.generation) << 32) | (static_cast<uint64_t>(r.storeIndex) + 1);
    p.m_userPersistentData = reinterpret_cast<void*>(static_cast<uintptr_t>(note));
}

PairRecord* Impl::NotedRecord(const btManifoldPoint& p) const {
    const auto note = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p.m_userPersistentData));
    const uint64_t slot = note & 0xffffffffu;
    return slot == 0 || slot > pairStore.size() ? nullptr : pairStore[slot - 1].get();
}

PairRecord* Impl::NotedOnPoint(const btManifoldPoint& p) const {
    PairRecord* r = NotedRecord(p);
    // A record erased since (and perhaps reused for another pair) has moved on a generation.
    const auto generation = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p.m_userPersistentData) >> 32);
    return r && r->generation == generation && !r->dead ? r : nullptr;
}

// A manifold of two one-collider objects nobody hears, whose touching point names its record:
// marked seen without reading the colliders. False leaves the manifold to the full path.
bool Impl::CollectNoted(btPersistentManifold& m, int count, bool trigger) {
    const float limit = trigger ? 0.0f : kContactOffset;
    for (int k = 0; k < count; ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        if (p.getDistance() > limit) continue;
        PairRecord* r = NotedOnPoint(p);
        if (!r || r->seen == stepIndex) return false;
        if (ObjectHeard(*m.getBody0()) || ObjectHeard(*m.getBody1())) return false;
        r->seen = stepIndex;
        r->exiting = false;
        Visit(*r);
        r->heard = false;
        r->wanted = false;
        return true;
    }
    return true;  // nothing touching
}

void Impl::CollectPairs() {
    ++stepIndex;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        // The records lie apart in memory: start loading the one a manifold a few ahead names.
        if (i + static_cast<int>(kFetchAhead) < count) {
            const btPersistentManifold* ahead = dispatcher.getManifoldByIndexInternal(i + static_cast<int>(kFetchAhead));
            if (ahead->getNumContacts() > 0)
                if (const PairRecord* r = NotedRecord(ahead->getContactPoint(0))) __builtin_prefetch(r);
        }
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        ObjInfo* ia = Info(o0);
        ObjInfo* ib = Info(o1);
        // Two sleeping objects nobody hears: nothing about the manifold can change this step,
        // and the pair's record stays parked as it stands.
        if (!o0->isActive() && !o1->isActive() && !ObjectHeard(*o0) && !ObjectHeard(*o1)) continue;
        if (!ia || !ib) continue;
        const int ua = o0->getUserIndex(), ub = o1->getUserIndex();
        const bool mirrored = ua >= 0 && ub >= 0 && !((ua | ub) & mirror::kRider);
        if (mirrored ? !MirroredPairAllowed(ua, ub, ignore) : !PairAllowed(ia, ib, ignore)) continue;
        const bool notable = mirrored && (ua & ub & mirror::kOneCollider);
        if (notable && CollectNoted(*m, n, (ua | ub) & mirror::kTrigger)) continue;
        const bool trigger = ia->kind == Kind::Trigger || ib->kind == Kind::Trigger;
        const float limit = trigger ? 0.0f : kContactOffset;
        ColliderState* lastA = nullptr;
        ColliderState* lastB = nullptr;
        PairRecord* r = nullptr;
        bool swapped = false;
        // With one collider on each side every point names the same pair: once it is marked
        // seen and nobody wants its points, the rest of the manifold need not be read.
        const bool onePair = OneCollider(ia) && OneCollider(ib);
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > limit) continue;
            ColliderState* ca = ColliderOf(ia, p.m_index0);
            ColliderState* cb = ColliderOf(ib, p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            if (ca != lastA || cb != lastB) {
                // Most manifolds are one collider pair: look the record up once for them.
                lastA = ca;
                lastB = cb;
                swapped = ca->id > cb->id;
                ColliderState* first = swapped ? cb : ca;
                ColliderState* second = swapped ? ca : cb;
                r = FindPair(*first, *second, trigger);
                if (!r) r = NewPair(PairKey(*first, *second, trigger), first, second, trigger);
                if (notable) NoteOnPoint(m->getContactPoint(k), *r);
                if (r->seen != stepIndex) {
                    r->seen = stepIndex;
                    r->exiting = false;
                    Visit(*r);
                    r->heard = AnyReceiver(*first) || AnyReceiver(*second);
                    r->wanted = !trigger && r->heard;
                    // Contacts and impulse are read only for a pair someone hears.
                    if (r->wanted) {
                        r->contacts.clear();
                        r->impulse.setValue(0, 0, 0);
                        // Velocities before the step, at the first contact: the closing speed.
                        const btVector3 at = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                        r->relativeVelocity = En(PointVelocityBefore(*this, second->owner, preStepIndex, at) - PointVelocityBefore(*this, first->owner, preStepIndex, at));
                    }
                }
            }
            if (!r->wanted) {
                if (onePair) break;
                continue;
            }
            // Bullet's normal points from body1 towards body0; store it towards the pair's first.
            const btVector3 normal = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            r->contacts.push_back({(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, normal, p.getDistance()});
            r->impulse += normal * p.getAppliedImpulse();
        }
    }
}

void Impl::DispatchEvents() {
    // Only the records seen last step or this one are visited: the rest are parked sleeping pairs.
    if (eventScratch.size() <= static_cast<size_t>(dispatching)) eventScratch.emplace_back();
    std::vector<PairEvent>& events = eventScratch[static_cast<size_t>(dispatching)];
    events.clear();
    for (size_t i = 0; i < visit.size();) {
        PairRecord& r = *visit[i];
        const bool current = r.seen == stepIndex;
        // Seen this step: CollectPairs has just asked (no code ran since).
        const bool wanted = current ? r.heard : AnyReceiver(*r.a) || AnyReceiver(*r.b);
        const bool wasFresh = r.fresh;
        r.fresh = false;
        if (current) {
            if (wanted) events.push_back({r.key, &r, wasFresh ? kEnter : kStay});
            ++i;
            continue;
        }
        if (!wanted && Asleep(*r.a, *r.b)) {
            // Passed over by CollectPairs: still touching, and nobody hears it. Parked until a
            // body of it wakes or it is heard.
            Unvisit(r);
            continue;
        }
        if (!wanted) {
            ErasePair(r);
            continue;
        }
        // Ended: kept (out of the visit list) until its exit has been delivered.
        r.exiting = true;
        Unvisit(r);
        events.push_back({r.key, &r, kExit});
    }
    if (events.empty()) return;
    std::sort(events.begin(), events.end(), [](const PairEvent& x, const PairEvent& y) { return x.key < y.key; });
    ++dispatching;
    if (collisionScratch.size() < static_cast<size_t>(dispatching)) collisionScratch.push_back(std::make_unique<Collision>());
    Collision& scratch = *collisionScratch[static_cast<size_t>(dispatching) - 1];
    for (const PairEvent& e : events) {
        PairRecord& r = *e.record;
        // A collider switched off by an earlier callback hears nothing more.
        if (r.dead) continue;
        if (r.trigger) {
            auto call = [&e](Component& c, Collider& other) {
                switch (e.phase) {
                    case kEnter: c.OnTriggerEnter(other); break;
                    case kStay: c.OnTriggerStay(other); break;
                    default: c.OnTriggerExit(other); break;
                }
            };
            ForEachReceiver(*this, r, *r.a, [&](Component& c) { call(c, *r.b->collider); });
            ForEachReceiver(*this, r, *r.b, [&](Component& c) { call(c, *r.a->collider); });
            continue;
        }
        auto call = [&e](Component& c, const Collision& col) {
            switch (e.phase) {
                case kEnter: c.OnCollisionEnter(col); break;
                case kStay: c.OnCollisionStay(col); break;
                default: c.OnCollisionExit(col); break;
            }
        };
        const bool exit = e.phase == kExit;
        if (AnyReceiver(*r.a)) {
            MakeCollision(scratch, r, true, exit);
            ForEachReceiver(*this, r, *r.a, [&](Component& c) { call(c, scratch); });
        }
        if (!r.dead && AnyReceiver(*r.b)) {
            MakeCollision(scratch, r, false, exit);
            ForEachReceiver(*this, r, *r.b, [&](Component& c) { call(c, scratch); });
        }
    }
    for (const PairEvent& e : events)
        if (e.phase == kExit && e.record->exiting) ErasePair(*e.record);
    if (--dispatching == 0) {
        freePairs.insert(freePairs.end(), retiredPairs.begin(), retiredPairs.end());
        retiredPairs.clear();
    }
}

}  // namespace engine::physics_detail
