// The animator states that carry attacks out: the shooting state fires once per loop of a length
// set by the weapon's delay; a swing state sends its swing once per entry.
#include <gtest/gtest.h>

#include <vector>

#include "character/HitEntity.h"
#include "weapons/ShootingAssistant.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"
#include "weapons/MeleeHitAssistant.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/WeaponController.h"

namespace {
using engine::GameObject;

// Overrides all three Attack overloads, so a shot is counted whichever one the controller picks,
// and no real shot is fired.
class CountingGun : public Weapon {
public:
    int attacks = 0;
    void Attack(HitEntity*) override { ++attacks; }
    void Attack(HitEntity*, const engine::Vector3&) override { ++attacks; }
    void Attack(HitEntity*, HitEntity*) override { ++attacks; }
};

class RecordingClub : public MeleeWeapon {
public:
    std::vector<int> swings;
    // Keeps the state as an int, so the list can be compared with the values put into the
    // animator's Melee parameter.
    void MeleeAttack(MeleeAttackState state) override { swings.push_back(static_cast<int>(state)); }
};

class AttackAssistantsTest : public testing_support::WorldTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // Builds a body with animator and weapon controller and a weapon of type W as its child, then
    // makes that weapon current. It also points animator and wc at the new body, so each call
    // replaces the previous one for the test.
    template <class W>
    W* Armed(std::shared_ptr<const engine::AnimatorController> controller) {
        GameObject* body = GameObject::Create("Body");
        animator = body->AddComponent<engine::Animator>(std::move(controller));
        wc = body->AddComponent<WeaponController>();
        W* weapon = GameObject::Create("Weapon", &body->transform())->AddComponent<W>();
        wc->currentWeapon = engine::Ref<Weapon>(weapon);
        return weapon;
    }
    engine::Animator* animator = nullptr;
    WeaponController* wc = nullptr;
};

TEST_F(AttackAssistantsTest, TheShootingStateFiresOncePerLoopOfTheWeaponsDelay) {
    struct Case {
        float delay;
        float speed;  // the loop's speed: one loop per delay
        int shotsInASecond;
    } cases[] = {
        {0.25f, 4, 4},
        {0.5f, 2, 2},
        {0, 1, 1},  // no delay: the state plays at normal speed rather than infinitely fast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        engine::AnimatorControllerBuilder b("Shooting");
        b.Float("ShootSpeed", 1);
        // The clip is 1 s long, so its speed has to be 1 / delay: a delay of 0.25 gives speed 4
        // and four loops a second.
        b.Layer("Upper Body").State("Shooting").Length(1).Loop().SpeedParameter("ShootSpeed").Behaviour<ShootingAssistant>();
        auto* gun = Armed<CountingGun>(b.Build());
        // Must be set before the first frame, in which the state starts playing.
        gun->AttackDelay = c.delay;
        wc->attackTargetParameters.AttackMethod = AttackMethod::Attack;
        // 59 frames last about 0.98 s and stop just short of the next loop, whose shot would spoil
        // the count.
        Frames(59, kDt);
        EXPECT_FLOAT_EQ(animator->GetFloat("ShootSpeed"), c.speed);
        EXPECT_EQ(gun->attacks, c.shotsInASecond);
    }
}

TEST_F(AttackAssistantsTest, ASwingStateSendsTheAnimatorsSwingOncePerEntry) {
    engine::AnimatorControllerBuilder b("Swings");
    // Starts at a value that neither swing uses, so a swing sent too early would show in the list.
    b.Int("Melee", -2);
    b.Trigger("Swing");
    b.Trigger("Done");
    auto base = b.Layer("Base Layer");
    base.State("Idle").Length(1).Loop();
    base.State("Melee").Length(0.5f).Loop().Behaviour<MeleeHitAssistant>();
    // Without blending, a trigger leads straight into the other state, and each entry is clear
    // cut.
    base.State("Idle").Transition("Melee").If("Swing").Duration(0);
    base.State("Melee").Transition("Idle").If("Done").Duration(0);
    auto* club = Armed<RecordingClub>(b.Build());
    Frames(2, kDt);

    // The integer goes in before the trigger, because the swing takes its value on entering the
    // state.
    animator->SetInteger("Melee", 1);
    animator->SetTrigger("Swing");
    Frames(60, kDt);  // two loops of the swing state: still one swing
    EXPECT_EQ(club->swings, std::vector<int>{1});

    // Back to Idle first, since only a new entry may send another swing.
    animator->SetTrigger("Done");
    Frames(2, kDt);
    animator->SetInteger("Melee", 0);
    animator->SetTrigger("Swing");
    Frames(3, kDt);
    // The second entry adds one swing with the new value 0, and the first is not sent again.
    EXPECT_EQ(club->swings, (std::vector<int>{1, 0}));
}

}  // namespace
