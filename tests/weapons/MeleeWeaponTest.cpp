/*
 * Swings a knife held by the player and checks when its blade can hurt, whom, and how often. Knife
 * builds a template, equips it and returns the copy in the player's hand; MeleeWeaponAttack starts
 * a swing, and Seconds then steps the time to the moment a test wants to look at. Contacts are
 * made by passing colliders to the blade trigger's OnTriggerEnter directly, so the results do not
 * hang on where the blade really is.
 */
#include <gtest/gtest.h>

#include "city/BodyPartDamageReciever.h"
#include "engine/physics/SphereCollider.h"
#include "tests/weapons/WeaponsFixture.h"
#include "weapons/MeleeDamageTrigger.h"
#include "weapons/MeleeWeapon.h"

using namespace weapons_testing;
using engine::GameObject;

namespace {
// The same value is the key of the knife's one swing and the argument of each attack, so the two
// have to match.
constexpr auto KnifeSwing = static_cast<MeleeAttackState>(3);

class MeleeWeaponTest : public WeaponsTest {
protected:
    // A knife in the player's melee slot: one 0.5 s swing with a sphere trigger on the blade.
    MeleeWeapon* Knife(WeaponController* wc) {
        GameObject* t = engine::Templates::Create("TestKnife");
        auto* knife = t->AddComponent<MeleeWeapon>();
        knife->Type = WeaponTypes::Melee;
        knife->MeleeWeaponType = MeleeWeaponType::Knife;
        knife->Damage = 2;
        // Longer than the 0.5 s swing, so the cooldown is still running after the blade has
        // closed.
        knife->AttackDelay = 1;
        GameObject* blade = GameObject::CreateAsset("Blade");
        blade->transform().SetParent(&t->transform(), false);
        blade->AddComponent<engine::SphereCollider>(0.3f);
        auto* trigger = blade->AddComponent<MeleeDamageTrigger>();
        knife->MeleeAnimations.push_back(MeleeAnim{KnifeSwing, engine::Ref<MeleeDamageTrigger>(trigger), 0.5f});
        wc->EquipWeapon(WeaponItem{50, engine::Ref<GameObject>(t)}, 1, true);
        wc->ChooseSlot(1);
        auto* current = dynamic_cast<MeleeWeapon*>(wc->CurrentWeapon());
        EXPECT_NE(nullptr, current);
        return current;
    }
    // Takes the trigger of the weapon passed in; that has to be the equipped copy returned by
    // Knife, since the template's blade is a different object.
    static MeleeDamageTrigger* Trigger(MeleeWeapon* w) { return w->MeleeAnimations[0].DamageTrigger.Get(); }
    static engine::Collider& ColliderOf(HitEntity* e) { return *e->GetComponent<engine::Collider>(); }
};

TEST_F(MeleeWeaponTest, SwingOpensAtAFifthAndClosesAtItsEndScaledByAttackSpeed) {
    WeaponController* wc = Player();
    MeleeWeapon* knife = Knife(wc);
    // A speed of 1.25 divides both times: 0.5 / 1.25 = 0.4 s for the swing and 1 / 1.25 = 0.8 s
    // for the delay.
    knife->UpdateDelay(1.25f);
    EXPECT_FLOAT_EQ(0.4f, knife->MeleeAnimations[0].AnimationLength);
    EXPECT_FLOAT_EQ(0.8f, knife->AttackDelay);

    wc->MeleeWeaponAttack(KnifeSwing);
    MeleeDamageTrigger* trigger = Trigger(knife);
    EXPECT_FALSE(trigger->IsOpen());
    // The 0.4 s swing opens at 0.08 s and closes at 0.4 s. The four checks at 0.06, 0.10, 0.38 and
    // 0.42 s each keep 0.02 s away from an edge, two steps of 0.01, so rounding to a frame cannot
    // turn the result.
    Seconds(0.06f, 0.01f);
    EXPECT_FALSE(trigger->IsOpen());
    Seconds(0.04f, 0.01f);  // 0.10 s
    EXPECT_TRUE(trigger->IsOpen());
    Seconds(0.28f, 0.01f);  // 0.38 s
    EXPECT_TRUE(trigger->IsOpen());
    Seconds(0.04f, 0.01f);  // 0.42 s
    EXPECT_FALSE(trigger->IsOpen());
}

TEST_F(MeleeWeaponTest, ANewSwingCancelsTheEarlierClose) {
    WeaponController* wc = Player();
    MeleeWeapon* knife = Knife(wc);
    wc->MeleeWeaponAttack(KnifeSwing);
    Seconds(0.3f, 0.01f);
    // The delay of 1 s is still running, yet calling the controller directly starts a new swing;
    // the cooldown shows in GetMeleeAttackState, as the last test checks.
    wc->MeleeWeaponAttack(KnifeSwing);  // opens at 0.4 s, closes at 0.8 s
    Seconds(0.3f, 0.01f);               // 0.6 s: the first swing's close (0.5 s) must not have run
    EXPECT_TRUE(Trigger(knife)->IsOpen());
    // Brings the time to 0.85 s, just past the second swing's own close.
    Seconds(0.25f, 0.01f);
    EXPECT_FALSE(Trigger(knife)->IsOpen());
}

TEST_F(MeleeWeaponTest, OneHitPerEntityPerOpeningAndNoneOnFriends) {
    WeaponController* wc = Player();
    MeleeWeapon* knife = Knife(wc);
    HitEntity* enemy = Body("Enemy", {0, 0, 1}, Faction::Gang);
    HitEntity* friendly = Body("Friend", {1, 0, 1}, Faction::Player);
    const float full = enemy->Health.Current;

    wc->MeleeWeaponAttack(KnifeSwing);
    // The blade is open from 0.1 to 0.5 s, so contacts at 0.15 s count.
    Seconds(0.15f, 0.01f);
    MeleeDamageTrigger* trigger = Trigger(knife);
    ASSERT_TRUE(trigger->IsOpen());
    trigger->OnTriggerEnter(ColliderOf(enemy));
    trigger->OnTriggerEnter(ColliderOf(enemy));
    trigger->OnTriggerEnter(ColliderOf(friendly));
    trigger->OnTriggerEnter(ColliderOf(wc->GetComponent<HitEntity>()));  // its own wielder
    const float afterOne = enemy->Health.Current;
    EXPECT_LT(afterOne, full);
    EXPECT_FLOAT_EQ(friendly->Health.Max, friendly->Health.Current);
    EXPECT_FLOAT_EQ(wc->GetComponent<HitEntity>()->Health.Max, wc->GetComponent<HitEntity>()->Health.Current);

    Seconds(1.0f, 0.01f);  // past the swing and the cooldown
    wc->MeleeWeaponAttack(KnifeSwing);
    Seconds(0.15f, 0.01f);
    trigger->OnTriggerEnter(ColliderOf(enemy));
    // The new swing must forget whom the last one hit. If one hit takes 10 from 100, the first
    // swing leaves 90 in spite of two contacts, and the second must leave 80.
    EXPECT_FLOAT_EQ(full - 2 * (full - afterOne), enemy->Health.Current);
}

TEST_F(MeleeWeaponTest, ABodyPartHitDamagesTheWholeBody) {
    WeaponController* wc = Player();
    MeleeWeapon* knife = Knife(wc);
    HitEntity* enemy = Body("Enemy", {0, 0, 1}, Faction::Gang);
    GameObject* arm = GameObject::Create("Arm");
    arm->transform().SetParent(&enemy->transform(), false);
    auto* armCollider = arm->AddComponent<engine::SphereCollider>(0.1f);
    auto* part = arm->AddComponent<BodyPartDamageReciever>();
    // This link leads the arm's hit to the body, and the blade has to follow it as well to see
    // both colliders as one victim.
    part->RerouteEntity = engine::Ref<HitEntity>(enemy);

    wc->MeleeWeaponAttack(KnifeSwing);
    Seconds(0.15f, 0.01f);
    Trigger(knife)->OnTriggerEnter(*armCollider);
    Trigger(knife)->OnTriggerEnter(ColliderOf(enemy));  // the same body: already hit
    EXPECT_LT(enemy->Health.Current, enemy->Health.Max);
    const float once = enemy->Health.Max - enemy->Health.Current;
    EXPECT_GT(once, 0);
}

TEST_F(MeleeWeaponTest, ChoosingASwingRespectsCooldownAndAnEmptyTable) {
    WeaponController* wc = Player();
    MeleeWeapon* knife = Knife(wc);
    // The table holds a single swing, so the choice can only fall on that one.
    EXPECT_EQ(KnifeSwing, knife->GetMeleeAttackState());
    wc->MeleeWeaponAttack(KnifeSwing);
    // Idle stands for a swing that has to wait for the cooldown, while an empty table gives None;
    // callers can tell the two apart.
    EXPECT_EQ(MeleeAttackState::Idle, knife->GetMeleeAttackState());
    // Lets the 1 s cooldown run out, so that the empty table alone decides the next answer.
    Seconds(1.1f, 0.02f);
    knife->MeleeAnimations.clear();
    EXPECT_EQ(MeleeAttackState::None, knife->GetMeleeAttackState());
}

}  // namespace
