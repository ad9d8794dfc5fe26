// Volumes, mutes and their listeners; point sounds by type and name; the settings toggle; the
// ambient zones' distances, fades and inner zones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/AmbientSoundPoint.h"
#include "framework/BaseProfile.h"
#include "common/Services.h"
#include "framework/PoolManager.h"
#include "framework/SoundManager.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/Matchers.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;
using engine::Vector3;

class SoundTest : public testing_support::WorldTest {
protected:
    // The sound settings outlive a world, so they are reset before it is built and again after it
    // is gone; otherwise a volume set in one test would be the starting value of the next. The
    // pool has to exist before a point sound is played.
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        GameObject::Create("PoolManager")->AddComponent<PoolManager>();
    }
    void TearDown() override {
        WorldTest::TearDown();
        testing_support::ResetProcessState();
    }
    SoundManager& Sound() { return SoundManager::instance(); }
    // Play-on-awake is off, so a source made from the template sounds only when the code under
    // test starts it.
    static GameObject* SoundTemplate(const char* name) {
        GameObject* t = engine::Templates::Create(name);
        t->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
        return t;
    }
};

TEST_F(SoundTest, MuteFanOutKeepsTheStoredValue) {
    Sound().SetSoundValue(0.8f);
    // -1 is no possible volume, so a listener that was not called can be told from one that was
    // given 0.
    float general = -1, inGame = -1, music = -1;
    GameObject* owner = GameObject::Create("Listener");
    Sound().AddValueChangeByType(SoundManager::SoundType::Sound, *owner, [&](float v) { general = v; });
    Sound().AddValueChangeByType(SoundManager::SoundType::GameSound, *owner, [&](float v) { inGame = v; });
    Sound().AddValueChangeByType(SoundManager::SoundType::Music, *owner, [&](float v) { music = v; });

    // Muting changes what listeners are told, not what is stored: those for in-game sound get 0,
    // the general ones still get 0.8, and GetSoundValue() stays at 0.8. That stored value is what
    // the end of the mute hands back.
    Sound().SetGameSoundMuted(true);
    EXPECT_FLOAT_EQ(inGame, 0);
    EXPECT_FLOAT_EQ(general, 0.8f);
    EXPECT_FLOAT_EQ(Sound().GetSoundValue(), 0.8f);
    EXPECT_EQ(music, -1);  // music listeners hear nothing of the sound mutes

    Sound().SetMusicMuted(true);
    EXPECT_FLOAT_EQ(music, 0);
    EXPECT_FLOAT_EQ(Sound().GetMusicValue(), 1.0f);
    Sound().SetGameSoundMuted(false);
    EXPECT_FLOAT_EQ(inGame, 0.8f);
    // Values survive in the profile store for the next run.
    SoundManager::DestroyInstance();
    // instance() builds a new manager here, so the 0.8 has to come from the store and not from
    // memory.
    EXPECT_FLOAT_EQ(Sound().GetSoundValue(), 0.8f);
}

// The first change proves that the listener works and that adding it did not call it; the count
// then has to stay at 1 once its owner is gone.
TEST_F(SoundTest, ListenerOfADestroyedComponentIsNotCalled) {
    GameObject* owner = GameObject::Create("Listener");
    int calls = 0;
    Sound().AddValueChangeByType(SoundManager::SoundType::Sound, *owner, [&](float) { ++calls; });
    Sound().SetSoundValue(0.5f);
    engine::DestroyImmediate(owner);
    Sound().SetSoundValue(0.4f);
    EXPECT_EQ(calls, 1);
}

// currentVolume is worked out afresh from Volume and the value sent, 0.8 x 0.5 = 0.4. Scaling the
// previous result instead would leave 0 after a mute for good, or 0.2 after a second 0.5.
TEST_F(SoundTest, PointVolumeTakesTheNewValueOnce) {
    GameObject* object = GameObject::Create("PointSoundManager");
    auto* psm = object->AddComponent<PointSoundManager>();
    psm->Volume = 0.8f;
    Sound().SetSoundValue(0.5f);
    EXPECT_FLOAT_EQ(psm->currentVolume, 0.8f * 0.5f);
    // A pause and its end give the value back, not its square.
    Sound().SetGameSoundMuted(true);
    EXPECT_FLOAT_EQ(psm->currentVolume, 0);
    Sound().SetGameSoundMuted(false);
    EXPECT_FLOAT_EQ(psm->currentVolume, 0.8f * 0.5f);
}

TEST_F(SoundTest, ByTypeAndByName) {
    auto* psm = GameObject::Create("PointSoundManager")->AddComponent<PointSoundManager>();
    psm->pointSound = engine::Ref<GameObject>(SoundTemplate("PointSound"));
    auto first = engine::AudioClip::Tone("First", 440, 0.5f);
    auto second = engine::AudioClip::Tone("Second", 660, 0.5f);
    // Both entries share a name and a type but differ in clip and volume, so the checks below can
    // tell which one was chosen.
    psm->AudioClips = {{"Bang", {}, first, 1, TypeOfSound::Explosion}, {"Bang", {}, second, 0.5f, TypeOfSound::Explosion}};

    GameObject* played = psm->PlaySoundAtPoint(Vector3(1, 2, 3), std::string("Bang"));
    ASSERT_NE(played, nullptr);
    auto* source = played->GetComponent<engine::AudioSource>();
    EXPECT_EQ(source->Clip(), second);  // the later entry of a name wins
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_THAT(played->transform().Position(), testing_support::VectorNear(Vector3(1, 2, 3), 1e-4f));

    // No entry has this type. A failed lookup gives null and logs an error, so callers have to
    // test the result.
    EXPECT_EQ(psm->PlaySoundAtPoint(Vector3::Zero(), TypeOfSound::Klaxon), nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Wrong type"));
    EXPECT_EQ(psm->PlaySoundAtPoint(Vector3::Zero(), std::string("Nope")), nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Wrong sound name"));
    EXPECT_EQ(psm->PlaySound(nullptr, Vector3::Zero(), 1, nullptr), nullptr);

    // The pooled object goes back after the clip's length.
    EXPECT_EQ(PoolManager::Instance().ItemInUseCount(), 1);
    // The clip lasts 0.5 s, so 0.6 s is just enough for the object to return.
    Seconds(0.6f);
    EXPECT_EQ(PoolManager::Instance().ItemInUseCount(), 0);
}

// Instance() gives null and logs when there is no manager; it does not throw. The text is compared
// literally, so it has to change together with the message.
TEST_F(SoundTest, MissingManagerIsLogged) {
    EXPECT_EQ(PointSoundManager::Instance(), nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "PointSoundManager is no initialized"));
}

TEST_F(SoundTest, ToggleOnFromZeroGivesHalfAndMovesTheSlider) {
    Sound().SetSoundValue(0);
    GameObject* object = GameObject::Create("SoundToggle");
    auto* toggle = object->AddComponent<engine::Toggle>();
    auto* slider = GameObject::Create("Slider")->AddComponent<engine::Slider>();
    auto* binder = object->AddComponent<SoundButtonToggle>();
    binder->ValueSlider = engine::Ref<engine::Slider>(slider);
    // The slider is assigned before this first frame, in which the binder brings the toggle in
    // line with the stored 0.
    Frames(1);
    EXPECT_FALSE(toggle->IsOn());

    // The stored 0 holds no earlier volume to return to, so switching on gives 0.5. Switching off
    // writes 0 to the stored value itself, unlike a mute, which leaves it alone.
    toggle->SetIsOn(true);
    EXPECT_FLOAT_EQ(Sound().GetSoundValue(), 0.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    toggle->SetIsOn(false);
    EXPECT_FLOAT_EQ(Sound().GetSoundValue(), 0);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    // A value set elsewhere turns the toggle on.
    Sound().SetSoundValue(0.7f);
    EXPECT_TRUE(toggle->IsOn());
}

// Music is set to a different value, 0.5, so the 0.6 on the source shows that it follows the sound
// volume. No frame passes, so the binder has to be listening as soon as it is added.
TEST_F(SoundTest, BinderScalesItsSource) {
    Sound().SetMusicValue(0.5f);
    GameObject* object = GameObject::Create("Player");
    auto* source = object->AddComponent<engine::AudioSource>();
    auto* binder = object->AddComponent<BaseSoundController>();
    (void)binder;
    Sound().SetSoundValue(0.6f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.6f);
    engine::DestroyImmediate(object);
    Sound().SetSoundValue(0.3f);  // the callback of a destroyed binder does not run
}

// ---- ambient zones ----

class AmbientTest : public SoundTest {
protected:
    // The base SetUp goes first because it resets the process state and builds the world. The fake
    // looks the player up at each request, so a zone sees moves made with PlayerAt().
    void SetUp() override {
        SoundTest::SetUp();
        player = GameObject::Create("Player");
        testing_support::JoinFake<testing_support::PresenceFake>(Services::Current().playerPresence).player = [this]() -> engine::Transform* {
            return &player->transform();
        };
        prefab = SoundTemplate("AmbientPoint");
    }
    // Makes a zone with two looping points: A fades between 0.2 when muted and 1.0, B between 0
    // and 0.6. The different limits show whether each point is handled by its own. A parent makes
    // it an inner zone of that one. The fields are filled in before a frame runs, as the setup
    // uses them.
    AmbientSoundPoint* Zone(const char* name, const Vector3& at, float distance, GameObject* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        object->transform().SetPosition(at);
        auto* zone = object->AddComponent<AmbientSoundPoint>();
        zone->SwitchingDistance = distance;
        zone->AmbiantPointPrefab = engine::Ref<GameObject>(prefab);
        zone->AmbientPoints.push_back(AmbientPoint{"A", {}, 0, engine::AudioClip::Tone("Loop", 220, 1), 1.0f, 0.2f});
        zone->AmbientPoints.push_back(AmbientPoint{"B", {}, 0, engine::AudioClip::Tone("Loop2", 330, 1), 0.6f, 0.0f});
        return zone;
    }
    void PlayerAt(float x) { player->transform().SetPosition(Vector3(x, 0, 0)); }
    GameObject* player = nullptr;
    GameObject* prefab = nullptr;
};

TEST_F(AmbientTest, SphereStartsWithinTheDistanceMutesBeyondNineTenthsStopsBeyond) {
    PlayerAt(8);
    AmbientSoundPoint* zone = Zone("Park", Vector3::Zero(), 10);
    Seconds(0.6f);
    ASSERT_TRUE(zone->SetUpDone());
    EXPECT_EQ(zone->gameObject().Layer(), engine::LayerMask::NameToLayer("AmbiantSound"));
    ASSERT_NE(GameObject::Find("AudioSorses"), nullptr);
    // Sources are gathered under one shared object and named after the zone and the index of the
    // point.
    EXPECT_NE(GameObject::Find("AudioSorses")->transform().Find("Park_0"), nullptr);
    EXPECT_TRUE(zone->IsPlaing);
    EXPECT_FALSE(zone->muting);
    Seconds(20);
    // Both points reach their maximum: the fade moves every point, not only up to the first.
    EXPECT_NEAR(zone->AmbientPoints[0].CurrentVolume, 1.0f, 0.01f);
    EXPECT_NEAR(zone->AmbientPoints[1].CurrentVolume, 0.6f, 0.01f);

    PlayerAt(9.5f);
    Seconds(0.6f);
    EXPECT_TRUE(zone->IsPlaing);
    EXPECT_TRUE(zone->muting);
    Seconds(20);
    // Muted means lowered to the point's minimum of 0.2, while the source goes on playing.
    EXPECT_NEAR(zone->AmbientPoints[0].CurrentVolume, 0.2f, 0.01f);

    PlayerAt(10.5f);
    Seconds(0.6f);
    EXPECT_FALSE(zone->IsPlaing);
    EXPECT_FALSE(zone->AmbientPoints[0].AudioSource->IsPlaying());
}

// At 2 the player is well inside nine tenths of both distances, 4.5 and 45, so the outer zone can
// be muted only because the inner one plays. At 20 the inner zone stops and the outer one, still
// within 45, is no longer muted.
TEST_F(AmbientTest, PlayingInnerZoneMutesTheOuter) {
    PlayerAt(2);
    AmbientSoundPoint* outer = Zone("City", Vector3::Zero(), 50);
    AmbientSoundPoint* inner = Zone("Fountain", Vector3::Zero(), 5, &outer->gameObject());
    Seconds(1.2f);
    EXPECT_TRUE(inner->IsPlaing);
    EXPECT_TRUE(outer->IsPlaing);
    EXPECT_TRUE(outer->muting);
    EXPECT_FALSE(inner->muting);
    PlayerAt(20);
    Seconds(1.2f);
    EXPECT_FALSE(inner->IsPlaing);
    EXPECT_FALSE(outer->muting);
}

// No frame runs here, so only the direct calls to FadeStep() move the volumes. It returns true
// only when all points have arrived; the first point is there from the start and must not end the
// fade for the second.
TEST_F(AmbientTest, FadeStepMovesEveryPointUntilAllArrive) {
    AmbientSoundPoint* zone = Zone("Sea", Vector3::Zero(), 10);
    zone->AmbientPoints[0].CurrentVolume = 1.0f;   // already at its maximum
    zone->AmbientPoints[1].CurrentVolume = 0.0f;   // far below its maximum of 0.6
    EXPECT_FALSE(zone->FadeStep(false, 1.0f));
    EXPECT_GT(zone->AmbientPoints[1].CurrentVolume, 0.0f);
    bool done = false;
    // The limit of 200 turns a fade that never arrives into a failed check and not an endless
    // loop.
    for (int i = 0; i < 200 && !done; ++i) done = zone->FadeStep(false, 1.0f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(zone->AmbientPoints[1].CurrentVolume, 0.6f, 0.002f);
}

}  // namespace
