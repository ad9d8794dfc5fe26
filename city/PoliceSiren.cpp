/*
 * Runs a police car's siren, lights and map marks while a dummy driver is in it. Init sets the
 * sound and, after a delay, looks for the driver; finding one starts everything, and his exit
 * event leads to DeInit. The lights alternate on physics updates, the marks in a coroutine that
 * counts frames.
 */
#include "city/PoliceSiren.h"

#include "city/DummyDriver.h"

using namespace engine;

namespace {
void Show(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

void PoliceSiren::Awake() {
    slowUpdateProc = SlowUpdateProc([this] { ChangeLight(); }, ChangeLightTime);
    DeInit();
}

void PoliceSiren::Init() {
    // DeInit takes the clip away, so it has to be set again before each start.
    if (SirenSound && SirenAudioSource) SirenAudioSource->SetClip(SirenSound);
    // Stopping the earlier search keeps repeated Init calls from starting the siren twice.
    StopCoroutine(lookForDriver);
    lookForDriver = StartCoroutine(LookForDriver());
}

Routine PoliceSiren::LookForDriver() {
    co_await WaitForSeconds{DriverLookDelay};
    InitDummyDriver();
}

void PoliceSiren::InitDummyDriver() {
    currentDummyDriver = GetComponentInChildren<DummyDriver>();
    DummyDriver* driver = currentDummyDriver.Get();
    // Without a driver the siren stays silent and dark.
    if (!driver) return;
    exitHandler = driver->DummyExitEvent.Add(*this, [this] { DeInit(); });
    if (SirenAudioSource) SirenAudioSource->Play();
    StopCoroutine(changeMarks);
    changeMarks = StartCoroutine(ChangeMarks());
    working = true;
}

void PoliceSiren::FixedUpdate() {
    if (working) slowUpdateProc.ProceedOnFixedUpdate();
}

void PoliceSiren::ChangeLight() {
    // One flag drives both lamps, so exactly one of the two is switched on at a time.
    activeRedLight = !activeRedLight;
    Show(RedLight.Get(), activeRedLight);
    Show(BlueLight.Get(), !activeRedLight);
}

Routine PoliceSiren::ChangeMarks() {
    // Has no end of its own; DeInit stops it through the stored handle.
    while (true) {
        activeRedMark = !activeRedMark;
        Show(RedMark.Get(), activeRedMark);
        Show(BlueMark.Get(), !activeRedMark);
        for (int i = 0; i < ChangeMarkerWaitingFrame; ++i) co_await WaitForEndOfFrame{};
    }
}

void PoliceSiren::DeInit() {
    if (SirenAudioSource) {
        SirenAudioSource->Stop();
        SirenAudioSource->SetClip(nullptr);
    }
    for (GameObject* o : {BlueLight.Get(), RedLight.Get(), BlueMark.Get(), RedMark.Get()}) Show(o, false);
    // The listener must be removed before the driver reference and the id are reset, as both are
    // needed to find it.
    if (DummyDriver* driver = currentDummyDriver.Get(); driver && exitHandler >= 0) driver->DummyExitEvent.Remove(exitHandler);
    exitHandler = -1;
    currentDummyDriver = nullptr;
    working = false;
    StopCoroutine(changeMarks);
    changeMarks = {};
}
