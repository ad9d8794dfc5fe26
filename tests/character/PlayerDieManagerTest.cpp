/*
 * Checks what follows the player's death: the darkening screen, the respawn place, the typed
 * message, the payment or the offer that replaces it, and the report to the event sink. A test
 * kills the player with a hit of 1000 and then steps frames, a few to look into one phase or eight
 * seconds to pass through the whole sequence. The tests share the die manager's links and public
 * fields, which SetUp fills, and the sink that collects the reports.
 */
#include <gmock/gmock.h>

#include "city/FactionsManager.h"
#include "engine/core/Time.h"
#include "missions/GameEventManager.h"
#include "tests/character/PlayerFixture.h"
#include "tests/support/ServiceFakes.h"

using namespace engine;
using player_test::PlayerTest;

namespace {

// Keeps the reported causes in order, so one comparison with a vector checks both the causes and
// how many reports came.
class DeathSink : public IEvent {
public:
    void GetLevelEvent(int) override {}
    void NpcKilledEvent(Vector3, Faction, HitEntity*, HitEntity*) override { ++kills; }
    void PlayerDeadEvent(DethType type) override { deaths.push_back(type); }
    std::vector<DethType> deaths;
    int kills = 0;
};

class DieTest : public PlayerTest {
public:
    // The base SetUp has to run first, because it creates the managers object and the die manager
    // used here.
    void SetUp() override {
        PlayerTest::SetUp();
        auto* events = managers->AddComponent<GameEventManager>();
        events->Event = sink;
        auto* screen = GameObject::Create("Screen");
        die->Links.BlackScreen = Ref<Image>(screen->AddComponent<Image>());
        // Starts fully transparent, so an alpha above 0 later on comes from the death sequence.
        die->Links.BlackScreen->SetColor(Color(0, 0, 0, 0));
        auto* text = GameObject::Create("Message");
        die->Links.DeadMessageText = Ref<Text>(text->AddComponent<Text>());
        Frames(5, kStep);
    }

    // Kills the player with a hit of that kind (and owner).
    void Kill(DamageType type, HitEntity* owner = nullptr) { player->OnHit(type, owner, 1000, {}, {}, 0); }
    // Runs the whole sequence (dark, message, light, the 2 s, the report).
    void RunSequence() { Seconds(8, kStep); }

    std::shared_ptr<DeathSink> sink = std::make_shared<DeathSink>();
};

}  // namespace

TEST_F(DieTest, RespawnPlaceAndCostByCause) {
    // The player dies at the origin, so Port1 and Port2 are both 20 away and Port0 is 40 away. The
    // expected {0, 0, 20} shows that the earlier of two equal distances wins.
    die->Ports = {Point("Port0", {0, 0, 40}), Point("Port1", {0, 0, 20}), Point("Port2", {0, 0, -20})};
    // A bare entity with the police faction is enough for the death to count as one by the police.
    auto* cop = GameObject::Create("Cop")->AddComponent<HitEntity>();
    cop->Faction = Faction::Police;
    struct Case {
        const char* label;
        DamageType type;
        HitEntity* owner;
        bool ports;
        Vector3 where;
        int32_t cost;
        bool weaponLost;
    };
    const Case cases[] = {
        {"drowned: the nearest port (first on a tie), hospital cost", DamageType::Water, nullptr, true, {0, 0, 20}, 500, true},
        {"killed by the police", DamageType::Bullet, cop, true, {-50, 0, 0}, 1000, true},
        {"anything else: the hospital", DamageType::Collision, nullptr, true, {50, 0, 0}, 500, false},
        {"drowned with no port: the hospital", DamageType::Water, nullptr, false, {50, 0, 0}, 500, false},
    };
    // A copy, because the loop assigns die->Ports for each case and the last case empties it.
    const auto ports = die->Ports;
    player->DebugLog = true;  // the weapon loss writes its line then
    int32_t offeredCost = -1;
    // With 100000 coins each case can pay at least half its cost, so the offer is made. The cost
    // is read inside the handler, while the respawn info of the current death is in place.
    testing_support::JoinFake<testing_support::AssistanceFake>(Services::Current().assistance).offer =
        [&](HelpfullAdsType, std::function<void(bool)> answer) {
            offeredCost = die->currentRessurectInfo.RessurectCost;
            answer(true);
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops the weapon line of the previous case, which would otherwise be found again here.
        Log::Clear();
        PlayerInfoManager::SetMoney(100000);
        die->Ports = c.ports ? ports : std::vector<Ref<Transform>>{};
        // The previous case left the player at his respawn point, and the nearest port depends on
        // where he dies.
        player->transform().SetPosition({0, 0, 0});
        Kill(c.type, c.owner);
        // The darkening takes ten frames at 0.1 each, so twelve reach the respawn while the
        // message and the payment are still to come.
        Frames(12, kStep);  // dark: the player is back, at the respawn point
        EXPECT_FALSE(player->IsDead());
        EXPECT_EQ(player->transform().Position(), c.where);
        EXPECT_EQ(Log::Contains("Need implement this function in weapon controlle"), c.weaponLost);
        // Brings the offer, and lets the sequence end before the next case kills the player again.
        RunSequence();
        EXPECT_EQ(offeredCost, c.cost);
    }
}

// The offer is made from half the cost upwards: with a cost of 500, 250 coins qualify and 200 do
// not. A charge above the balance stops at 0, so 200 coins against 500 leave 0 and not -300.
TEST_F(DieTest, PayOrOfferTable) {
    struct Case {
        const char* label;
        int32_t coins, cost;
        bool offerAnswer;
        bool offered;
        int32_t coinsAfter;
    };
    const Case cases[] = {
        {"below half the cost: charged at once", 200, 500, false, false, 0},
        {"half the cost: offered, refused, charged", 250, 500, false, true, 0},
        {"offered and watched: free", 800, 500, true, true, 800},
        {"free respawn: nothing", 100, 0, false, false, 100},
    };
    // The fake is joined once and its handler is replaced for each case, since the handler
    // captures that case's answer and a counter that lives for one pass of the loop.
    auto& offer = testing_support::JoinFake<testing_support::AssistanceFake>(Services::Current().assistance);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int offers = 0;
        offer.offer = [&](HelpfullAdsType type, std::function<void(bool)> answer) {
            EXPECT_EQ(type, HelpfullAdsType::Ressurect);
            ++offers;
            answer(c.offerAnswer);
        };
        PlayerInfoManager::SetMoney(c.coins);
        // A collision death leads to the hospital, so this is the cost that applies.
        die->HospitalRessurectCost = c.cost;
        Kill(DamageType::Collision);
        RunSequence();
        EXPECT_EQ(offers > 0, c.offered);
        EXPECT_EQ(PlayerInfoManager::Money(), c.coinsAfter);
    }
}

// No assistance fake is joined here. The 1000 coins are above half the cost, yet the hospital's
// 500 is charged and 500 remain.
TEST_F(DieTest, WithoutAHelpOfferTheCostIsPaid) {
    PlayerInfoManager::SetMoney(1000);
    Kill(DamageType::Collision);
    RunSequence();
    EXPECT_EQ(PlayerInfoManager::Money(), 500);
}

TEST_F(DieTest, MessageTimingsAreRealTimeAlsoWhilePaused) {
    die->DeadMessage = "WASTED!";  // 7 characters: 1.4 s typing, 1 s shown, 0.7 s erasing
    Kill(DamageType::Collision);
    // Stops game time right after the kill, so the phases that still advance below must run on
    // unscaled time.
    Time::SetTimeScale(0);
    Frames(10, kStep);  // the darkening: 0.1 a frame
    EXPECT_FLOAT_EQ(die->Links.BlackScreen->GetColor().a, 1);
    // When the text changes length, in real time; a wait ends on the first frame at or past it.
    std::vector<std::pair<size_t, float>> changes;
    size_t last = 0;
    // The flag drops at the payment, after the message is erased. The limit of 400 frames keeps a
    // stuck sequence from hanging the test.
    for (int i = 0; i < 400 && die->deadEventTriggered; ++i) {
        Frames(1, kStep);
        size_t n = die->Links.DeadMessageText->GetText().size();
        if (n != last) changes.emplace_back(n, Time::UnscaledTime());
        last = n;
    }
    // Must stop the test on failure, because the lines below index up to 13.
    ASSERT_EQ(changes.size(), 14u);  // 7 typed, 7 erased
    const float typed = changes[6].second - changes[0].second;   // six 0.2 s waits
    const float shown = changes[7].second - changes[6].second;   // the last 0.2 and the 1 s
    const float erased = changes[13].second - changes[7].second;  // six 0.1 s waits
    // The tolerance grows by one frame for each wait in a span, and the 1e-4 covers rounding.
    const float frame = kStep + 1e-4f;
    EXPECT_NEAR(typed, 1.2f, 6 * frame);
    EXPECT_GE(typed, 1.2f - 1e-4f);
    EXPECT_NEAR(shown, 1.2f, 2 * frame);
    EXPECT_NEAR(erased, 0.6f, 6 * frame);
    EXPECT_EQ(changes[13].first, 0u);
    EXPECT_FALSE(die->deadEventTriggered);
    Frames(6, kStep);  // lightening at twice the speed, ending at 0 exactly
    EXPECT_FLOAT_EQ(die->Links.BlackScreen->GetColor().a, 0);
    Seconds(3, kStep);
    EXPECT_TRUE(sink->deaths.empty());  // the 2 s before the report are game time: paused
    Time::SetTimeScale(1);
    Seconds(2.1f, kStep);
    EXPECT_EQ(sink->deaths, (std::vector<DethType>{DethType::Falling}));
}

TEST_F(DieTest, DarkeningStopsAtTheLevel) {
    die->BlackScreenLevel = 0.75f;
    Kill(DamageType::Collision);
    Frames(20, kStep);
    EXPECT_FLOAT_EQ(die->Links.BlackScreen->GetColor().a, 0.75f);
}

// PlayerDiedEvent marks the start of a sequence and must fire once, however often death is
// requested. DiedEvent and the sink's kill count must stay at 0 for the player.
TEST_F(DieTest, DeathPathRunsOnceAndIsNotAnNpcKill) {
    int died = 0, sequences = 0;
    player->DiedEvent.Add([&] { ++died; });
    die->PlayerDiedEvent.Add([&](float) { ++sequences; });
    Kill(DamageType::Bullet);
    die->OnPlayerDie();  // a second request while the sequence runs
    player->OnDie();
    EXPECT_EQ(sequences, 1);
    EXPECT_EQ(player->DeathSequenceRequests(), 1);
    EXPECT_EQ(died, 0);
    EXPECT_EQ(sink->kills, 0);
    RunSequence();
    EXPECT_EQ(sink->deaths, (std::vector<DethType>{DethType::Shooting}));
}

TEST_F(DieTest, ReportedCauseIsTheOneOfTheDeath) {
    Kill(DamageType::Water);
    // Hits after the respawn (the player is alive again from the dark screen on).
    Frames(15, kStep);
    // A hit of 1 hurts without killing. It is a bullet, so the report would say Shooting if the
    // cause were read at the end and not at the death.
    player->OnHit(DamageType::Bullet, nullptr, 1, {}, {}, 0);
    RunSequence();
    EXPECT_EQ(sink->deaths, (std::vector<DethType>{DethType::Drowing}));
}

// The flag is set once, before the first death. The second bullet death is reported as Shooting,
// which shows that the first sequence used the flag up.
TEST_F(DieTest, DeathInAVehicleIsACarAccidentOnce) {
    die->dieInCar = true;
    Kill(DamageType::Bullet);
    RunSequence();
    Kill(DamageType::Bullet);
    RunSequence();
    EXPECT_EQ(sink->deaths, (std::vector<DethType>{DethType::CarAccident, DethType::Shooting}));
}

TEST_F(DieTest, AnAbortedSequenceLeavesNoDarkScreen) {
    Kill(DamageType::Collision);
    Frames(4, kStep);
    // Four frames stop partway through the darkening. Without some darkness here, the zero alpha
    // checked after the abort would prove nothing.
    ASSERT_GT(die->Links.BlackScreen->GetColor().a, 0);
    die->SetEnabled(false);
    EXPECT_FLOAT_EQ(die->Links.BlackScreen->GetColor().a, 0);
    EXPECT_FALSE(die->SequenceRunning());
    EXPECT_FALSE(die->deadEventTriggered);
    EXPECT_FALSE(player->IsDead());  // brought back where the sequence would have put him
    EXPECT_EQ(player->transform().Position(), Vector3(50, 0, 0));
    die->SetEnabled(true);
    Kill(DamageType::Collision);  // a new death starts a new sequence
    EXPECT_TRUE(die->SequenceRunning());
}

TEST_F(DieTest, DeathWhileTheScreenLightensStartsANewSequence) {
    Kill(DamageType::Collision);
    for (int i = 0; i < 500 && die->deadEventTriggered; ++i) Frames(1, kStep);  // to the payment
    Frames(2, kStep);  // lightening
    ASSERT_FALSE(die->deadEventTriggered);
    ASSERT_GT(die->Links.BlackScreen->GetColor().a, 0);
    // SequenceRunning outlasts deadEventTriggered: the flag drops at the payment, while the
    // sequence goes on through the lightening.
    ASSERT_TRUE(die->SequenceRunning());
    Kill(DamageType::Explosion);
    EXPECT_TRUE(die->deadEventTriggered);
    RunSequence();
    EXPECT_FLOAT_EQ(die->Links.BlackScreen->GetColor().a, 0);
    EXPECT_FALSE(die->SequenceRunning());
    // One report only: the new sequence replaced the first before its report was due, so the
    // collision is not reported.
    EXPECT_EQ(sink->deaths, (std::vector<DethType>{DethType::Explosion}));
}

// Two entries share one damage type and the earlier one is returned. A type without an entry gives
// null.
TEST_F(DieTest, SpecificRagdollIsTheFirstMatch) {
    auto* a = GameObject::Create("Burnt");
    auto* b = GameObject::Create("Burnt2");
    die->RagdolChangers = {{DamageType::Explosion, Ref<GameObject>(a)}, {DamageType::Explosion, Ref<GameObject>(b)}};
    EXPECT_EQ(die->GetSpecificRagdoll(DamageType::Explosion), a);
    EXPECT_EQ(die->GetSpecificRagdoll(DamageType::Water), nullptr);
}
