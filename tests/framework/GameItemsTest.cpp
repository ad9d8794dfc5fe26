/*
 * Exercises the shop items and their registry: duplicate ids, weapon figures, bonus rules, timed
 * power-ups, the body swap, packs and model items. Items are built by hand and, where a test needs
 * it, handed to the ItemsManager singleton, while fakes joined to the service table answer for the
 * rest of the game. Power-ups run on two clocks: StepActive drains them in physics time, and the
 * wall clock, which the fixture replaces, measures the cool-down. Registry, weapon figures and
 * clock source are process-wide, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/persist/WallClock.h"
#include "engine/physics/BoxCollider.h"
#include "framework/BaseProfile.h"
#include "framework/GameItems.h"
#include "common/Services.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {

// Searches the whole log, not just the newest entry, so a test must be sure that no earlier step
// could have written the same text at the same level.
bool Logged(engine::LogLevel level, const std::string& part) {
    for (auto& e : engine::Log::Entries())
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

// The item gets an id and a shop name but is not registered; a test that needs the registry passes
// it to AddItem or AssembleGameitems itself.
template <class T>
std::shared_ptr<T> Make(int32_t id, const std::string& name) {
    auto item = std::make_shared<T>();
    item->ID = id;
    item->ShopVariables.Name = name;
    return item;
}

class GameItems : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::ResetProcessState();
        ItemsManager::DestroyInstance();
        // These figures are static and would carry one test's weapons into the next.
        GameItemWeapon::maxDamage = GameItemWeapon::minAttackDelay = 0;
        engine::WallClock::SetNowSource([this] { return now_; });
    }
    void TearDown() override {
        // The clock source captures this fixture, so it has to be detached before the fixture is
        // destroyed; a later clock reading would otherwise call into a dead object.
        engine::WallClock::SetNowSource(nullptr);
        ItemsManager::DestroyInstance();
        WorldTest::TearDown();
    }
    // The clock counts ticks, so seconds are multiplied up. Only the wall clock moves here; no
    // physics time passes and no power-up drains.
    void AdvanceClock(int64_t seconds) { now_ += seconds * GameItemPowerUp::TicksPerSecond; }
    int64_t now_ = 638'000'000'000'000'000;
};

TEST_F(GameItems, ADuplicateIdIsRefusedNamingBothItemsAndTheFirstStays) {
    ItemsManager& registry = ItemsManager::Instance();
    EXPECT_TRUE(registry.AddItem(Make<GameItem>(7, "Cap")));
    EXPECT_FALSE(registry.AddItem(Make<GameItem>(7, "Helmet")));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "'Helmet'"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "'Cap'"));
    // The refused item must not have replaced the first one or been counted.
    EXPECT_EQ(registry.GetItem(7)->ShopVariables.Name, "Cap");
    EXPECT_EQ(registry.Count(), 1u);
}

TEST_F(GameItems, WeaponFiguresKeepTheBestDamageUpToTheLimitAndTheShortestDelay) {
    testing_support::JoinFake<testing_support::ItemTemplatesFake>(Services::Current().itemTemplates).weapon =
        [](const std::string& name) -> std::optional<ItemServices::WeaponFigures> {
        if (name == "Cannon") return ItemServices::WeaponFigures{450, 2.0f};
        if (name == "Pistol") return ItemServices::WeaponFigures{20, 0.3f};
        return std::nullopt;
    };
    auto cannon = Make<GameItemWeapon>(1, "Cannon");
    cannon->WeaponName = "Cannon";
    auto pistol = Make<GameItemWeapon>(2, "Pistol");
    pistol->WeaponName = "Pistol";
    ItemsManager::Instance().AssembleGameitems({cannon, pistol});
    // The cannon's 450 is cut to the limit of 300, while the shortest delay comes from the other
    // weapon, so the two figures need not belong to one item.
    EXPECT_FLOAT_EQ(GameItemWeapon::maxDamage, 300);
    EXPECT_FLOAT_EQ(GameItemWeapon::minAttackDelay, 0.3f);
}

TEST_F(GameItems, BonusRulesCompareInSixtyFourBits) {
    auto* info = engine::GameObject::Create("Info")->AddComponent<PlayerInfoManager>();
    ASSERT_NE(info, nullptr);
    // Money may reach 2'147'000'000 exactly: 1000 on top of 2'146'999'000 is allowed, 500 more is
    // not. Two times 2'000'000'000 is 4'000'000'000, which a 32-bit sum would turn into a negative
    // number and let through. A VIP bonus has to lie above the level already held, so 3 sells at
    // level 2 but not at 3.
    struct Case {
        BonusTypes type;
        int32_t value, money, vip;
        bool buyable;
    } cases[] = {
        {BonusTypes::Money, 1000, 2'146'999'500, 0, false},
        {BonusTypes::Money, 1000, 2'146'999'000, 0, true},
        {BonusTypes::Money, 2'000'000'000, 2'000'000'000, 0, false},  // wraps negative in 32 bits
        {BonusTypes::VIP, 3, 0, 2, true},
        {BonusTypes::VIP, 3, 0, 3, false},
        {BonusTypes::EXP, 50, 0, 0, true},
    };
    for (const Case& c : cases) {
        PlayerInfoManager::SetMoney(c.money);
        PlayerInfoManager::SetVipLevel(c.vip);
        GameItemBonus bonus;
        bonus.BonusType = c.type;
        bonus.BonusValue = c.value;
        EXPECT_EQ(bonus.CanBeBought(), c.buyable) << static_cast<int>(c.type) << " " << c.value << " " << c.money << " " << c.vip;
    }
    GameItemBonus vip;
    vip.BonusType = BonusTypes::VIP;
    vip.BonusValue = 2;
    // A second number must equal BonusValue, a single number matches whatever the value is, and an
    // empty list matches nothing.
    EXPECT_TRUE(vip.SameParametrWithOther(std::vector<int32_t>{0, 2}));
    EXPECT_FALSE(vip.SameParametrWithOther(std::vector<int32_t>{0, 3}));
    EXPECT_TRUE(vip.SameParametrWithOther(std::vector<int32_t>{0}));
    EXPECT_FALSE(vip.SameParametrWithOther(std::vector<int32_t>{}));
}

// Bought twice: 120 s, 3 s off every 3 s of physics time, the rest stored; at 0 it goes off and
// the 600 s cool-down runs from then; once over, the selection refills it.
TEST_F(GameItems, PowerUpDrainsInThreeSecondStepsThenCoolsDownAndRefills) {
    auto drink = Make<GameItemPowerUp>(40, "Drink");
    ItemsManager::Instance().AssembleGameitems({drink});
    int32_t held = 2;
    auto& owned = testing_support::JoinFake<testing_support::OwnedItemsFake>(Services::Current().ownedItems);
    owned.value = [&](int32_t, bool) { return held; };
    owned.bought = [](const GameItem&) { return true; };
    drink->OnBuy();
    EXPECT_EQ(drink->RemainingDuration, 120);
    EXPECT_TRUE(drink->CanBeEquiped());
    drink->Activate();
    ASSERT_EQ(GameItemPowerUp::ActivePowerUps().size(), 1u);
    // Six half-second steps make one 3 s step, so 120 becomes 117 and the new value is stored
    // under the item's id.
    for (int i = 0; i < 6; ++i) GameItemPowerUp::StepActive(0.5f);
    EXPECT_EQ(drink->RemainingDuration, 117);
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("duration40"), 117);
    // 234 half-second steps are 117 seconds, exactly what is left.
    for (int i = 0; i < 6 * 39; ++i) GameItemPowerUp::StepActive(0.5f);
    EXPECT_EQ(drink->RemainingDuration, 0);
    EXPECT_FALSE(drink->isActive);
    EXPECT_TRUE(GameItemPowerUp::ActivePowerUps().empty());
    // The fake clock has stood still while physics time ran, so the stored start equals the
    // present reading.
    EXPECT_EQ(BaseProfile::GetValue<int64_t>("cdStart40"), GameItemPowerUp::NowFileTime());
    EXPECT_FALSE(drink->CanBeEquiped());
    // One second short of 600: the update must report 1 left and must not refill yet.
    AdvanceClock(599);
    drink->UpdateItem();
    EXPECT_EQ(drink->RemainingCooldawn, 1);
    EXPECT_EQ(drink->RemainingDuration, 0);
    AdvanceClock(1);
    drink->UpdateItem();
    EXPECT_EQ(drink->RemainingDuration, 120);
    EXPECT_TRUE(drink->CanBeEquiped());
}

TEST_F(GameItems, EveryPowerUpPausesWhileTheShopIsOpen) {
    auto a = Make<GameItemPowerUp>(40, "A");
    auto b = Make<GameItemPowerUp>(41, "B");
    ItemsManager::Instance().AssembleGameitems({a, b});
    for (auto& p : {a, b}) {
        p->RemainingDuration = 30;
        p->Activate();
    }
    ItemsManager::Instance().SetPowerUpsPaused(true);
    // Ten seconds pass here; running power-ups would lose three steps, 9 seconds in all.
    for (int i = 0; i < 20; ++i) GameItemPowerUp::StepActive(0.5f);
    EXPECT_EQ(a->RemainingDuration, 30);
    EXPECT_EQ(b->RemainingDuration, 30);
    ItemsManager::Instance().SetPowerUpsPaused(false);
    // Three seconds cost one step again. Had the paused time been saved up, more than 3 would come
    // off.
    for (int i = 0; i < 6; ++i) GameItemPowerUp::StepActive(0.5f);
    EXPECT_EQ(a->RemainingDuration, 27);
    EXPECT_EQ(b->RemainingDuration, 27);
}

TEST_F(GameItems, MissingStoredTimesReadAsDefaultsWithAnError) {
    auto drink = Make<GameItemPowerUp>(40, "Drink");
    auto& owned = testing_support::JoinFake<testing_support::OwnedItemsFake>(Services::Current().ownedItems);
    owned.value = [](int32_t, bool) { return 1; };
    owned.bought = [](const GameItem&) { return true; };
    // Nothing has been stored for this item, so the update meets both keys missing and has to
    // carry on with defaults.
    EXPECT_NO_THROW(drink->UpdateItem());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "duration40"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "cdStart40"));
    // No cool-down on record: the bought seconds come back.
    EXPECT_EQ(drink->RemainingDuration, 60);
}

TEST_F(GameItems, TheBodySwapNeedsRoomOnEverySide) {
    const uint32_t obstacles = 1u << 0;
    auto changer = Make<GameItemPlayerChanger>(50, "Robot");
    changer->RemainingDuration = 60;
    ItemsManager::Instance().AssembleGameitems({changer});
    bool dead = false;
    // The pose sits at the origin with its axes along the world's, so the offsets in the table
    // read directly as left, right, behind, ahead and above. The flag is captured by reference,
    // which lets the test kill the player later without a new fake.
    testing_support::JoinFake<testing_support::BodySwapFake>(Services::Current().bodySwap).pose = [&]() -> std::optional<ItemServices::PlayerPose> {
        return ItemServices::PlayerPose{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, dead, obstacles};
    };
    EXPECT_TRUE(changer->CanBeEquiped());
    struct Case {
        const char* where;
        engine::Vector3 at;
    } cases[] = {{"left", {-0.8f, 0.05f, 0}}, {"right", {0.8f, 0.05f, 0}}, {"behind", {0, 0.05f, -0.8f}}, {"ahead", {0, 0.05f, 0.8f}},
                 {"above", {0, 1.5f, 0}}};
    for (const Case& c : cases) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->transform().SetPosition(c.at);
        wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(0.2f, 0.2f, 0.2f));
        // A frame runs after the wall is placed and again after it is removed, so each check sees
        // the current wall and not the one before.
        Frames(1);
        EXPECT_FALSE(changer->CanBeEquiped()) << c.where;
        engine::DestroyImmediate(wall);
        Frames(1);
    }
    // With the walls gone the swap is allowed again, so the refusals came from them; after this,
    // death alone must refuse it.
    EXPECT_TRUE(changer->CanBeEquiped());
    dead = true;
    EXPECT_FALSE(changer->CanBeEquiped());
}

}  // namespace

namespace {
// The player manager's side of the character models: what it was asked to show.
class RecordingModels final : public ICharacterModels {
public:
    void SetCharacterModel(int index, bool permanent) override { calls.push_back({index, permanent}); }
    // Answers with the last model asked for, or 0 before the first request.
    int ShownCharacterModel() const override { return calls.empty() ? 0 : calls.back().first; }
    std::vector<std::pair<int, bool>> calls;
};
}  // namespace

// A pack answers a lookup only with its own list, not with an equal copy of it.
TEST_F(GameItems, APackMatchesOnlyItsOwnList) {
    GameItemPack pack;
    pack.PackedItems = {2, 11, 22};
    // Equal numbers in a different vector object: the lookup goes by identity, so comparing
    // contents would make the second check fail.
    const std::vector<int32_t> copy = pack.PackedItems;
    EXPECT_TRUE(pack.SameParametrWithOther(pack.PackedItems));
    EXPECT_FALSE(pack.SameParametrWithOther(copy));
}

// Buying or activating a model puts it on for good; deactivating any model goes back to model 0.
TEST_F(GameItems, ModelItemsSwitchThePlayersModel) {
    auto& models = testing_support::JoinFake<RecordingModels>(Services::Current().characterModels);
    GameItemCharacterModel second;
    second.characterModelIndex = 2;
    second.OnBuy();
    second.Deactivate();
    GameItemCharacterModel first;
    first.characterModelIndex = 1;
    first.Deactivate();
    // The second entry is 0 and not 2 because taking a model off asks for the default one. The
    // third comes from an item that was not put on before, and asks for the same.
    const std::vector<std::pair<int, bool>> want = {{2, true}, {0, true}, {0, true}};
    EXPECT_EQ(models.calls, want);
}
