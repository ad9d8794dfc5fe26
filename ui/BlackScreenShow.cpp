/*
 * Update polls the teleport flag, clears it and starts Cover, which holds, fades and then hides
 * the screen. The two share covering_, which tells Update whether routine_ is still at work.
 */
#include "ui/BlackScreenShow.h"

#include "common/Services.h"
#include "engine/core/GameObject.h"

namespace {
void SetAlpha(engine::Image& image, float alpha) {
    engine::Color c = image.GetColor();
    c.a = alpha;
    image.SetColor(c);
}
}  // namespace

void BlackScreenShow::Update() {
    IPropertyTeleport* teleport = Services::Current().propertyTeleport.Get();
    if (!teleport || !teleport->TeleportState()) return;
    teleport->ClearTeleportState();
    engine::Image* screen = BlackScreen.Get();
    if (!screen) return;
    // Without this stop, two routines would fade the same image, and the older one would hide it
    // early.
    if (covering_) StopCoroutine(routine_);
    SetAlpha(*screen, 1);
    screen->gameObject().SetActive(true);
    covering_ = true;
    routine_ = StartCoroutine(Cover());
}

engine::Routine BlackScreenShow::Cover() {
    co_await engine::WaitForSeconds{HoldTime};
    while (true) {
        engine::Image* screen = BlackScreen.Get();
        if (!screen || screen->GetColor().a <= 0) break;
        // From 1, steps of 0.006 pass zero after about 167 frames, and the check above then ends
        // the loop.
        SetAlpha(*screen, screen->GetColor().a - FadePerFrame);
        co_await engine::NextFrame{};
    }
    covering_ = false;
    if (IPropertyTeleport* teleport = Services::Current().propertyTeleport.Get()) teleport->ClearTeleportState();
    if (engine::Image* screen = BlackScreen.Get()) {
        SetAlpha(*screen, 1);
        screen->gameObject().SetActive(false);
    }
}
