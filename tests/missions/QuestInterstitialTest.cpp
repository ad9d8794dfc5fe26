#include <gtest/gtest.h>

#include "common/Services.h"
#include "missions/GameEventManager.h"
#include "missions/Tasks.h"
#include "tests/missions/QwestFixture.h"
#include "tests/support/ServiceFakes.h"

namespace {

// Every resolved quest, repeatable or not, asks for one game-play interstitial; a failed one does not.
TEST_F(QwestTest, AResolvedQuestAsksForOneGamePlayInterstitial) {
    auto& ads = testing_support::JoinFake<testing_support::InterstitialFake>(Services::Current().interstitials);
    auto reach = Task<ReachPointTask>();
    auto q = Quest("Reach", {reach}, 10);
    hub->StartQwest(q);
    EXPECT_TRUE(ads.shown.empty());
    hub->Event->PointReachedEvent({}, reach.get());
    EXPECT_EQ(ads.shown, std::vector<std::string>{"GamePlay Inter Ad"});

    auto drive = Task<DriveToPointTask>();  // on foot: steps back at once and fails
    hub->StartQwest(Quest("Drive", {drive}));
    EXPECT_EQ(ads.shown.size(), 1u);
}

}  // namespace
