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

enum class Phase : uint8_t { Enter, Stay, Exit };

struct Event {
    uint64_t key;
    Phase phase;
    bool trigger;
    Ref<Collider> a, b;
    std::vector<ContactData> contacts;
    btVector3 impulse{0, 0, 0};
    Vector3 relativeVelocity;
};

btVector3 PointVelocity(const BodyState* b, bool pre, const btVector3& point) {
    if (!b || !b->body || (pre && b->preAsleep)) return btVector3(0, 0, 0);
    const btVector3 v = pre ? b->preVelocity : b->body->getLinearVelocity();
    const btVector3 w = pre ? b->preAngular : b->body->getAngularVelocity();
    return v + w.cross(point - b->body->getCenterOfMassPosition());
}

// The objects that hear about a collider's pairs: its own and its body's (when that is another).
// Any callback may switch colliders off or destroy objects at once: everything is checked again
// through weak references before each call.
template <class F>
void ForEachReceiver(Impl& impl, const Ref<Collider>& ref, F&& call) {
    auto deliver = [&](GameObject& go, ReceiverCache& cache) {
        if (!impl.HasReceivers(go, cache)) return;
        Ref<GameObject> keep(&go);
        for (size_t i = 0; i < go.ComponentCount(); ++i) {
            if (!keep || !ref || !ref->State()) return;
            Component* comp = go.ComponentAt(i);
            if (comp->IsDestroying() || !comp->IsActiveAndEnabled()) continue;
            try {
                call(*comp);
            } catch (const std::exception& e) {
                Log::Exception(e.what());
            }
        }
    };
    Collider* c = ref.Get();
    if (!c || !c->State()) return;
    Ref<GameObject> own(&c->gameObject());
    Ref<GameObject> bodyObject(c->State()->owner ? &c->State()->owner->rb->gameObject() : nullptr);
    deliver(*own, c->State()->receivers);
    c = ref.Get();
    if (!c || !c->State() || !bodyObject || bodyObject.Get() == own.Get()) return;
    BodyState* owner = c->State()->owner;
    if (owner && &owner->rb->gameObject() == bodyObject.Get()) deliver(*bodyObject, owner->receivers);
}

bool AnyReceiver(Impl& impl, ColliderState& cs) {
    if (impl.HasReceivers(cs.collider->gameObject(), cs.receivers)) return true;
    if (cs.owner && &cs.owner->rb->gameObject() != &cs.collider->gameObject())
        return impl.HasReceivers(cs.owner->rb->gameObject(), cs.owner->receivers);
    return false;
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

// A manifold of two sleeping single-collider objects that nobody listens to: nothing about it can
// change this step, so its record is left as it stands (DispatchEvents keeps it, see Asleep).
bool SkipAsleep(Impl& impl, const btPersistentManifold& m, const ObjInfo* ia, const ObjInfo* ib) {
    if (m.getBody0()->isActive() || m.getBody1()->isActive()) return false;
    ColliderState* a = ColliderOf(ia, -1);
    ColliderState* b = ColliderOf(ib, -1);
    return a && b && !AnyReceiver(impl, *a) && !AnyReceiver(impl, *b);
}

template <class T>
void Point(Ref<T>& ref, T* target) {
    if (ref.Get() != target) ref.Reset(target);
}

// Fills `c` (a reused buffer: its contact list keeps its capacity and the references are only
// re-pointed when they change) with what the receiving side sees.
void MakeCollision(Collision& c, const Event& e, bool forA) {
    Collider* self = forA ? e.a.Get() : e.b.Get();
    Collider* other = forA ? e.b.Get() : e.a.Get();
    Point(c.collider, other);
    Point(c.thisCollider, self);
    ColliderState* os = other->State();
    Point(c.rigidbody, os && os->owner ? os->owner->rb : static_cast<Rigidbody*>(nullptr));
    const float sign = forA ? 1.0f : -1.0f;
    c.relativeVelocity = e.relativeVelocity * sign;
    c.impulse = En(e.impulse) * sign;
    c.contacts.resize(e.contacts.size());
    for (size_t i = 0; i < e.contacts.size(); ++i) {
        const ContactData& d = e.contacts[i];
        ContactPoint& p = c.contacts[i];
        p.point = En(d.point);
        p.normal = En(d.normal) * sign;
        p.separation = d.separation;
        Point(p.thisCollider, self);
        Point(p.otherCollider, other);
    }
}

}  // namespace

void Impl::DropPairs(ColliderState& cs) {
    if (cs.pairCount == 0) return;
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairRecord& r = it->second;
        if (r.a == &cs || r.b == &cs) {
            --r.a->pairCount;
            --r.b->pairCount;
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void Impl::CollectPairs() {
    ++stepIndex;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const ObjInfo* ia = Info(m->getBody0());
        const ObjInfo* ib = Info(m->getBody1());
        if (!ia || !ib || !PairAllowed(ia, ib, ignore)) continue;
        if (SkipAsleep(*this, *m, ia, ib)) continue;
        const bool trigger = ia->kind == Kind::Trigger || ib->kind == Kind::Trigger;
        const float limit = trigger ? 0.0f : kContactOffset;
        ColliderState* lastA = nullptr;
        ColliderState* lastB = nullptr;
        PairRecord* r = nullptr;
        bool swapped = false;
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
                auto [it, inserted] = pairs.try_emplace(PairKey(*first, *second, trigger));
                r = &it->second;
                if (inserted) {
                    r->a = first;
                    r->b = second;
                    r->trigger = trigger;
                    ++first->pairCount;
                    ++second->pairCount;
                }
                if (r->seen != stepIndex) {
                    r->seen = stepIndex;
                    r->contacts.clear();
                    r->impulse.setValue(0, 0, 0);
                    r->heard = AnyReceiver(*this, *first) || AnyReceiver(*this, *second);
                    r->wanted = !trigger && r->heard;
                    if (r->wanted) {
                        // Velocities before the step, at the first contact: the closing speed.
                        const btVector3 at = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                        r->relativeVelocity = En(PointVelocity(second->owner, true, at) - PointVelocity(first->owner, true, at));
                    }
                }
            }
            if (!r->wanted) continue;
            // Bullet's normal points from body1 towards body0; store it towards the pair's first.
            const btVector3 normal = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            r->contacts.push_back({(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, normal, p.getDistance()});
            r->impulse += normal * p.getAppliedImpulse();
        }
    }
}

void Impl::DispatchEvents() {
    std::vector<Event> events;
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairRecord& r = it->second;
        // Seen this step: CollectPairs has just asked (no code ran since).
        const bool wanted = r.seen == stepIndex ? r.heard : AnyReceiver(*this, *r.a) || AnyReceiver(*this, *r.b);
        if (r.seen != stepIndex && !wanted && Asleep(*r.a, *r.b)) {
            // Skipped by CollectPairs: still touching, and nobody hears it.
            r.fresh = false;
            ++it;
            continue;
        }
        const bool current = r.seen == stepIndex;
        if (wanted) {
            Event e;
            e.key = it->first;
            e.phase = !current ? Phase::Exit : (r.fresh ? Phase::Enter : Phase::Stay);
            e.trigger = r.trigger;
            e.a = r.a->collider;
            e.b = r.b->collider;
            e.relativeVelocity = r.relativeVelocity;
            if (current) {
                // Taken, not copied: the record's list is refilled next time it is seen.
                e.contacts.swap(r.contacts);
                e.impulse = r.impulse;
            }
            events.push_back(std::move(e));
        }
        r.fresh = false;
        if (!current) {
            --r.a->pairCount;
            --r.b->pairCount;
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    if (events.empty()) return;
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
    ++dispatching;
    if (collisionScratch.size() < static_cast<size_t>(dispatching)) collisionScratch.push_back(std::make_unique<Collision>());
    Collision& scratch = *collisionScratch[static_cast<size_t>(dispatching) - 1];
    for (const Event& e : events) {
        // A collider switched off by an earlier callback hears nothing more.
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b || !a->State() || !b->State()) continue;
        if (e.trigger) {
            auto call = [&e](Component& c, Collider& other) {
                switch (e.phase) {
                    case Phase::Enter: c.OnTriggerEnter(other); break;
                    case Phase::Stay: c.OnTriggerStay(other); break;
                    case Phase::Exit: c.OnTriggerExit(other); break;
                }
            };
            ForEachReceiver(*this, e.a, [&](Component& c) {
                if (Collider* other = e.b.Get(); other && other->State()) call(c, *other);
            });
            ForEachReceiver(*this, e.b, [&](Component& c) {
                if (Collider* other = e.a.Get(); other && other->State()) call(c, *other);
            });
            continue;
        }
        auto call = [&e](Component& c, const Collision& col) {
            switch (e.phase) {
                case Phase::Enter: c.OnCollisionEnter(col); break;
                case Phase::Stay: c.OnCollisionStay(col); break;
                case Phase::Exit: c.OnCollisionExit(col); break;
            }
        };
        if (AnyReceiver(*this, *a->State())) {
            MakeCollision(scratch, e, true);
            ForEachReceiver(*this, e.a, [&](Component& c) { call(c, scratch); });
        }
        a = e.a.Get();
        b = e.b.Get();
        if (!a || !b || !a->State() || !b->State()) continue;
        if (AnyReceiver(*this, *b->State())) {
            MakeCollision(scratch, e, false);
            ForEachReceiver(*this, e.b, [&](Component& c) { call(c, scratch); });
        }
    }
    --dispatching;
}

}  // namespace engine::physics_detail
