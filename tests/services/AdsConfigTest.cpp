/*
 * Feeds configuration texts to the shared PlaceholderReader and checks the placement blocks,
 * default values and network flags it then gives out. A text enters by one of three ways: Parse
 * takes it directly, getfromFile reads the AdsConfig resource, and setRemoteJson takes a remote
 * text and can fall back to that resource. Because the reader is a single object, each test loads
 * its own text before it asks anything. The flag rules are checked from a table, one row for each
 * configuration.
 */
#include <string>

#include "tests/services/AdsTestSupport.h"

namespace {

class AdsConfigTest : public ads_test::AdsTest {};

TEST_F(AdsConfigTest, MissingMembersReadWithTheirDefaultsAndUnknownPlacementsGiveDefault) {
    PlaceholderReader& reader = PlaceholderReader::Instance();
    ASSERT_TRUE(reader.Parse(R"({"Default": {"Name": "Default", "Inter": {"Enabled": true, "Network": 2}}})"));
    // Menu is a known placement that the text leaves out. It gets a block with default members,
    // disabled and on network 0, and does not inherit the enabled network 2 of Default.
    const Placeholder* menu = reader.getPlceHolderObj(Placeholders::Menu);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->Inter.Enabled);
    EXPECT_EQ(menu->Inter.Network, 0);
    const AdType& config = reader.getPlceHolderObj("Configs")->Config;
    EXPECT_EQ(config.SDK_adTimerInter, 30);
    EXPECT_EQ(config.SDKmaxWaitToShowOpenAd, 7);
    EXPECT_EQ(config.SDKAdBreakTimer, 90);
    EXPECT_TRUE(config.SDKEnableLogs);
    EXPECT_TRUE(config.byPassCutomRateUsDialog);
    EXPECT_EQ(config.ReviewDialogType, 2);
    // Values beyond either end of the known placements do get the Default block, unlike Menu
    // above.
    for (Placeholders outside : {static_cast<Placeholders>(13), static_cast<Placeholders>(-1)}) {
        const Placeholder* block = reader.getPlceHolderObj(outside);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->Name, "Default");
        EXPECT_TRUE(block->Inter.Enabled);
    }
    // Pointer equality shows that the two names share one block. An unknown name gives null, where
    // an unknown enum value gives Default, so callers that look up by name have to check the
    // result.
    EXPECT_EQ(reader.getPlceHolderObj("Mrect"), reader.getPlceHolderObj("BannerAds"));
    EXPECT_EQ(reader.getPlceHolderObj("Nonsense"), nullptr);
}

TEST_F(AdsConfigTest, ShippedResourceParsesAndEveryGamePlacementHasItsBlock) {
    PlaceholderReader& reader = PlaceholderReader::Instance();
    reader.getfromFile();
    // Stops the test here if the resource did not parse, since the lookups below are dereferenced
    // without a check.
    ASSERT_TRUE(reader.HasRoot());
    for (Placeholders p : {Placeholders::GamePlay, Placeholders::Menu, Placeholders::Reward, Placeholders::Shop, Placeholders::AdBreak,
                           Placeholders::Revive})
        EXPECT_TRUE(reader.getPlceHolderObj(p)->Inter.Enabled) << PlaceholderName(p);
    EXPECT_TRUE(reader.getPlceHolderObj(Placeholders::Reward)->RV.Enabled);
    EXPECT_TRUE(reader.isMaxEnabled);
    EXPECT_TRUE(reader.areInterMax);
}

TEST_F(AdsConfigTest, BrokenResourceLeavesNoConfigurationAndOneError) {
    // The override has to be in place before getfromFile reads the resource. The text breaks off
    // after a colon, so it cannot parse.
    engine::Resources::SetOverride("AdsConfig", "{ \"Default\": ");
    PlaceholderReader& reader = PlaceholderReader::Instance();
    reader.getfromFile();
    EXPECT_FALSE(reader.HasRoot());
    // Without a root there is nothing to fall back on, and even the Default placement gives null.
    EXPECT_EQ(reader.getPlceHolderObj(Placeholders::Default), nullptr);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
}

// `name` becomes the suffix of the test's name, so gtest needs it to be unique and made of
// letters, digits or underscores.
struct FlagCase {
    const char* name;
    const char* json;
    // The rows fill these by position, so reordering them would silently change what each row
    // expects.
    bool max, admob, interMax, interAdmob, rvMax, rvAdmob;
};

class NetworkFlagsTest : public ads_test::AdsTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(NetworkFlagsTest, FlagsFollowTheNetworkEachShowRuleUses) {
    const FlagCase& c = GetParam();
    PlaceholderReader& reader = PlaceholderReader::Instance();
    ASSERT_TRUE(reader.Parse(c.json));
    EXPECT_EQ(reader.isMaxEnabled, c.max);
    EXPECT_EQ(reader.isAdmobEnabled, c.admob);
    EXPECT_EQ(reader.areInterMax, c.interMax);
    EXPECT_EQ(reader.areInterAdmob, c.interAdmob);
    EXPECT_EQ(reader.areRewardedMax, c.rvMax);
    EXPECT_EQ(reader.areRewardedAdmob, c.rvAdmob);
}

// The six flags read as overall, interstitial and rewarded pairs, first network before second.
// SecondNetworkOnly, for example, sets only the second and the fourth: the second network is on,
// and on for interstitials. FailOverStartsTheSecond also expects the last flag, although its text
// has no rewarded block.
INSTANTIATE_TEST_SUITE_P(
    Configs, NetworkFlagsTest,
    testing::Values(
        // Network 0 shows on the first network, so an enabled block left at 0 starts and preloads it.
        FlagCase{"EnabledNetworkZeroIsTheFirst", R"({"GamePlay": {"Inter": {"Enabled": true}}, "Reward": {"RV": {"Enabled": true}}})", true,
                 false, true, false, true, false},
        FlagCase{"DisabledBlocksNeedNoNetwork", R"({"GamePlay": {"Inter": {"Enabled": false}}})", false, false, false, false, false, false},
        FlagCase{"SecondNetworkOnly", R"({"GamePlay": {"Inter": {"Enabled": true, "Network": 2}}})", false, true, false, true, false, false},
        // The fail-over alone still starts the second network and preloads on it.
        FlagCase{"FailOverStartsTheSecond",
                 R"({"GamePlay": {"Inter": {"Enabled": true, "Network": 1}}, "Configs": {"Config": {"ShowAdmobOnMaxFailOver": true}}})", true,
                 true, true, true, false, true},
        // App-open ads read 0 as the second network.
        FlagCase{"OpenAdZeroIsTheSecond", R"({"OpenAds": {"OpenAd": {"ShowOnLaunch": true}}})", false, true, false, false, false, false}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// The reader refuses only texts shorter than 50 characters; the remote-values caller is the one
// that hands over only longer texts.
TEST_F(AdsConfigTest, RemoteTextShorterThanFiftyCharactersIsRefused) {
    PlaceholderReader& reader = PlaceholderReader::Instance();
    // The local resource has GamePlay switched on, so a remote text that is taken shows as a
    // change to off.
    reader.getfromFile();
    // 49 characters of a valid configuration that would switch GamePlay off: refused.
    std::string fortyNine = R"({"GamePlay":{"Inter":{"Enabled":false}}         })";
    // Guards the padding: if the literal were edited, the test could pass without touching the
    // limit.
    ASSERT_EQ(fortyNine.size(), 49u);
    EXPECT_FALSE(reader.setRemoteJson(fortyNine));
    EXPECT_TRUE(engine::Log::Contains("Failed to Read Placeholder Json from Remote"));
    EXPECT_TRUE(reader.getPlceHolderObj(Placeholders::GamePlay)->Inter.Enabled);
    // A trailing space is valid JSON whitespace, so only the length changes and the same
    // configuration is now accepted.
    std::string fifty = fortyNine + " ";
    ASSERT_EQ(fifty.size(), 50u);
    EXPECT_TRUE(reader.setRemoteJson(fifty));
    EXPECT_FALSE(reader.getPlceHolderObj(Placeholders::GamePlay)->Inter.Enabled);
    // An unparsable long text falls back to the local resource.
    EXPECT_FALSE(reader.setRemoteJson(std::string(60, '{')));
    // GamePlay was off after the accepted text, so being on again proves that the local resource
    // was loaded anew and the old remote values did not stay.
    EXPECT_TRUE(reader.getPlceHolderObj(Placeholders::GamePlay)->Inter.Enabled);
}

}  // namespace
