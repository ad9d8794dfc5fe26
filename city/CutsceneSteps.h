#pragma once
#include "city/Cutscene.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"

#include "camera/CameraMode.h"

// Colours the cutscene panel's image from StartColor towards EndColor, easing faster as time
// passes; ends itself after TimeOut and leaves the image transparent.
class AnimatePanel : public Cutscene {
public:
    engine::Color StartColor{0, 0, 0, 1}, EndColor{0, 0, 0, 0}, CurrentColor;
    float TimeOut = 1;
    float Speed = 1;
    float timer = 0;
    engine::Ref<engine::Image> img;

    void StartScene() override;
    void EndScene(bool isCheck) override;
    void Update() override;
};

// Holds the camera at CameraPosition (its place and turn) with CameraMode current (a mode of
// its own, shared by the shots: only one shot holds the camera at a time). The normal camera mode comes back at the end unless the next frame has a shot too.
class CustscenCameraControl : public Cutscene {
public:
    engine::Ref<::CameraMode> CameraMode;
    engine::Ref<engine::Transform> Target, CameraPosition, cameraTransform;
    engine::Ref<::CameraMode> cameraMode;
    bool isChangeMode = true;

    void StartScene() override;
    void EndScene(bool isCheck) override;
    void LateUpdate() override;

private:
    bool NextFrameHasShot() const;
    void HoldCamera();
};

// Waits Seconds, then ends: a pause between shots, or the length of a frame whose other parts
// never end by themselves.
class CutsceneWait : public Cutscene {
public:
    float Seconds = 1;
    void StartScene() override;
    void EndScene(bool isCheck) override;

private:
    engine::Routine Wait();
    engine::RoutineHandle routine_;
};

// Fades an image in and out once when it starts, then hides the image's object.
class ImageFader : public engine::Behaviour {
public:
    engine::Ref<engine::Image> image;
    float fadeDuration = 1;

    void Start() override;
    engine::Routine Fade(float startAlpha, float endAlpha, float duration);
    engine::Routine FadeInAndOut();
};
