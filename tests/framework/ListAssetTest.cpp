/*
 * Tests the list assets from both ends: the container itself, and loading from JSON text with its
 * caching, its error handling and its hooks. Small list types made here stand for the three kinds
 * of element, which are plain values, component templates and other assets, beside some of the
 * real lists. Text is supplied through resource overrides or passed in directly. Bad input is
 * expected to leave a usable list and a log entry, not an exception, so many tests check the
 * contents and the log together.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "framework/BaseListScriptable.h"
// Every list asset header compiles on its own, before its element type exists.
#include "framework/CarList.h"
#include "framework/GemPacks.h"
#include "framework/MissionList.h"
#include "framework/MusicList.h"
#include "framework/NpcRelationsList.h"
#include "framework/PlayerRelationsList.h"
#include "framework/RoadMap.h"
#include "character/StatIconList.h"
#include "character/UpgradeGroup.h"
#include "character/UpgradeList.h"
#include "tests/support/WorldFixture.h"

using engine::Log;
using engine::LogLevel;

namespace {

// A list of component templates, as a car list holds vehicles.
class Marker : public engine::Behaviour {
public:
    int id = 0;
};

// Holds references to components that belong to their game objects, so the list does not own what
// it lists.
class MarkerList : public BaseListScriptable<engine::Ref<Marker>> {
public:
    static constexpr const char* AssetName = "Tests.MarkerList";
};

// A list of other assets, as a mission list holds missions.
struct Mission {
    int32_t missionId = 0;
    std::string title;
    // Ties JSON names to members; the loader goes through this when missions stand inline in a
    // list.
    static void Describe(engine::RecordBuilder<Mission>& r) {
        r.Name("Tests.Mission").Field("missionId", &Mission::missionId).Field("title", &Mission::title);
    }
};

class TestMissionList : public BaseListScriptable<std::shared_ptr<Mission>> {
public:
    static constexpr const char* AssetName = "Tests.MissionList";
};

// Records what the asset hooks saw, in order.
class HookedList : public BaseListScriptable<int32_t> {
public:
    static constexpr const char* AssetName = "Tests.HookedList";
    // Shared so that a test can keep the record after the list is gone; OnDestroy writes to it
    // during the destruction itself.
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    // Notes the count as well, which shows whether the elements were already in place when the
    // hook ran.
    void Awake() override { calls->push_back("Awake:" + std::to_string(Count())); }
    void OnEnable() override { calls->push_back("OnEnable"); }
    void OnDisable() override { calls->push_back("OnDisable"); }
    void OnDestroy() override { calls->push_back("OnDestroy"); }
};

class ListAssetTest : public testing_support::WorldTest {
protected:
    void TearDown() override {
        // Overrides are held outside the test object, so they are removed here lest a later test
        // find this one's text under the same path.
        engine::Resources::ClearOverrides();
        WorldTest::TearDown();
    }
};

}  // namespace

TEST_F(ListAssetTest, AddCountIndexAndClear) {
    auto list = ListAssets::Create<UpgradeGroup>();
    EXPECT_EQ(0, list->Count());
    list->Add(StatsList::Stamina);
    list->Add(StatsList::Health);
    EXPECT_EQ(2, list->Count());
    EXPECT_EQ(StatsList::Stamina, list->Item(0));
    EXPECT_EQ(StatsList::Health, (*list)[1]);
    // With two elements the valid indexes are 0 and 1; both the first one past the end and a
    // negative one throw.
    EXPECT_THROW(list->Item(2), std::out_of_range);
    EXPECT_THROW(list->Item(-1), std::out_of_range);
    list->Clear();
    EXPECT_EQ(0, list->Count());
}

TEST_F(ListAssetTest, ClearLeavesTheListedTemplatesAndAssetsAlone) {
    auto* a = engine::GameObject::Create("A")->AddComponent<Marker>();
    auto* b = engine::GameObject::Create("B")->AddComponent<Marker>();
    MarkerList templates;
    templates.Add(engine::Ref<Marker>(a));
    templates.Add(engine::Ref<Marker>(b));
    auto mission = std::make_shared<Mission>();
    TestMissionList missions;
    missions.Add(mission);

    templates.Clear();
    missions.Clear();

    EXPECT_EQ(0, templates.Count());
    EXPECT_EQ(0, missions.Count());
    EXPECT_FALSE(a->IsDestroying());
    EXPECT_FALSE(b->IsDestroying());
    // The list held a second share of the mission; a count of 1 means that share was given up and
    // the test's own remains.
    EXPECT_EQ(1, mission.use_count());
}

TEST_F(ListAssetTest, UpgradeAssetsReadFromJsonResources) {
    // The second entry leaves out the spent points and the bonus, which have to fall back to
    // defaults without an error.
    engine::Resources::SetOverride("Config/Upgrades",
                                   R"({"m_Details":[
        {"name":"Stamina","stat":"Stamina","values":[100,110,120,130,140,150],"SpentPoints":0,"bonusvalue":0},
        {"name":"Speed","stat":"DrivingMaxSpeed","values":[1,1.1,1.2,1.3,1.4,1.5]}]})");
    engine::Resources::SetOverride("Config/Group", R"({"m_Details":["Health","Stamina"],"m_Icon":"group_body"})");
    engine::Resources::SetOverride("Config/Icons", R"({"m_Details":[
        {"icon":"stamina_icon","statType":"Stamina","statShowName":"Stamina","statMinBonusValue":1,"statMaxBonusValue":5}]})");

    auto upgrades = ListAssets::Load<UpgradeList>("Config/Upgrades");
    ASSERT_EQ(2, upgrades->Count());
    EXPECT_EQ(StatsList::DrivingMaxSpeed, upgrades->Item(1).stat);
    EXPECT_FLOAT_EQ(1.5f, upgrades->Item(1).values[5]);
    ASSERT_NE(nullptr, upgrades->GetStatMas(StatsList::Stamina));
    // With no points spent the first of the six values applies, here 100.
    EXPECT_FLOAT_EQ(100, upgrades->GetStatMas(StatsList::Stamina)->ActualValue());
    EXPECT_EQ(nullptr, upgrades->GetStatMas(StatsList::Health));
    // Two different values are set so that a reset reaching just one entry would show.
    upgrades->Item(0).bonusvalue = 3;
    upgrades->Item(1).bonusvalue = 4;
    upgrades->ResetBonusValues();
    EXPECT_EQ(0, upgrades->Item(0).bonusvalue);
    EXPECT_EQ(0, upgrades->Item(1).bonusvalue);

    auto group = ListAssets::Load<UpgradeGroup>("Config/Group");
    EXPECT_EQ("group_body", group->m_Icon);
    EXPECT_EQ((std::vector<StatsList>{StatsList::Health, StatsList::Stamina}), group->m_Details);

    auto icons = ListAssets::Load<StatIconList>("Config/Icons");
    EXPECT_EQ("stamina_icon", icons->GetDefinition(StatsList::Stamina).icon);
    EXPECT_FLOAT_EQ(5, icons->GetDefinition(StatsList::Stamina).statMaxBonusValue);
    // An unknown stat gives a blank record by value, so callers have no null to test for, unlike
    // GetStatMas, which returns a null pointer.
    StatIcon none = icons->GetDefinition(StatsList::Health);
    EXPECT_EQ("", none.icon);
    EXPECT_EQ("", none.statShowName);
    EXPECT_EQ(0, none.statMinBonusValue);
    // Lookups that find nothing are ordinary answers and must not be logged as errors.
    EXPECT_EQ(0, Log::Count(LogLevel::Error));
}

TEST_F(ListAssetTest, OnePathGivesOneSharedAssetPerWorld) {
    engine::Resources::SetOverride("Config/Group", R"({"m_Details":["Health"]})");
    auto first = ListAssets::Load<UpgradeGroup>("Config/Group");
    // Changes the shared object, not a copy: the second load sees two elements although the text
    // lists one.
    first->Add(StatsList::Stamina);
    auto second = ListAssets::Load<UpgradeGroup>("Config/Group");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(2, second->Count());

    // Read as another asset type the same text gives an asset of its own, with an error.
    auto other = ListAssets::Load<HookedList>("Config/Group");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Config/Group is already loaded as another asset type"));
    // The types are unrelated, so the addresses are compared as void pointers.
    EXPECT_NE(static_cast<void*>(first.get()), static_cast<void*>(other.get()));
}

TEST_F(ListAssetTest, MissingOrBrokenResourcesLogAnErrorAndGiveAnEmptyAsset) {
    struct Case {
        const char* what;
        const char* path;
        const char* text;  // null: no resource at all
        const char* logged;
    } cases[] = {
        {"missing", "Config/NoSuchList", nullptr, "no text resource Config/NoSuchList for UpgradeList"},
        {"malformed", "Config/Broken", R"({"m_Details":[{"stat":"Stamina")", "UpgradeList Config/Broken could not be read"},
        {"not an object", "Config/Number", "5", "UpgradeList Config/Number is not a list asset"},
    };
    // Load gives a list in each case, so a caller can use the result without a null check; the
    // logged text is what tells the three failures apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        // For the missing case no override is set, which leaves the path without any text.
        if (c.text) engine::Resources::SetOverride(c.path, c.text);
        auto list = ListAssets::Load<UpgradeList>(c.path);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(0, list->Count());
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.logged)) << (Log::Entries().empty() ? "" : Log::Entries().back().text);
    }
}

TEST_F(ListAssetTest, BadElementsAreLeftOutWithAWarningAndTheRestIsKept) {
    engine::Resources::SetOverride("Config/Group", R"({"m_Details":["Health","NoSuchStat","Stamina"]})");
    auto group = ListAssets::Load<UpgradeGroup>("Config/Group");
    // The unknown name is dropped and the list closes up, so later elements move forward by one.
    EXPECT_EQ((std::vector<StatsList>{StatsList::Health, StatsList::Stamina}), group->m_Details);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "NoSuchStat"));
}

TEST_F(ListAssetTest, HooksRunOnLoadAndWhenTheLastHolderLetsGo) {
    engine::Resources::SetOverride("Config/Hooked", R"({"m_Details":[1,2,3]})");
    auto list = ListAssets::Load<HookedList>("Config/Hooked");
    // A second holder of the record, needed because the list and its own pointer are gone by the
    // last check.
    auto calls = list->calls;
    // Loaded with its list in place, then enabled.
    EXPECT_EQ((std::vector<std::string>{"Awake:3", "OnEnable"}), *calls);
    // The cache lets go of its share, but the test still holds the list, so no closing hook may
    // run yet.
    ListAssets::Unload();
    EXPECT_EQ(2u, calls->size());  // still held here
    // The last share goes here, which disables and then destroys the asset in that order.
    list.reset();
    EXPECT_EQ((std::vector<std::string>{"Awake:3", "OnEnable", "OnDisable", "OnDestroy"}), *calls);
}

TEST_F(ListAssetTest, TemplateElementsAreReadByTemplateName) {
    engine::Templates::Register("Tests/Sedan", [](engine::GameObject& root) { root.AddComponent<Marker>()->id = 7; });
    engine::Templates::Register("Tests/Plain", [](engine::GameObject&) {});
    auto list = ListAssets::FromText<MarkerList>(R"({"m_Details":["Tests/Sedan","Tests/Plain","Tests/Nothing"]})", "test");
    // Entries that cannot be resolved stay as empty references, so positions match the text,
    // unlike unknown enum names, which are left out. Users of such a list have to test an element
    // before using it.
    ASSERT_EQ(3, list->Count());
    ASSERT_TRUE(list->Item(0));
    EXPECT_EQ(7, list->Item(0)->id);
    EXPECT_FALSE(list->Item(1));  // a template without the component
    EXPECT_FALSE(list->Item(2));  // no such template
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no template \"Tests/Nothing\""));
}

TEST_F(ListAssetTest, AssetElementsAreReadInline) {
    auto list = ListAssets::FromText<TestMissionList>(
        R"({"m_Details":[{"missionId":3,"title":"Heist"},null,{"missionId":5}]})", "test");
    // A null in the text keeps its place as a null pointer, so the mission with id 5 is still
    // found at index 2. It names no title, and that is accepted too.
    ASSERT_EQ(3, list->Count());
    EXPECT_EQ(3, list->Item(0)->missionId);
    EXPECT_EQ("Heist", list->Item(0)->title);
    EXPECT_EQ(nullptr, list->Item(1));
    EXPECT_EQ(5, list->Item(2)->missionId);
}
