// The hostile modes hide the quest objects; showing them again leaves the pool's copies alone.
#include "tests/missions/QwestFixture.h"

#include "framework/Preferences.h"
#include "missions/IdentifyingTag.h"

namespace {
using engine::GameObject;

class QuestHidingTest : public QwestTest {
protected:
    // Adds the tag before setting the active state; `active` false stands for a pooled copy that
    // is not in use.
    static GameObject* Tagged(const char* name, const char* tag, bool active) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<IdentifyingTag>()->knownTag = tag;
        go->SetActive(active);
        return go;
    }
};

TEST_F(QuestHidingTest, HidingSwitchesOffQuestObjectsAndShowingBringsBackOnlyThose) {
    GameObject* start = Tagged("Start", IdentifyingTag::kQuest, true);
    GameObject* vacant = Tagged("VacantInPool", IdentifyingTag::kQuest, false);
    GameObject* other = Tagged("Shop", "Shop", true);
    // Called directly, so the list of quest objects is made here, with no wait for the delay.
    hub->DelayedQuestDisable();
    EXPECT_FALSE(start->ActiveSelf());
    EXPECT_TRUE(other->ActiveSelf()) << "only the quest tag is switched";
    EXPECT_FALSE(hub->QuestsShown());
    GameObject* late = Tagged("Late", IdentifyingTag::kQuest, true);
    hub->DelayedQuestDisable();
    EXPECT_TRUE(late->ActiveSelf()) << "the list is made once, at the first call";
    hub->DelayedQuestEnable();
    EXPECT_TRUE(start->ActiveSelf());
    EXPECT_FALSE(vacant->ActiveSelf()) << "a vacant pooled copy stays in the pool";
    EXPECT_TRUE(hub->QuestsShown());
}

// A hostile mode hides them again 1.4 s into the scene; the open world does not.
TEST_F(QuestHidingTest, AHostileModeHidesTheQuestsAgainAfterTheStart) {
    for (int zombie : {0, 1}) {
        // The flag is set before the second manager exists, so that manager sees this pass's value
        // whenever it reads it.
        Preferences::SetIsZombieMode(zombie);
        GameObject* start = Tagged("Start", IdentifyingTag::kQuest, true);
        auto* second = GameObject::Create("Events2")->AddComponent<GameEventManager>();
        Frames(1);
        // The two checks fall at about 1.3 s and 1.5 s, on either side of the delay.
        Seconds(1.3f);
        EXPECT_TRUE(start->ActiveSelf());
        Seconds(0.2f);
        EXPECT_EQ(start->ActiveSelf(), zombie == 0) << "zombie flag " << zombie;
        // The extra frame lets both objects go before the next pass creates its own pair under the
        // same names.
        engine::Destroy(&second->gameObject());
        engine::Destroy(start);
        Frames(1);
    }
    // The last pass leaves the flag at 1, so it is put back for the tests that follow.
    Preferences::SetIsZombieMode(0);
}

}  // namespace
