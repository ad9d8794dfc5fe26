/*
 * Implements the visual and timed steps of a cutscene: a colour ease, a held camera and a plain
 * wait, plus an image fade that runs apart from the manager. The ease and the wait end themselves
 * with EndScene(true), which can start the next frame before it returns, so each tidies up first.
 * The camera step has no end of its own and holds until it is stopped.
 */
#include "city/CutsceneSteps.h"

#include <algorithm>

#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "city/CutscenePanel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "vehicles/PlayerInteractionsManager.h"

void AnimatePanel::StartScene() {
    CutscenePanel* panel = CutscenePanel::Instance();
    img.Reset(panel ? panel->Screen() : nullptr);
    timer = 0;
    CurrentColor = StartColor;
    // The start colour is shown at once, not at the first Update.
    if (engine::Image* i = img.Get()) i->SetColor(CurrentColor);
    Cutscene::StartScene();
}

void AnimatePanel::Update() {
    if (!IsPlaying) return;
    if (timer > TimeOut) {
        EndScene(true);
        return;
    }
    const float dt = engine::Time::DeltaTime();
    timer += dt;
    // Each step covers a share of the distance still left: with dt 0.02, timer 0.5 and Speed 1 it
    // is 0.01, and twice that at timer 1. EndColor is thus approached, and need not be reached by
    // TimeOut.
    const float t = std::clamp(dt * timer * Speed, 0.0f, 1.0f);
    CurrentColor = CurrentColor + (EndColor - CurrentColor) * t;
    if (engine::Image* i = img.Get()) i->SetColor(CurrentColor);
}

void AnimatePanel::EndScene(bool isCheck) {
    // Cleared before the base call, because that may start the next frame, whose own fade would
    // set its start colour on the same image.
    if (engine::Image* i = img.Get()) i->SetColor(engine::Color(0, 0, 0, 0));
    Cutscene::EndScene(isCheck);
}

bool CustscenCameraControl::NextFrameHasShot() const {
    CutsceneManager* manager = mainManager.Get();
    if (!manager) return false;
    const size_t next = static_cast<size_t>(manager->CurrentIndex() + 1);
    if (next >= manager->Scenes.size()) return false;
    for (const auto& part : manager->Scenes[next].Scenes)
        if (dynamic_cast<const CustscenCameraControl*>(part.Get())) return true;
    return false;
}

void CustscenCameraControl::StartScene() {
    Cutscene::StartScene();
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (pim && pim->Player) Target.Reset(&pim->Player->transform());
    CameraManager* cameras = CameraManager::Instance();
    cameraMode = CameraMode;
    if (cameras && cameraMode) {
        cameras->SetMode(cameraMode.Get(), true);
        cameras->SetCameraTarget(Target.Get());
    }
    if (engine::Camera* camera = engine::Camera::Main()) cameraTransform.Reset(&camera->transform());
    HoldCamera();
    // Decided at the start, while the manager's index still names this frame.
    isChangeMode = !NextFrameHasShot();
}

// Without a CameraPosition the camera stays where it is.
void CustscenCameraControl::HoldCamera() {
    engine::Transform* camera = cameraTransform.Get();
    engine::Transform* at = CameraPosition.Get();
    if (camera && at) camera->SetPositionAndRotation(at->Position(), at->Rotation());
}

void CustscenCameraControl::LateUpdate() {
    // Repeated at each late update to overwrite whatever moved the camera in between.
    if (IsPlaying) HoldCamera();
}

void CustscenCameraControl::EndScene(bool isCheck) {
    Cutscene::EndScene(isCheck);
    cameraMode = {};
    if (CameraManager* cameras = CameraManager::Instance(); cameras && isChangeMode) cameras->ResetCameraMode();
}

void CutsceneWait::StartScene() {
    Cutscene::StartScene();
    routine_ = StartCoroutine(Wait());
}

engine::Routine CutsceneWait::Wait() {
    co_await engine::WaitForSeconds{Seconds};
    if (IsPlaying) EndScene(true);
}

void CutsceneWait::EndScene(bool isCheck) {
    // A wait cut short must not fire later and end a newer run of the same part.
    StopCoroutine(routine_);
    Cutscene::EndScene(isCheck);
}

void ImageFader::Start() { StartCoroutine(FadeInAndOut()); }

engine::Routine ImageFader::Fade(float startAlpha, float endAlpha, float duration) {
    float elapsed = 0;
    // A duration of zero or less skips the loop, and with it the division, and goes straight to
    // endAlpha.
    while (elapsed < duration) {
        elapsed += engine::Time::DeltaTime();
        if (engine::Image* i = image.Get()) {
            engine::Color c = i->GetColor();
            c.a = startAlpha + (endAlpha - startAlpha) * std::clamp(elapsed / duration, 0.0f, 1.0f);
            i->SetColor(c);
        }
        co_await engine::NextFrame{};
    }
    if (engine::Image* i = image.Get()) {
        engine::Color c = i->GetColor();
        c.a = endAlpha;
        i->SetColor(c);
    }
}

// The whole run takes about twice fadeDuration, since the second fade starts after the first is
// done.
engine::Routine ImageFader::FadeInAndOut() {
    co_await Fade(0, 1, fadeDuration);
    co_await Fade(1, 0, fadeDuration);
    if (engine::Image* i = image.Get()) i->gameObject().SetActive(false);
}
