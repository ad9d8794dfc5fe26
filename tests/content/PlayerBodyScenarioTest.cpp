// The player's body and the HUD in the game scene, headless: the health and stamina bars follow
// the body (and a swapped-in robot), a raised stat reaches the body at once.
#include <gtest/gtest.h>

#include "character/Player.h"
#include "character/PlayerDieManager.h"
#include "character/PlayerManager.h"
#include "character/StatBar.h"
#include "character/StatsManager.h"
#include "character/UpgradeList.h"
#include "character/UpgradeManager.h"
#include "content/AbilityButtons.h"
#include "tests/support/ServiceFakes.h"
#include "content/RobotTemplate.h"
#include "content/StatBars.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "framework/BaseProfile.h"
#include "framework/PlayerInfoManager.h"
#include "framework/LevelManager.h"
#include "framework/PseudoDynamicObject.h"
#include "framework/QualityManager.h"
#include "framework/SectorManager.h"
#include "content/CityBuilder.h"
#include "services/Quillora.h"
#include "tests/content/GameSceneFixture.h"

namespace {
using engine::GameObject;

// Changes the live player's stats, body and surroundings in the game scene and reads the outcome
// back from the HUD, the props and the effects. Body() asks the PlayerManager for the current
// player on every call, so after a robot swap the same expression reaches the body now in play.
// Bar() finds a HUD bar by its object name and Shown() reads its slider, a fraction of the stat's
// maximum. Stat changes are checked without a frame in between, while blinking, offers, deaths and
// the effect's end need stepped frames.
class PlayerBodyScenarioTest : public testing_support::GameSceneScenario {
protected:
    // The base set-up runs first, since the manager and its player are looked up straight after
    // it. A failed assert here makes gtest skip the test body, so the tests use players without
    // checking it again.
    void SetUp() override {
        GameSceneScenario::SetUp();
        players = PlayerManager::Instance();
        ASSERT_NE(players, nullptr);
        ASSERT_NE(players->Player.Get(), nullptr);
    }
    // Gives null when the holder, the named child or its StatBar is missing, so callers assert the
    // result before use.
    static StatBar* Bar(const char* name) {
        GameObject* holder = GameObject::Find(content::kStatBars);
        engine::Transform* t = holder ? holder->transform().Find(name) : nullptr;
        return t ? t->gameObject().GetComponent<StatBar>() : nullptr;
    }
    static float Shown(StatBar& bar) { return bar.GetComponent<engine::Slider>()->Value(); }
    ::Player& Body() const { return *players->Player; }
    PlayerManager* players = nullptr;
};

TEST_F(PlayerBodyScenarioTest, TheBarsShowHealthAndStaminaAndGoWithTheRobot) {
    StatBar* health = Bar(content::kHealthBar);
    StatBar* stamina = Bar(content::kStaminaBar);
    ASSERT_NE(health, nullptr);
    ASSERT_NE(stamina, nullptr);
    EXPECT_EQ(Body().Health.StatDisplay.Get(), health);
    EXPECT_EQ(Body().stats->stamina.StatDisplay.Get(), stamina);
    EXPECT_FLOAT_EQ(Shown(*health), 1);
    // Taking 40 % of the maximum from a full stat leaves 0.6 on the slider.
    Body().Health.Change(-Body().Health.Max * 0.4f);
    EXPECT_NEAR(Shown(*health), 0.6f, 1e-4f);
    Body().stats->stamina.Set(Body().stats->stamina.Max / 4);
    EXPECT_NEAR(Shown(*stamina), 0.25f, 1e-4f);

    ::Player* human = &Body();
    // The toggle puts another Player into the manager, so both bars must now be linked to that
    // one. The slider is compared with the robot's own ratio, not with the 0.6 the human was left
    // at.
    content::RobotBodySwitch::Toggle();
    Frames(2);
    ASSERT_NE(&Body(), human);
    EXPECT_EQ(Body().Health.StatDisplay.Get(), health);
    EXPECT_EQ(Body().stats->stamina.StatDisplay.Get(), stamina);
    EXPECT_NEAR(Shown(*health), Body().Health.Current / Body().Health.Max, 1e-4f) << "the robot's own health";
    Body().Health.Change(-Body().Health.Max * 0.5f);
    EXPECT_NEAR(Shown(*health), Body().Health.Current / Body().Health.Max, 1e-4f);
}

TEST_F(PlayerBodyScenarioTest, ARaisedHealthShowsAtOnceInTheBar) {
    StatBar* health = Bar(content::kHealthBar);
    ASSERT_NE(health, nullptr);
    const float before = Body().Health.Max;
    // Half the health goes first: a raise that lifted only the maximum would then leave the bar
    // below 1 and fail the last check.
    Body().Health.Change(-before / 2);
    PlayerInfoManager::SetUpgradePoints(1);
    auto* screen = GameObject::Create("UpgradeScreen")->AddComponent<UpgradeManager>();
    // The screen is made in code here, so it is handed the body's own list, and the row to raise
    // is taken from that same list.
    screen->m_StatList = Body().stats->upgradeValues;
    ASSERT_NE(screen->m_StatList, nullptr);
    const StatsMas* row = screen->m_StatList->GetStatMas(StatsList::Health);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(screen->CanRaiseStat(*row));

    screen->RaiseStat(*row);

    EXPECT_GT(Body().Health.Max, before);
    EXPECT_FLOAT_EQ(Body().Health.Current, Body().Health.Max) << "the raise refills, as a new set-up does";
    EXPECT_FLOAT_EQ(health->max, Body().Health.Max);
    EXPECT_FLOAT_EQ(Shown(*health), 1);
}

// Stamina drains past the 15 % warning first and only then below a jump's cost: the help is still
// offered there, and the bar blinks while stamina is low.
TEST_F(PlayerBodyScenarioTest, LowStaminaBlinksTheBarAndStillGetsTheHelpOffer) {
    int offers = 0;
    // The fake counts stamina offers only and never calls the function passed with them, so no
    // answer to an offer reaches the game. The counter is captured by reference and lives in this
    // test.
    testing_support::JoinFake<testing_support::AssistanceFake>(Services::Current().assistance).offer =
        [&offers](HelpfullAdsType type, std::function<void(bool)>) {
            if (type == HelpfullAdsType::Stamina) ++offers;
        };
    CharacterStat& stamina = Body().stats->stamina;
    stamina.Setup(stamina.Max * 0.1f, 100);  // below 15 %, above a jump's cost
    Frames(3);
    EXPECT_EQ(offers, 0);
    StatBar* bar = Bar(content::kStaminaBar);
    ASSERT_NE(bar, nullptr);
    engine::Image* overlay = bar->blinkingImage.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_GT(overlay->GetColor().a, 0) << "the low bar flashes";

    stamina.Set(2);
    Frames(3);
    EXPECT_GT(offers, 0);
}

// A prop the player knocked over stands in its place again after his death: the death sequence
// has the sectors streamed anew behind the dark screen.
TEST_F(PlayerBodyScenarioTest, AKnockedPropIsBackInPlaceAfterADeath) {
    PlayerDieManager* die = PlayerDieManager::Instance();
    ASSERT_NE(die, nullptr);
    auto dieAndRespawn = [&] {
        // The hit is far above any health the body has. The loop ends only once the sequence has
        // been seen running and has stopped again, because ran keeps it from succeeding before the
        // sequence begins. 800 steps of 0.02 s limit the wait to 16 s of game time, after which
        // the helper returns false.
        Body().OnHit(DamageType::Bullet, nullptr, 1e6f, Body().transform().Position(), engine::Vector3(0, 0, 1), 0);
        bool ran = false;
        for (int i = 0; i < 800 && !(ran && !die->SequenceRunning()); ++i) {
            ran = ran || die->SequenceRunning();
            Frames(1, 0.02f);
        }
        return ran && !die->SequenceRunning();
    };
    // A first death brings the player to the respawn point; a prop there stays in the streamed
    // block through the second death, so only the refresh can put it back.
    ASSERT_TRUE(dieAndRespawn());
    GameObject* props = &GameObject::Find(content::kCityRoot)->transform().Find("Props")->gameObject();
    PseudoDynamicObject* prop = nullptr;
    // The loop has no break, so the last prop active in the hierarchy is the one used.
    for (PseudoDynamicObject* p : props->GetComponentsInChildren<PseudoDynamicObject>(false))
        if (p->gameObject().ActiveInHierarchy()) prop = p;
    ASSERT_NE(prop, nullptr);
    const engine::Vector3 home = prop->transform().Position();
    prop->ReplaceOnDynamic(engine::Vector3(0, 200, 400), engine::Vector3(0, 0, 1));
    Frames(20, 0.02f);
    // The prop must be dynamic and more than half a unit from home before the second death, or
    // finding it at home afterwards would prove nothing.
    ASSERT_TRUE(prop->IsDynamic());
    ASSERT_GT(engine::Vector3::Distance(prop->transform().Position(), home), 0.5f);

    ASSERT_TRUE(dieAndRespawn());
    EXPECT_FALSE(prop->IsDynamic());
    EXPECT_NEAR(engine::Vector3::Distance(prop->transform().Position(), home), 0, 1e-3f);
}

TEST_F(PlayerBodyScenarioTest, ALevelUpBurstsAroundThePlayerAndHidesAgain) {
    engine::Transform* vfx = Body().transform().Find("LevelUpVFX");
    ASSERT_NE(vfx, nullptr);
    EXPECT_FALSE(vfx->gameObject().ActiveSelf());
    LevelManager* levels = LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
    levels->LevelUp();
    // No frame has passed since LevelUp, so the effect has to be switched on within that call; two
    // seconds later it must be off.
    EXPECT_TRUE(vfx->gameObject().ActiveSelf());
    Seconds(2, 0.02f);
    EXPECT_FALSE(vfx->gameObject().ActiveSelf());
}

TEST_F(PlayerBodyScenarioTest, AnUnknownStoredQualityLevelReadsAsLow) {
    // The raw number is stored directly under the key, so the read meets a value that is no known
    // level. It must come back as Low, give the shader LOD 600 and log the key with the number.
    BaseProfile::StoreValue<int32_t>(12, "QualityLevel");
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);
    QualityManager::ApplyShaderLOD();
    EXPECT_EQ(QualityManager::m_ShaderLod, 600);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "QualityLevel 12"));
}

}  // namespace
