/*
 * Runs a knocked-down character's ragdoll from the fall until it gets up or dies.
 * RagdollWakeUper::Init hands the skeleton to RagdollStatus, which lets physics move it and puts
 * damage receivers on the listed bones. Hits and collisions on those bones travel from receiver to
 * status, and from there to the wake-uper and the owner. A routine polls bone speeds and, once
 * they are calm, starts a blend to the standing pose that LateUpdate carries out. Getting up and
 * dying both finish in DeInitRagdoll, which gives the position, and for a survivor the health,
 * back to the owner.
 */
#include "character/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "character/Human.h"
#include "character/WaterSensor.h"
#include "common/Services.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "framework/PoolManager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {
// Null until the pool exists, so callers test the result and skip the pooling step.
PoolManager* Pool() { return PoolManager::IsInitialized() ? &PoolManager::Instance() : nullptr; }
double Now() { return engine::Time::GameTimeDouble(); }

// The path of `t` below `root` ("metarig/hips/spine"); empty for the root itself.
std::string PathBelow(const Transform& root, const Transform& t) {
    std::string path;
    // Names are put in front while climbing, so the topmost ends up first: "spine", then
    // "hips/spine", then "metarig/hips/spine". If root is not an ancestor, the climb goes on to
    // the top of the hierarchy.
    for (const Transform* p = &t; p && p != &root; p = p->Parent())
        path = path.empty() ? p->gameObject().Name() : p->gameObject().Name() + "/" + path;
    return path;
}

// The root is compared first, so it wins over a descendant of the same name.
Transform* FindBone(Transform& root, const char* name) {
    if (root.gameObject().Name() == name) return &root;
    return root.FindDeep(name);
}

// The ragdoll's root: the parent of its "metarig" (the object itself when it has none above).
Transform* RagdollRootOf(Transform& t) {
    for (Transform* p = &t; p; p = p->Parent())
        if (p->gameObject().Name() == "metarig") return p->Parent() ? p->Parent() : p;
    return &t;
}

// A cache of -1 means the name has not been resolved; a lookup that itself gives -1 is repeated on
// the next call.
int LayerOnce(int& cache, const char* name) {
    if (cache == -1) cache = engine::LayerMask::NameToLayer(name);
    return cache;
}
}  // namespace

// ---------------------------------------------------------------- RagdollStatus

const std::array<const char*, 7> RagdollStatus::SourcedBonesNames = {"hips",    "head",    "chest", "upper_arm.L",
                                                                      "upper_arm.R", "shin.L", "shin.R"};

void RagdollStatus::Awake() {
    HitEntity::Awake();
    wakeUper = GetComponent<RagdollWakeUper>();
}

// Resets health, death flag and lists, so it can run again on a reused ragdoll. With a null
// rootObject it still registers and sets health, but the ragdoll has no bodies and no receivers.
void RagdollStatus::Init(float maxHp, float currentHp, HitEntity* owner, GameObject* rootObject, ::Faction newFaction) {
    mainRootObject = rootObject;
    EntityManager::Instance().RegisterLivingRagdoll(this);
    Health.Max = maxHp;
    Health.Current = currentHp;
    defenceOwner = owner;
    if (owner) Defence = owner->Defence;
    Dead = false;
    Faction = newFaction;
    // IsPlayer depends on the wake-uper's mainHuman, so RagdollWakeUper::Init has to set that
    // before it calls this method.
    canNotWakeUpSpeed = wakeUper && wakeUper->IsPlayer() ? CanNotWakeUpSpeedPlayer : CanNotWakeUpSpeedNpc;
    rigidbodies.clear();
    damageRecievers.clear();
    if (!rootObject) return;
    for (engine::Rigidbody* body : rootObject->GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->SetIsKinematic(false);
        rigidbodies.emplace_back(body);
    }
    if (WaterSensor) WaterSensor->Init(this);
    for (const auto& bodyRef : rigidbodies) {
        engine::Rigidbody* body = bodyRef.Get();
        const std::string& name = body->gameObject().Name();
        // Bones outside the list still move and take forces, but they get no receiver and do not
        // count in the wake-up speed check.
        if (std::find(SourcedBonesNames.begin(), SourcedBonesNames.end(), name) == SourcedBonesNames.end()) continue;
        auto* reciever = body->GetComponent<RagdollDamageReciever>();
        // A receiver left from an earlier Init is reused, so a bone does not collect a second one
        // that would report the same hit again.
        if (!reciever) reciever = body->gameObject().AddComponent<RagdollDamageReciever>();
        damageRecievers.emplace_back(reciever);
        reciever->RdStatus = this;
        reciever->Faction = newFaction;
        reciever->SetNPCShootVectorOffset(Vector3::Zero());
        // Lets OnCollisionEnter recognise and ignore contacts between parts of this same ragdoll.
        reciever->rootParent = &rootObject->transform();
        reciever->rigidBody = body;
        reciever->DamageMultiplier = name == HeadName ? HeadDamageMultiplier : DefaultDamageMultiplier;
        if (name == ChestName && BoneSource) {
            PoolManager* pool = Pool();
            GameObject* sensor = pool ? pool->GetFromPool(BoneSource.Get()) : nullptr;
            if (!sensor) break;
            sensor->transform().SetParent(&body->transform(), false);
            sensor->transform().SetLocalPosition(Vector3::Zero());
            sensor->transform().SetLocalRotation(Quaternion::Identity());
            // Remembered so that the receiver's DeInit can give the sensor back to the pool.
            reciever->RecieverSensor = sensor;
        }
    }
}

// Health is left untouched on purpose of order: DeInitRagdoll calls this first and reads
// Health.Current afterwards to restore the owner.
void RagdollStatus::DeInit() {
    StopAllCoroutines();
    EntityManager::Instance().UnregisterRagdoll(this);
    for (const auto& r : damageRecievers)
        if (RagdollDamageReciever* reciever = r.Get()) reciever->DeInit();
    damageRecievers.clear();
    defenceOwner = nullptr;
}

void RagdollStatus::ApplyForce(engine::Rigidbody* appliedBodyPart, const Vector3& force) {
    for (const auto& bodyRef : rigidbodies) {
        engine::Rigidbody* body = bodyRef.Get();
        // During the get-up the bodies are kinematic, so pushes have no effect until the ragdoll
        // falls again.
        if (!body || body->IsKinematic()) continue;
        // VelocityChange ignores mass, so light and heavy bones gain the same speed; the part that
        // was hit gets its share multiplied.
        body->AddForce(body == appliedBodyPart ? force * ToSpecificBodyForceCounter : force,
                       engine::ForceMode::VelocityChange);
    }
}

void RagdollStatus::CheckWakeUpAbility() {
    if (!gameObject().ActiveInHierarchy()) return;
    // Stopping the old routine first keeps a single check running, with its initial delay counted
    // from the latest call.
    StopAllCoroutines();
    StartCoroutine(WakeUpCheck());
}

// Waits once, then polls until no receiver is faster than canNotWakeUpSpeed. One fast limb is
// enough to postpone getting up, while an empty receiver list counts as calm.
engine::Routine RagdollStatus::WakeUpCheck() {
    co_await engine::WaitForSeconds{BeginCheckWakeUpAbilityTime};
    while (true) {
        bool moving = false;
        for (const auto& r : damageRecievers)
            if (RagdollDamageReciever* reciever = r.Get(); reciever && reciever->Magnitude() > canNotWakeUpSpeed)
                moving = true;
        if (!moving) break;
        if (RagdollWakeUper* w = wakeUper.Get()) w->TryWakeup();
        // TryWakeup deals damage through OnHit, which can end in OnDie, so death is tested again
        // before waiting for another round.
        if (Dead) co_return;
        co_await engine::WaitForSeconds{CheckWakeUpAbilityPeriod};
    }
    if (RagdollWakeUper* w = wakeUper.Get(); w && !Dead) w->SetRagdollWakeUpStatus(true);
}

void RagdollStatus::OnHit(DamageType damageType, HitEntity* owner, float damage, const Vector3& hitPos,
                          const Vector3& hitVector, float defenceReduction) {
    // Handling the hit can destroy this component, so the weak reference is checked before members
    // are used again.
    engine::Ref<RagdollStatus> self(this);
    RagdollWakeUper* w = wakeUper.Get();
    HitEntity* origin = w ? w->OriginHitEntity() : nullptr;
    // Copied before the damage is applied, so the owner already has the value if this hit kills
    // it.
    if (origin) origin->KilledByAbillity = KilledByAbillity;
    if (HitEntity* lender = defenceOwner.Get()) Defence = lender->Defence;  // the owner's table, live
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (self && wakeUper) wakeUper->OnHealthChange(damage);
}

void RagdollStatus::Drowning(float waterDepth, float /*counter*/) {
    engine::Ref<RagdollStatus> self(this);
    // The wake-uper goes first: it drops a non-player that is getting up back to physics and sets
    // up floating, while its owner and bones are still assigned.
    if (RagdollWakeUper* w = wakeUper.Get()) w->Drowning(waterDepth);
    // A ragdoll that is already dead stops here, so the death handling below does not run twice.
    if (!self || Dead) return;
    OnDie();
    if (!self) return;
    // Movement left over from the fall is removed; kinematic bodies are skipped because physics
    // does not drive them.
    for (const auto& bodyRef : rigidbodies)
        if (engine::Rigidbody* body = bodyRef.Get(); body && !body->IsKinematic()) {
            body->SetVelocity(Vector3::Zero());
            body->SetAngularVelocity(Vector3::Zero());
        }
}

void RagdollStatus::OnDie() {
    if (Dead) return;
    // Set before origin->Die, so that a nested call to OnDie returns at the guard above.
    Dead = true;
    StopAllCoroutines();
    engine::Ref<RagdollStatus> self(this);
    RagdollWakeUper* w = wakeUper.Get();
    engine::Ref<HitEntity> origin(w ? w->OriginHitEntity() : nullptr);
    const bool player = w && w->IsPlayer();
    if (origin) {
        origin->KilledByAbillity = KilledByAbillity;
        origin->Die(LastHitOwner.Get());
    }
    // A player's ragdoll is not ended here; EndRagdollAsDead does the same teardown when it is
    // called.
    if (self && !player && wakeUper) wakeUper->DeInitRagdoll(true, true, false);
}

void RagdollStatus::EndRagdollAsDead() {
    if (RagdollWakeUper* w = wakeUper.Get()) w->DeInitRagdoll(true, true, false);
}

// ---------------------------------------------------------------- RagdollDamageReciever

int RagdollDamageReciever::terrainLayer = -1;
// The layer numbers are shared by all receivers and resolved by the first Awake.
int RagdollDamageReciever::simpleStaticLayer = -1;
int RagdollDamageReciever::complexStaticLayer = -1;

void RagdollDamageReciever::Awake() {
    HitEntity::Awake();
    LayerOnce(terrainLayer, "Terrain");
    LayerOnce(simpleStaticLayer, "SimpleStaticObject");
    LayerOnce(complexStaticLayer, "ComplexStaticObject");
}

// The bone's multiplier scales the damage passed to the status, but the push below is computed
// from the unscaled damage, capped at MaxVelocityCounter.
void RagdollDamageReciever::OnHit(DamageType damageType, HitEntity* owner, float damage, const Vector3& hitPos,
                                  const Vector3& hitVector, float defenceReduction) {
    engine::Ref<RagdollDamageReciever> self(this);
    if (RagdollStatus* status = RdStatus.Get())
        status->OnHit(damageType, owner, DamageMultiplier * damage, hitPos, hitVector, defenceReduction);
    // The hit may have killed the ragdoll and removed this receiver; for the same reason RdStatus
    // is fetched anew below.
    if (!self) return;
    if (engine::Rigidbody* body = rigidBody.Get())
        if (RagdollStatus* status = RdStatus.Get())
            status->ApplyForce(body, hitVector.Normalized() * (std::min(damage, MaxVelocityCounter) / AppliedForceReducer));
    if (self) SpecifficEffect(hitPos);
}

void RagdollDamageReciever::OnCollisionEnter(const engine::Collision& collision) {
    RagdollStatus* status = RdStatus.Get();
    engine::Collider* other = collision.collider.Get();
    if (!status || !other || collision.contacts.empty()) return;
    // Limbs knocking against each other must not hurt the character.
    if (Transform* root = rootParent.Get(); root && other->transform().IsChildOf(*root)) return;
    const int layer = collision.Layer();
    RagdollWakeUper* w = status->WakeUper();
    const bool ragdolled = w && w->CurrentState == RagdollState::Ragdolled;
    // Terrain and static objects hurt only while the ragdoll is falling freely; during the get-up,
    // touching the ground is expected and ignored.
    if ((layer == terrainLayer || layer == simpleStaticLayer || layer == complexStaticLayer) && !ragdolled) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    // Only the speed along the contact normal counts. With relative velocity (3, -4, 0) on flat
    // ground with normal (0, 1, 0) the impact is 4, so sliding along a surface adds nothing.
    const float impact = std::fabs(Vector3::Dot(collision.relativeVelocity, contact.normal));
    if (impact < OnCollisionKnockingTreshold) return;
    if (status->Faction == ::Faction::Player && layer == 13) return;
    // Goes straight to the status, so neither the bone's damage multiplier nor the extra push
    // applies to collisions.
    status->OnHit(DamageType::Collision, nullptr, impact, contact.point, contact.normal.Normalized(), 0);
}

// A missing body reports zero speed, so it cannot hold up the wake-up check.
float RagdollDamageReciever::Magnitude() const { return rigidBody ? rigidBody->Velocity().Magnitude() : 0.0f; }

void RagdollDamageReciever::DeInit() {
    if (GameObject* sensor = RecieverSensor.Get())
        if (PoolManager* pool = Pool()) (void)pool->ReturnToPool(sensor);  // not pooled: it stays
    // Cleared in either case, so a second DeInit does not hand the same sensor back again.
    RecieverSensor = nullptr;
}

// ---------------------------------------------------------------- RagdollWakeUper

int RagdollWakeUper::BigDynamicLayer = -1;

void RagdollWakeUper::Awake() { LayerOnce(BigDynamicLayer, "BigDynamic"); }

// An owner with a Human component counts as the player. This turns false once DeInitRagdoll or
// DeInit clears the reference.
bool RagdollWakeUper::IsPlayer() const { return mainHuman.Get() != nullptr; }

Transform* RagdollWakeUper::Bone(const char* name) const {
    Transform* root = rootTransform.Get();
    return root ? FindBone(*root, name) : nullptr;
}

// The owner references and the state must be set before RagdollStatus starts: its Init asks
// IsPlayer, and its wake-up check is accepted only in the Ragdolled state.
void RagdollWakeUper::Init(GameObject* rootObject, float maxHp, float currentHp, HitEntity* owner, ::Faction newFaction) {
    anim = GetComponentInParent<engine::Animator>(true);
    Transform* root = anim ? &anim->transform() : RagdollRootOf(transform());
    if (anim) {
        if (WakeUpAnimController) anim->SetController(WakeUpAnimController);
        anim->Rebind();
        // The animator stays off while physics moves the bones; SetRagdollWakeUpStatus turns it on
        // for the get-up.
        anim->SetEnabled(false);
    }
    rootTransform = root;
    mainObject = rootObject;
    mainHitEntity = rootObject ? rootObject->GetComponent<HitEntity>() : nullptr;
    mainHuman = rootObject ? rootObject->GetComponent<Human>() : nullptr;
    ragDollDestroyTime = mainHuman ? mainHuman->DestroyTime : 0;
    CurrentState = RagdollState::Ragdolled;
    ending = false;
    rdStatus = GetComponent<RagdollStatus>();
    if (rdStatus) {
        rdStatus->Init(maxHp, currentHp, owner, &root->gameObject(), newFaction);
        rdStatus->CheckWakeUpAbility();
    }
    knockdownTime = Now();

    bodyParts.clear();
    Transform* model = nullptr;
    if (mainHuman && mainHuman->rootModel) model = &mainHuman->rootModel->transform();
    else if (rootObject) model = &rootObject->transform();
    // Depth-first walk that stores parents before their children. LateUpdate relies on this order,
    // because turning a parent also moves the bones below it.
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // The children are skipped along with it, since they are pushed only further down.
        if (t == &transform()) continue;  // this component's own object is not a bone
        // An "Untweakable" object is left out of the list, but its children are still visited.
        if (t != root && !t->gameObject().CompareTag("Untweakable")) {
            BodyPart part;
            part.Transform = t;
            // Bones are matched to the owner's model by path. Where no match exists Source is
            // null, and LateUpdate copies no standing pose for that bone.
            if (model) part.Source = model->Find(PathBelow(*root, *t));
            bodyParts.push_back(part);
        }
        for (int i = t->ChildCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
}

// True moves Ragdolled to BlendToAnim, and false moves Animated back to Ragdolled. Other
// combinations are ignored, so a hit during the blend does not interrupt it.
void RagdollWakeUper::SetRagdollWakeUpStatus(bool wakeUp) {
    if (wakeUp) {
        if (CurrentState != RagdollState::Ragdolled) return;
        rdEndTime = Now();
        if (anim) anim->SetEnabled(true);
        CurrentState = RagdollState::BlendToAnim;
        // Physics must let go of the bones before LateUpdate starts to place them, or the two
        // would fight over the pose.
        if (rdStatus)
            for (const auto& b : rdStatus->Rigidbodies())
                if (b) b->SetIsKinematic(true);
        // The world pose at this moment is the starting point of the blend.
        for (BodyPart& part : bodyParts)
            if (Transform* t = part.Transform.Get()) {
                part.StoredPosition = t->Position();
                part.StoredRotation = t->Rotation();
            }
        Transform* toeL = Bone("toe.L");
        Transform* toeR = Bone("toe.R");
        // Feet, head and hips are recorded in world space so that Realign can put the standing
        // pose where the body lies and turn it the same way.
        if (toeL && toeR) rdFeetPosition = (toeL->Position() + toeR->Position()) * 0.5f;
        if (Transform* head = Bone("head")) rdHeadPosition = head->Position();
        Transform* hipsBone = Bone("hips");
        if (hipsBone) rdHipPosition = hipsBone->Position();
        // Lying on the back when the hips' forward axis points up.
        getUpFromBack = hipsBone && hipsBone->Forward().y > 0;
        // How long EndAfter waits, once the blend is over, before the owner takes over again.
        currentReplaceTime = getUpFromBack ? WakeUpFromBackAnimationLength : WakeUpFromChestAnimLength;
        if (anim && anim->HasController()) anim->SetBool(getUpFromBack ? "GetUpFromBack" : "GetUpFromChest", true);
        knockdownTime = Now();
        return;
    }
    if (CurrentState != RagdollState::Animated) return;
    // Cancels a pending EndAfter; otherwise the owner would be restored while the body is falling
    // again.
    StopAllCoroutines();
    if (rdStatus) {
        for (const auto& b : rdStatus->Rigidbodies())
            if (b) b->SetIsKinematic(false);
        rdStatus->CheckWakeUpAbility();
    }
    if (anim) anim->SetEnabled(false);
    CurrentState = RagdollState::Ragdolled;
}

// A player's damage is also taken from the owner's health. A non-player that is already in the
// Animated state is knocked down again.
void RagdollWakeUper::OnHealthChange(float amount) {
    if (IsPlayer()) {
        if (HitEntity* owner = mainHitEntity.Get()) owner->Health.Change(-amount);
    } else {
        SetRagdollWakeUpStatus(false);
    }
}

void RagdollWakeUper::Drowning(float waterDepth) {
    if (IsPlayer() || !rdStatus) return;
    SetRagdollWakeUpStatus(false);
    Transform* hipsBone = Bone("hips");
    if (!hipsBone) return;
    auto* drowning = hipsBone->gameObject().GetComponent<RagdollDrowning>();
    if (!drowning) drowning = hipsBone->gameObject().AddComponent<RagdollDrowning>();
    engine::Ref<RagdollDrowning> ref(drowning);
    if (PoolManager* pool = Pool())
        pool->AddBeforeReturnEvent(&gameObject(), [ref](engine::GameObject*) {
            if (RagdollDrowning* d = ref.Get()) engine::Destroy(d);
        });
    drowning->Init(hipsBone->gameObject().GetComponent<engine::Rigidbody>(), waterDepth);
}

// Called on each poll while the body is still moving, but acts only for a player who has been down
// longer than ForceWakeupTime. It pushes away large objects nearby, deals periodic damage and
// loosens the limbs.
void RagdollWakeUper::TryWakeup() {
    if (!IsPlayer() || Now() - knockdownTime <= ForceWakeupTime) return;
    const Vector3 position = transform().Position();
    for (engine::Collider* c : engine::Physics::OverlapSphere(position, PushRigidbodiesRadius)) {
        engine::Rigidbody* body = c->AttachedRigidbody();
        if (!body || body->gameObject().Layer() != BigDynamicLayer) continue;
        body->AddExplosionForce(PushForce, position, PushRigidbodiesRadius);
    }
    engine::Ref<RagdollWakeUper> self(this);
    if (rdStatus) rdStatus->OnHit(DamageType::Instant, nullptr, PeriodicDamage, position, Vector3::Zero(), 0);
    // The damage may have destroyed this component; the timeout spaces out the limb movement
    // below.
    if (!self || Now() - resistTime <= ResistTimeout) return;
    for (BodyPart& part : bodyParts) {
        Transform* t = part.Transform.Get();
        if (!t || !t->gameObject().GetComponent<engine::Rigidbody>()) continue;
        // Halves the bone's local rotation: a limb bent by 60 degrees ends at 30.
        t->SetLocalRotation(Quaternion::Slerp(t->LocalRotation(), Quaternion::Identity(), 0.5f));
    }
    resistTime = Now();
}

// Moves and turns the root so that the standing pose lines up with the fallen body. It needs the
// positions recorded by SetRagdollWakeUpStatus and a pose already written to the bones in this
// frame.
void RagdollWakeUper::Realign() {
    Transform* root = rootTransform.Get();
    Transform* hipsBone = Bone("hips");
    if (!root || !hipsBone) return;
    // Shifts the root by the gap between the recorded and current hips. If they fell at x = 5 and
    // the pose has them at x = 3, the root moves by 2.
    Vector3 p = root->Position() + (rdHipPosition - hipsBone->Position());
    float height = -1000.0f;
    bool found = false;
    // The ray starts one unit higher, so ground level with the root or slightly above it is still
    // hit.
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(engine::Ray(p + Vector3::Up(), Vector3::Down()), engine::Physics::kInfinity, RayLayerMask)) {
        Transform* t = hit.transform();
        if (!t || t->IsChildOf(*root) || hit.collider->IsTrigger()) continue;
        // The highest surface wins whatever order the hits come in: with hits at 0.2 and 1.1 the
        // root is put at 1.1.
        if (!found || hit.point.y > height) height = hit.point.y;
        found = true;
    }
    if (found) p.y = height;  // nothing below: the root keeps its height
    root->SetPosition(p);
    Transform* head = Bone("head");
    Transform* footL = Bone("foot.L");
    Transform* footR = Bone("foot.R");
    if (!head || !footL || !footR) return;
    Vector3 ragdollDir = rdHeadPosition - rdFeetPosition;
    Vector3 animDir = head->Position() - (footL->Position() + footR->Position()) * 0.5f;
    // Height is dropped so that only the heading is compared; otherwise the root would tilt to
    // match a lying body.
    ragdollDir.y = 0;
    animDir.y = 0;
    // A direction that is almost vertical leaves no usable heading, so the root keeps its
    // rotation.
    if (ragdollDir.SqrMagnitude() < 1e-8f || animDir.SqrMagnitude() < 1e-8f) return;
    root->SetRotation(root->Rotation() * Quaternion::FromToRotation(animDir.Normalized(), ragdollDir.Normalized()));
}

// Writes the standing pose first, then mixes the fallen pose back in with a weight that drops from
// 1 to 0. In the Animated state only the standing pose is written.
void RagdollWakeUper::LateUpdate() {
    if (CurrentState == RagdollState::Ragdolled) return;
    // The animator plays the get-up state (its timing, flags and events) but evaluates no pose:
    // the standing pose the bones blend into is the owner's own model.
    for (BodyPart& part : bodyParts)
            if (Transform* t = part.Transform.Get(); t && part.Source) {
                t->SetLocalPosition(part.Source->LocalPosition());
                t->SetLocalRotation(part.Source->LocalRotation());
            }
    if (CurrentState != RagdollState::BlendToAnim) return;
    if (Now() - rdEndTime < getUpTransTime) Realign();
    // Stays at 1 until getUpTransTime has passed, then falls to 0 over BlendTime. A quarter of
    // BlendTime later it is 0.75, so the fallen pose still dominates.
    const float blend = std::clamp(1.0f - static_cast<float>(Now() - rdEndTime - getUpTransTime) / BlendTime, 0.0f, 1.0f);
    Transform* hipsBone = Bone("hips");
    // All world poses are read before one is written, since moving a parent would alter what is
    // read from its children.
    std::vector<std::pair<Vector3, Quaternion>> animated;
    animated.reserve(bodyParts.size());
    for (BodyPart& part : bodyParts) {
        Transform* t = part.Transform.Get();
        animated.emplace_back(t ? t->Position() : Vector3::Zero(), t ? t->Rotation() : Quaternion::Identity());
    }
    for (size_t i = 0; i < bodyParts.size(); ++i) {
        Transform* t = bodyParts[i].Transform.Get();
        if (!t) continue;
        // Only the hips are moved; the other bones follow through their rotations, which keeps
        // limb lengths intact.
        if (t == hipsBone) t->SetPosition(Vector3::Lerp(animated[i].first, bodyParts[i].StoredPosition, blend));
        t->SetRotation(Quaternion::Slerp(animated[i].second, bodyParts[i].StoredRotation, blend));
    }
    if (blend > 0) return;
    // Keeps the heading but removes any tilt, because the owner takes over this rotation.
    if (Transform* root = rootTransform.Get()) root->SetRotation(Quaternion::Euler(0, root->EulerAngles().y, 0));
    if (anim && anim->HasController()) {
        // Cleared so that the next get-up does not start with an old flag still set.
        anim->SetBool("GetUpFromBack", false);
        anim->SetBool("GetUpFromChest", false);
    }
    CurrentState = RagdollState::Animated;
    endRoutine = StartCoroutine(EndAfter(currentReplaceTime));
}

engine::Routine RagdollWakeUper::EndAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // Ends as a survivor; the request for the death event matters only if the owner turns out to
    // be dead by then.
    DeInitRagdoll(false, true, false);
}

void RagdollWakeUper::PlaceEntityToRagdollPlace() {
    GameObject* owner = mainObject.Get();
    Transform* hipsBone = Bone("hips");
    if (owner && hipsBone) owner->transform().SetPosition(hipsBone->Position());
}

void RagdollWakeUper::SetupRagdollMark(GameObject* object) {
    if (object && !object->GetComponent<RagdollMark>()) object->AddComponent<RagdollMark>();
}

// Common end for getting up and dying. It places the owner, shuts down the status, then either
// raises the death event or restores health and control, and finally releases this object.
void RagdollWakeUper::DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly) {
    GameObject* owner = mainObject.Get();
    if (!owner || ending) return;
    // Set before other objects are called, so a call that comes back here during the teardown
    // returns at once.
    ending = true;
    engine::Ref<RagdollWakeUper> self(this);
    Transform* root = rootTransform.Get();
    Transform* hipsBone = Bone("hips");
    // Weak references, because the calls below can destroy the skeleton or this component.
    engine::Ref<GameObject> ragdollRoot(root ? &root->gameObject() : nullptr);
    engine::Ref<GameObject> hipsObject(hipsBone ? &hipsBone->gameObject() : nullptr);
    PoolManager* pool = Pool();
    if (root) {
        // A dead body is placed at the hips, where it actually lies. After a get-up the root is
        // used, as Realign has already put it on the ground.
        const Vector3 to = (mainObjectDead || instantly) && hipsBone ? hipsBone->Position() : root->Position();
        owner->transform().SetPositionAndRotation(to, root->Rotation());
    }
    if (engine::Animator* a = anim.Get()) {
        a->SetEnabled(false);
        // Capture-less, so a ragdoll kept in use across many falls registers it once.
        if (pool && ragdollRoot)
            (void)pool->AddBeforeReturnEvent(ragdollRoot.Get(), [](GameObject* o) {
                if (auto* x = o ? o->GetComponent<engine::Animator>() : nullptr) x->SetController(nullptr);
            });
    }
    if (rdStatus) rdStatus->DeInit();
    HitEntity* ownerEntity = mainHitEntity.Get();
    Human* human = mainHuman.Get();
    // The owner may have died by another route, so its own state overrides the caller's argument.
    if (ownerEntity && ownerEntity->IsDead()) mainObjectDead = true;
    if (mainObjectDead) {
        if (callOnDieEvent && ownerEntity) ownerEntity->OnDieEventCaller();
        if (self && ragDollDestroyTime > 0) {
            if (human) human->SetDestroyRagdollTime(Now() + ragDollDestroyTime);
            else if (pool && ragdollRoot && !pool->ReturnToPoolWithDelay(ragdollRoot.Get(), ragDollDestroyTime))
                engine::Destroy(ragdollRoot.Get(), ragDollDestroyTime);  // not pooled: it must still go
        }
    } else {
        if (ownerEntity && rdStatus) ownerEntity->Health.Current = rdStatus->Health.Current;
        if (human) {
            human->ClearCurrentRagdoll();
            human->WakeUpHandOff();
        } else if (pool && ragdollRoot) {
            (void)pool->ReturnToPool(ragdollRoot.Get());  // not pooled: it stays
        }
        // Read again because the hand-off may have removed the owner. It is activated after its
        // health and position are restored.
        if (GameObject* o = mainObject.Get()) o->SetActive(true);
        if (human) human->CheckReloadOnWakeUp();
    }
    if (!self) return;
    // With mainObject cleared, later calls to DeInitRagdoll return at the first check.
    mainObject = nullptr;
    mainHitEntity = nullptr;
    mainHuman = nullptr;
    SetupRagdollMark(hipsObject.Get());
    if (pool) (void)pool->ReturnToPool(&gameObject());  // not pooled: it stays
}

// Resets the component for reuse. Clearing ending matters most: if it stayed set, the next ragdoll
// could not be ended.
void RagdollWakeUper::DeInit() {
    StopAllCoroutines();
    CurrentState = RagdollState::Ragdolled;
    rdEndTime = -100;
    mainObject = nullptr;
    mainHitEntity = nullptr;
    mainHuman = nullptr;
    bodyParts.clear();
    ending = false;
}

// ---------------------------------------------------------------- RagdollDrowning

void RagdollDrowning::Init(engine::Rigidbody* hipsBody, float hight) {
    // A world height, compared directly with the y of the hips.
    waterHight = hight;
    hips = hipsBody;
    if (hipsBody && !hipsBody->IsKinematic()) {
        hipsBody->SetVelocity(Vector3::Zero());
        hipsBody->SetAngularVelocity(Vector3::Zero());
    }
    // Without a body FixedUpdate stays idle.
    isInit = hipsBody != nullptr;
}

void RagdollDrowning::FixedUpdate() {
    engine::Rigidbody* body = hips.Get();
    if (!isInit || !body) return;
    // Without the player's sight line (Services::playerSight) the ragdoll is always seen.
    if (IPlayerSight* sight = Services::Current().playerSight.Get(); sight && !sight->OnPlayerSignline(body->transform())) {
        // Cleared first, so the skeleton is handed to the pool once and not on every physics step.
        isInit = false;
        Transform* root = RagdollRootOf(body->transform());
        if (PoolManager* pool = Pool()) (void)pool->ReturnToPool(&root->gameObject());  // not pooled: it stays
        return;
    }
    Vector3 p = body->transform().Position();
    // Works like a spring around the water line: with water at 10 and hips at 8 the lift is 2 *
    // FloatingForce, and above the line the force pulls down.
    body->AddForce(Vector3(0, FloatingForce * (waterHight - p.y), 0));
    Vector3 v = body->Velocity();
    // Limits sideways drift while leaving vertical speed to the floating force.
    v.x = std::clamp(v.x, -ClampVelocity, ClampVelocity);
    v.z = std::clamp(v.z, -ClampVelocity, ClampVelocity);
    body->SetVelocity(v);
    Vector3 w = body->AngularVelocity();
    w.y = 0;
    body->SetAngularVelocity(w);
    // Also closes part of the gap directly: 2 units below the surface with a step of 0.02 s moves
    // the hips up 0.04. The clamp keeps a long step from overshooting the water line.
    p.y += (waterHight - p.y) * std::clamp(engine::Time::DeltaTime(), 0.0f, 1.0f);
    body->transform().SetPosition(p);
}
