/*
 * Drives a camera event zone by calling its trigger handlers directly and checks what it changes
 * and what it gives back. A marked collider sets the zone off, which may alter a config value,
 * switch a sub-mode, play an effect or send a message; leaving or a timeout can undo a config
 * change. The zone must remember the config it changed, since another camera mode may be active
 * when it restores, so values are read from the foot and car tables separately.
 */
#include "camera/CameraConfigs.h"
#include "camera/CameraEvent.h"
#include "engine/core/Messages.h"
#include "engine/physics/BoxCollider.h"
#include "tests/camera/RigTestSupport.h"

using camera::ConfigValue;
using camera::EventType;
using camera_test::RigTest;

namespace {

class Receiver : public engine::Behaviour {
public:
    const engine::MessageTable* Messages() const override {
        // One table serves all receivers. Messages are delivered by name, so a handler not listed
        // here cannot be reached through it.
        static const engine::MessageTable table = engine::MessageTable::Of<Receiver>({{"ZoneIn", &Receiver::ZoneIn}});
        return &table;
    }
    void ZoneIn() { ++calls; }
    int calls = 0;
};

class CameraEventTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        zone = engine::GameObject::Create("Zone")->AddComponent<CameraEvent>();
        marked = Collider("Marked", true);
        other = Collider("OtherMarked", true);
        plain = Collider("Plain", false);
    }
    static engine::Collider* Collider(const char* name, bool mark) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (mark) go->AddComponent<CameraTrigger>();
        return go->AddComponent<engine::BoxCollider>(engine::Vector3(1, 1, 1));
    }
    // The config sits on the same object as its mode, so it stays readable while another mode is
    // active.
    ThirdPersonConfig& Foot() { return *rig.thirdPerson->gameObject().GetComponent<ThirdPersonConfig>(); }
    CarConfig& Car() { return *rig.vehicle->gameObject().GetComponent<CarConfig>(); }
    void FovEvent(bool smooth) {
        zone->Type = EventType::ConfigParam;
        zone->StringParam0 = "FOV";
        zone->ConfigParamValueType = ConfigValue::Range;
        zone->ConfigParamFloat = 30;
        zone->RestoreOnExit = true;
        zone->SmoothFloatParams = smooth;
        zone->SmoothTimeout = 0.5f;
    }
    CameraEvent* zone = nullptr;
    engine::Collider *marked = nullptr, *other = nullptr, *plain = nullptr;
};

TEST_F(CameraEventTest, AModeChangeInsideTheZoneRestoresTheEnteredConfigurationOnly) {
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        FovEvent(smooth);
        zone->OnTriggerEnter(*marked);
        Seconds(1);
        EXPECT_FLOAT_EQ(Foot().GetFloat("Default", "FOV"), 30.0f);
        // Makes the car's config the current one between entry and exit. A zone that restored into
        // whichever config is current would write to the car and leave the foot at 30.
        rig.manager->SetMode(Modes2::Type::ThirdPersonVehicle, true);
        Frames(2);
        zone->OnTriggerExit(*marked);
        Seconds(1);
        EXPECT_FALSE(zone->SetOff());
        EXPECT_FLOAT_EQ(Foot().GetFloat("Default", "FOV"), 60.0f);
        EXPECT_FLOAT_EQ(Car().GetFloat("Default", "FOV"), 60.0f);  // nothing leaked into the car's table
        rig.manager->SetMode(Modes2::Type::ThirdPerson, true);
        Frames(2);
    }
}

TEST_F(CameraEventTest, LeavingWithAnotherMarkedColliderDoesNotRestore) {
    FovEvent(false);
    zone->OnTriggerEnter(*marked);
    zone->OnTriggerEnter(*other);  // refused while set off
    // This collider's entry was refused, so its exit does not end the event that the first
    // collider started.
    zone->OnTriggerExit(*other);
    EXPECT_TRUE(zone->SetOff());
    EXPECT_FLOAT_EQ(Foot().GetFloat("Default", "FOV"), 30.0f);
}

TEST_F(CameraEventTest, TheTimeoutRestoresAfterTheLastEntryEvenWhileInside) {
    FovEvent(false);
    zone->RestoreOnExit = false;
    zone->RestoreOnTimeout = true;
    zone->RestoreTimeout = 1;
    zone->OnTriggerEnter(*marked);
    Seconds(0.6f);
    zone->OnTriggerEnter(*plain);  // any entry restarts the countdown
    Seconds(0.6f);
    // This is 1.2 s after the first entry but 0.6 s after the second, so the value still holds; at
    // 1.7 s, 1.1 s after the second, it has been restored.
    EXPECT_FLOAT_EQ(Foot().GetFloat("Default", "FOV"), 30.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Foot().GetFloat("Default", "FOV"), 60.0f);
}

TEST_F(CameraEventTest, TweensEndingInOneFrameFinishOnConsecutiveFrames) {
    zone->SmoothParam("Default", "FOV", 60, 40, 0.1f);
    zone->SmoothParam("Default", "Distance", 2, 4, 0.1f);
    // Tweens made outside an entry have no configuration: they only count down.
    Seconds(0.1f + 1.0f / 60.0f);
    // Both tweens run out together, yet one is still listed: a frame finishes at most one, and the
    // other goes on the next frame.
    EXPECT_EQ(zone->TweenCount(), 1u);
    Frames(1);
    EXPECT_EQ(zone->TweenCount(), 0u);
}

TEST_F(CameraEventTest, ASubModeEventSwitchesAndSwitchesBack) {
    zone->Type = EventType::ConfigMode;
    zone->StringParam0 = "Aim";
    zone->RestoreOnExit = true;
    zone->OnTriggerEnter(*marked);
    EXPECT_EQ(Foot().GetCurrentMode(), "Aim");
    zone->OnTriggerExit(*marked);
    EXPECT_EQ(Foot().GetCurrentMode(), "Default");
    // Entered while already there: nothing switches either way.
    Foot().SetCameraMode("Aim");
    zone->OnTriggerEnter(*marked);
    zone->OnTriggerExit(*marked);
    EXPECT_EQ(Foot().GetCurrentMode(), "Aim");
}

TEST_F(CameraEventTest, EffectsPlayAndMessagesReachOnlyNamedHandlers) {
    zone->Type = EventType::Effect;
    zone->CameraEffect = CameraEffects::Type::FireKick;
    zone->OnTriggerEnter(*marked);
    // Create returns the existing FireKick, so this reads the one the zone started.
    EXPECT_TRUE(rig.effects->Create(CameraEffects::Type::FireKick)->Playing());

    CameraEvent* message = engine::GameObject::Create("MessageZone")->AddComponent<CameraEvent>();
    engine::GameObject* target = engine::GameObject::Create("Receiver");
    Receiver* receiver = target->AddComponent<Receiver>();
    message->Type = EventType::CustomMessage;
    message->CustomObject = target;
    message->StringParam0 = "ZoneIn";
    message->StringParam1 = "Destroy";  // not in the receiver's table: nobody answers
    message->RestoreOnExit = true;
    message->OnTriggerEnter(*plain);  // unmarked: nothing
    EXPECT_EQ(receiver->calls, 0);
    message->OnTriggerEnter(*marked);
    message->OnTriggerExit(*marked);
    // Entry sends StringParam0 and exit StringParam1, so only the entry reaches a handler.
    EXPECT_EQ(receiver->calls, 1);
}

TEST_F(CameraEventTest, WithoutACameraModeTheEventRecordsNothing) {
    FovEvent(false);
    engine::Destroy(&rig.manager->gameObject());
    // The frame lets the destruction take effect before the entry. The foot's config outlives the
    // manager and can still be read.
    Frames(1);
    zone->OnTriggerEnter(*marked);
    zone->OnTriggerExit(*marked);
    EXPECT_FLOAT_EQ(Foot().GetFloat("Default", "FOV"), 60.0f);
}

}  // namespace
