#pragma once
#include <memory>

#include "city/DummyDriver.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "framework/IInitable.h"
#include "framework/SlowUpdateProc.h"


// On a police vehicle: while an NPC driver sits in it, the siren sounds and the red and blue
// lights (and their map marks) take turns; the driver getting out stops it all. Handed out
// without a driver it stays silent and dark.
class PoliceSiren : public engine::Behaviour, public IInitable {
public:
    static constexpr int ChangeMarkerWaitingFrame = 15;
    static constexpr float DriverLookDelay = 0.2f;

    engine::Ref<engine::GameObject> BlueLight, RedLight;
    engine::Ref<engine::GameObject> BlueMark, RedMark;
    float ChangeLightTime = 0.5f;
    engine::Ref<engine::AudioSource> SirenAudioSource;
    std::shared_ptr<engine::AudioClip> SirenSound;
    bool working = false;
    bool activeRedLight = false;
    bool activeRedMark = false;
    engine::Ref<DummyDriver> currentDummyDriver;

    void Awake() override;
    void Init() override;
    void DeInit() override;
    // Takes the NPC driver sitting in the vehicle now; only with one the siren starts.
    void InitDummyDriver();
    void FixedUpdate() override;
    // The light step: red and blue change places.
    void ChangeLight();

private:
    engine::Routine LookForDriver();
    engine::Routine ChangeMarks();
    SlowUpdateProc slowUpdateProc;
    engine::RoutineHandle lookForDriver, changeMarks;
    int exitHandler = -1;
};
