#include <algorithm>
#include <cmath>

#include "character/EntityManager.h"
#include "character/AnimationController.h"
#include "character/Human.h"
#include "character/Ragdoll.h"
#include "content/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PoolManager.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Keeps a ragdoll's hips sliding back and forth, as if something lay on it and shook it: hard
// enough that, after the ground's friction, the parts stay well above the get-up speed whatever
// order the solver meets the contacts in.
class Shaker : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> body;
    int step = 0;
    void FixedUpdate() override {
        if (body) body->SetVelocity(Vector3(++step % 2 ? 3.0f : -3.0f, 0, 0));
    }
};

float ClipLength(const engine::Animator& anim, const char* clip) {
    for (const engine::AnimationClip& c : anim.RuntimeController()->Base()->Clips())
        if (c.name == clip) return c.length;
    return -1;
}

// The real player template on a ground slab, with the pool it takes its ragdoll parts from.
class PlayerRagdollTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterTemplates();
        GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        GameObject* ground = GameObject::Create("Ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Terrain"));
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>(Vector3(60, 1, 60));
        GameObject* player = content::Spawn(content::kPlayerTemplate, {0, 0, 0});
        ASSERT_NE(player, nullptr);
        human = player->GetComponent<Human>();
        ASSERT_NE(human, nullptr);
        human->Initialization(true, true);
        EntityManager::Instance().RegisterPlayer(human);
        Steps(5);
    }
    void Steps(int n) { Frames(n, 0.02f); }
    RagdollWakeUper* WakeUper() const {
        GameObject* r = human->CurrentRagdoll();
        return r ? r->GetComponentInChildren<RagdollWakeUper>() : nullptr;
    }
    // A contact of the given closing speed against the body, from in front or behind.
    engine::Collision Impact(float speed, bool fromBehind) {
        engine::Collision c;
        const Vector3 toward = fromBehind ? human->transform().Forward() : -human->transform().Forward();
        c.relativeVelocity = toward * speed;
        engine::ContactPoint p;
        p.point = human->transform().Position() + Vector3(0, 1, 0);
        p.normal = toward;
        c.contacts.push_back(p);
        return c;
    }
    // A free box off the ground (no gravity), on `layer`.
    engine::Rigidbody* FloatingBox(const char* name, Vector3 at, const char* layer) {
        GameObject* box = GameObject::Create(name);
        box->SetLayer(engine::LayerMask::NameToLayer(layer));
        box->transform().SetPosition(at);
        box->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
        auto* body = box->AddComponent<engine::Rigidbody>();
        body->SetMass(10);
        body->SetUseGravity(false);
        return body;
    }
    Human* human = nullptr;
};

TEST_F(PlayerRagdollTest, ImpactThresholdsAndTheFromBehindFactor) {
    struct Case {
        const char* name;
        float speed;
        bool fromBehind;
        bool knocked;
        float damage;
    };
    const Case cases[] = {
        {"6 from behind counts 12", 6, true, true, 12},
        {"4 from behind counts 8: nothing", 4, true, false, 0},
        {"9 from in front: nothing", 9, false, false, 0},
        {"10 from in front knocks down", 10, false, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        human->Health.Setup();
        const float before = human->Health.Current;
        human->OnCollisionEnter(Impact(c.speed, c.fromBehind));
        EXPECT_EQ(human->CurrentRagdoll() != nullptr, c.knocked);
        EXPECT_NEAR(before - human->Health.Current, c.damage, 1e-3f);
        if (RagdollWakeUper* w = WakeUper()) w->DeInitRagdoll(false, true, true);
        ASSERT_EQ(human->CurrentRagdoll(), nullptr);
        ASSERT_TRUE(human->gameObject().ActiveSelf());
    }
}

TEST_F(PlayerRagdollTest, CountedInvulnerabilityHoldsUntilEveryRaiseIsLowered) {
    human->SetRDCollInvul(true);
    human->SetRDCollInvul(true);
    human->SetRDCollInvul(false);
    human->OnCollisionEnter(Impact(20, false));
    EXPECT_EQ(human->CurrentRagdoll(), nullptr);
    human->SetRDCollInvul(false);
    human->SetRDCollInvul(false);  // at 0 stays 0
    EXPECT_FALSE(human->RDCollInvul());
    human->SetRDCollInvul(true);
    EXPECT_TRUE(human->RDCollInvul());
    human->SetRDCollInvul(false);
    human->OnCollisionEnter(Impact(20, false));
    EXPECT_NE(human->CurrentRagdoll(), nullptr);
}

TEST_F(PlayerRagdollTest, SpeedKnockDownIgnoresHeightAndTheFirstTwoSeconds) {
    // Falling straight down at 50 units a second for 3 s: heights are ignored.
    for (int i = 0; i < 150; ++i) {
        human->transform().SetPosition({0, 200.0f - i * 1.0f, 0});
        Steps(1);
    }
    EXPECT_EQ(human->CurrentRagdoll(), nullptr);
    // Re-enabled, then 30 units a second sideways: silent for the first 2 s, then down. The player
    // speed-checks only while getting into or out of a vehicle on the ground.
    human->gameObject().SetActive(false);
    human->gameObject().SetActive(true);
    human->GetComponent<AnimationController>()->isGetinOutState = true;
    int steps = 0;
    for (; steps < 200 && !human->CurrentRagdoll(); ++steps) {
        human->transform().SetPosition(human->transform().Position() + Vector3(0.6f, 0, 0));
        Steps(1);
    }
    EXPECT_GE(steps, 100);
    EXPECT_NE(human->CurrentRagdoll(), nullptr);
}

TEST_F(PlayerRagdollTest, AKnockedDownBodyLiesAsARagdollAndGetsUpWithItsHealthBack) {
    human->transform().SetPosition({0, 0.02f, 0});
    human->OnHit(DamageType::Bullet, nullptr, 20, {}, Vector3(0, 0, 1), 0);
    human->ReplaceOnRagdoll(true, false);
    GameObject* ragdoll = human->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_FALSE(human->gameObject().ActiveSelf());
    EXPECT_TRUE(ragdoll->ActiveInHierarchy());
    EXPECT_NEAR((human->VelocityDamage() - Vector3(0, 0, 4)).Magnitude(), 0, 1e-4f);
    RagdollWakeUper* w = WakeUper();
    ASSERT_NE(w, nullptr);
    RagdollStatus* status = w->Status();
    ASSERT_NE(status, nullptr);
    EXPECT_FLOAT_EQ(status->Health.Current, 80);
    EXPECT_EQ(status->DamageRecievers().size(), RagdollStatus::SourcedBonesNames.size());
    EXPECT_TRUE(EntityManager::Instance().IsLivingRagdoll(status));

    // A head shot while down: five times the damage, and the player's health follows.
    RagdollDamageReciever* head = nullptr;
    for (auto& r : status->DamageRecievers())
        if (r->gameObject().Name() == "head") head = r.Get();
    ASSERT_NE(head, nullptr);
    head->OnHit(DamageType::Bullet, nullptr, 2, head->transform().Position(), Vector3(1, 0, 0), 0);
    EXPECT_FLOAT_EQ(status->Health.Current, 70);
    EXPECT_FLOAT_EQ(human->Health.Current, 70);

    // It falls, comes to rest, blends back and ends; the body stands where the ragdoll lay.
    bool blended = false;
    for (int i = 0; i < 600 && human->CurrentRagdoll(); ++i) {
        Steps(1);
        blended = blended || (WakeUper() && WakeUper()->CurrentState != RagdollState::Ragdolled);
    }
    EXPECT_TRUE(blended);
    ASSERT_EQ(human->CurrentRagdoll(), nullptr);
    EXPECT_TRUE(human->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(human->Health.Current, 70);
    EXPECT_FALSE(ragdoll->ActiveSelf());
    EXPECT_FALSE(EntityManager::Instance().IsLivingRagdoll(status));
    const Vector3 at = human->transform().Position();
    EXPECT_NEAR(at.y, 0, 0.05f);  // on the ground, found by the down-ray
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
    // Knocked down again later: the same ragdoll object, a fresh wake-up component.
    human->ReplaceOnRagdoll(true, false);
    EXPECT_EQ(human->CurrentRagdoll(), ragdoll);
    ASSERT_NE(WakeUper(), nullptr);
    EXPECT_EQ(WakeUper()->CurrentState, RagdollState::Ragdolled);
}

TEST_F(PlayerRagdollTest, AKillingHitLaunchesAFinalRagdollAtTheCappedSpeed) {
    human->OnHit(DamageType::Bullet, nullptr, 100, {}, Vector3(1, 0, 0), 0);
    EXPECT_TRUE(human->IsDead());
    EXPECT_FLOAT_EQ(human->LastDamage, 35);
    EXPECT_NEAR((human->VelocityDamage() - Vector3(7, 0, 0)).Magnitude(), 0, 1e-4f);
    ASSERT_NE(human->CurrentRagdoll(), nullptr);
    EXPECT_EQ(WakeUper(), nullptr);  // a final ragdoll never gets up
    engine::Transform* hips = human->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    EXPECT_GT(hips->gameObject().GetComponent<engine::Rigidbody>()->Velocity().x, 3);
}

TEST_F(PlayerRagdollTest, AHeadShotOnAnNpcRagdollHitsFiveTimesAndPushesEveryPart) {
    GameObject* npc = GameObject::Create("Npc");
    auto* owner = npc->AddComponent<HitEntity>();
    owner->Health.Max = owner->Health.Current = 300;
    GameObject* ragdoll = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kPlayerRagdollTemplate));
    GameObject* made = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kRagdollWakeUperTemplate));
    ASSERT_TRUE(ragdoll && made);
    made->transform().SetParent(ragdoll->transform().Find("metarig/hips"), false);
    auto* w = made->GetComponent<RagdollWakeUper>();
    w->Init(npc, 300, 300, owner, Faction::Gang);
    RagdollStatus* status = w->Status();
    ASSERT_FALSE(w->IsPlayer());
    RagdollDamageReciever* head = nullptr;
    for (auto& r : status->DamageRecievers())
        if (r->gameObject().Name() == "head") head = r.Get();
    ASSERT_NE(head, nullptr);
    head->OnHit(DamageType::Bullet, nullptr, 20, head->transform().Position(), Vector3(0, 0, 2), 0);
    EXPECT_FLOAT_EQ(status->Health.Current, 200);
    EXPECT_FLOAT_EQ(owner->Health.Current, 300);  // an NPC owner takes its health back at the end
    for (const auto& body : status->Rigidbodies()) {
        SCOPED_TRACE(body->gameObject().Name());
        const float expected = body.Get() == head->BodyPartRigidbody() ? 1.125f : 0.75f;
        EXPECT_NEAR(body->Velocity().z, expected, 1e-4f);
    }
    // A wall contact of 5 never hurts; 7 hurts only while the body lies as a ragdoll.
    auto contact = [&](float speed) {
        engine::Collision c;
        c.collider = GameObject::Find("Ground")->GetComponent<engine::Collider>();
        c.relativeVelocity = Vector3(0, speed, 0);
        engine::ContactPoint p;
        p.normal = Vector3(0, 1, 0);
        c.contacts.push_back(p);
        head->OnCollisionEnter(c);
    };
    contact(5);
    EXPECT_FLOAT_EQ(status->Health.Current, 200);
    contact(7);
    EXPECT_FLOAT_EQ(status->Health.Current, 200 - 7);
    w->CurrentState = RagdollState::Animated;
    contact(7);
    EXPECT_FLOAT_EQ(status->Health.Current, 200 - 7);

    // Getting up hands the ragdoll's health back to the owner; the ragdoll goes to the pool.
    w->DeInitRagdoll(false, true, false);
    EXPECT_FLOAT_EQ(owner->Health.Current, 200 - 7);
    EXPECT_FALSE(ragdoll->ActiveSelf());
    EXPECT_FALSE(EntityManager::Instance().IsLivingRagdoll(status));
    EXPECT_EQ(w->OriginHitEntity(), nullptr);
}

TEST_F(PlayerRagdollTest, ALyingRagdollGetsUpFromTheSideItLiesOn) {
    struct Case {
        const char* name;
        Vector3 facing;  // where the body's front points as it falls
        bool fromBack;
        const char* state;
    };
    const Case cases[] = {
        {"face up: from the back", Vector3::Up(), true, "GetUpFromBack"},
        {"face down: from the chest", Vector3::Down(), false, "GetUpFromChest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        human->transform().SetPositionAndRotation({0, 0.3f, 0}, Quaternion::LookRotation(c.facing, Vector3(0, 0, 1)));
        human->ReplaceOnRagdoll(true, false);
        engine::Ref<RagdollWakeUper> w(WakeUper());
        ASSERT_TRUE(w);
        engine::Animator* anim = w->Anim();
        ASSERT_NE(anim, nullptr);
        ASSERT_TRUE(anim->HasController());
        ASSERT_TRUE(FramesUntil(6, 0.02f, [&] { return w->CurrentState != RagdollState::Ragdolled; }));
        const double began = engine::Time::GameTimeDouble();
        EXPECT_EQ(human->GetRagdollHips()->Forward().y > 0, c.fromBack);  // it still lies that way
        EXPECT_EQ(w->GetUpFromBack(), c.fromBack);
        EXPECT_FLOAT_EQ(w->CurrentReplaceTime(), ClipLength(*anim, c.state));
        Steps(2);
        EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName(c.state));
        // The body is handed back one blend plus the get-up's length after the get-up began.
        ASSERT_TRUE(FramesUntil(6, 0.02f, [&] { return human->CurrentRagdoll() == nullptr; }));
        const double expected = RagdollWakeUper::getUpTransTime + w->BlendTime + w->CurrentReplaceTime();
        EXPECT_NEAR(engine::Time::GameTimeDouble() - began, expected, 0.05);
        EXPECT_FALSE(anim->GetBool("GetUpFromBack") || anim->GetBool("GetUpFromChest"));
        EXPECT_TRUE(human->gameObject().ActiveSelf());
    }
}

TEST_F(PlayerRagdollTest, ARagdollKeptMovingPushesCarsAwayAndLosesTenEachSecondAfterTenSeconds) {
    human->ReplaceOnRagdoll(true, false);
    engine::Ref<RagdollWakeUper> w(WakeUper());
    ASSERT_TRUE(w);
    auto* shaker = human->CurrentRagdoll()->AddComponent<Shaker>();
    shaker->body = human->GetRagdollHips()->gameObject().GetComponent<engine::Rigidbody>();
    const Vector3 at = human->GetRagdollHips()->Position();
    engine::Rigidbody* car = FloatingBox("Car", at + Vector3(0, 1, 4), "BigDynamic");
    engine::Rigidbody* crate = FloatingBox("Crate", at + Vector3(0, 1, -4), "SmallDynamic");
    const float start = human->Health.Current;

    Seconds(9.5f, 0.02f);
    EXPECT_FLOAT_EQ(human->Health.Current, start);  // before 10 s it is only left to lie
    EXPECT_FLOAT_EQ(car->Velocity().Magnitude(), 0);
    EXPECT_EQ(w->CurrentState, RagdollState::Ragdolled);

    Seconds(1.0f, 0.02f);  // the check after 10 s may fall either side of this second
    const float at105 = human->Health.Current;
    Seconds(3.0f, 0.02f);  // three checks, each of them a push and 10 damage
    EXPECT_FLOAT_EQ(at105 - human->Health.Current, 30);
    EXPECT_FLOAT_EQ(w->Status()->Health.Current, human->Health.Current);
    EXPECT_GT(Vector3::Dot(car->Velocity(), car->transform().Position() - at), 0);
    EXPECT_FLOAT_EQ(crate->Velocity().Magnitude(), 0);  // only "BigDynamic" bodies are pushed

    // Left alone it comes to rest and gets up with what it has left.
    engine::Destroy(shaker);
    ASSERT_TRUE(FramesUntil(8, 0.02f, [&] { return human->CurrentRagdoll() == nullptr; }));
    EXPECT_LE(human->Health.Current, start - 30);
}

TEST_F(PlayerRagdollTest, ABodyDyingInWaterFloatsAtTheSurfaceUntilThePlayerLooksAway) {
    GameObject* water = GameObject::Create("Water");
    water->SetLayer(engine::LayerMask::NameToLayer("Water"));
    water->transform().SetPosition({0, 1, 0});  // the surface at 3, the ground at 0
    water->AddComponent<engine::BoxCollider>(Vector3(20, 4, 20))->SetIsTrigger(true);
    Steps(3);
    ASSERT_TRUE(human->IsInWater);
    human->OnHit(DamageType::Water, nullptr, 1000, {}, Vector3::Zero(), 0);
    ASSERT_TRUE(human->IsDead());
    GameObject* ragdoll = human->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_NE(human->CurrentRagdollDrowning(), nullptr);
    engine::Transform* hips = human->GetRagdollHips();
    auto* hipsBody = hips->gameObject().GetComponent<engine::Rigidbody>();
    const Vector3 from = hips->Position();

    // It rises from the ground and, once the bob has died down (the last 2 of 10 s), floats just
    // under the surface: the limbs hang from the hips.
    float worstSideways = 0, lowest = 1000, highest = -1000;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        const Vector3 v = hipsBody->Velocity();
        worstSideways = std::max({worstSideways, std::fabs(v.x), std::fabs(v.z)});
        if (i < 400) continue;
        lowest = std::min(lowest, hips->Position().y);
        highest = std::max(highest, hips->Position().y);
    }
    EXPECT_GT(lowest, 2.3f);
    EXPECT_LT(highest, 2.6f);
    EXPECT_LT(worstSideways, 0.75f);            // held to a slow drift
    EXPECT_LT((hips->Position() - from - Vector3(0, hips->Position().y - from.y, 0)).Magnitude(), 2);

    testing_support::JoinFake<testing_support::SightFake>(Services::Current().playerSight).line = [](const engine::Transform&) { return false; };
    Steps(1);
    EXPECT_FALSE(ragdoll->ActiveSelf());
    EXPECT_EQ(human->CurrentRagdoll(), nullptr);  // pooled out of sight: it reads as missing
    EXPECT_EQ(human->GetRagdollHips(), nullptr);
}

}  // namespace
