/*
 * Applies one configured camera change when a marked collider enters a volume, and can undo it on
 * exit or after a timeout. OnTriggerEnter hands the current mode's configuration to Enter, which
 * saves the old state before it writes the new one; Exit decides whether Restore puts that state
 * back. Eased values become tweens that Update steps every frame, next to the countdown for the
 * timed restore. The held cameraTrigger links these paths: while it is set, further marked
 * colliders are ignored, and Exit must clear it before the volume can be set off again.
 */
#include "camera/CameraEvent.h"

#include <algorithm>

#include "camera/CameraManager.h"
#include "camera/Interpolation.h"
#include "engine/core/Time.h"
#include "camera/EffectManager.h"

using camera::ConfigValue;
using engine::Vector2;
using engine::Vector3;

namespace camera {
template <>
void ValueTween<float>::Interpolate(float t) {
    // When the configuration is gone the step writes nothing, yet Update still counts the tween
    // down and removes it as usual.
    if (Config* c = config.Get()) c->SetFloat(mode, key, Interpolation::LerpS(t0, t1, t));
}
template <>
void ValueTween<Vector2>::Interpolate(float t) {
    if (Config* c = config.Get()) c->SetVector2(mode, key, Interpolation::LerpS(t0, t1, t));
}
template <>
void ValueTween<Vector3>::Interpolate(float t) {
    if (Config* c = config.Get()) c->SetVector3(mode, key, Interpolation::LerpS(t0, t1, t));
}
}  // namespace camera

namespace {
// Gives null when the manager, its current mode or that mode's configuration is absent. Enter
// accepts null and then skips the event types that write configuration values.
camera::Config* CurrentConfig() {
    CameraManager* manager = CameraManager::Instance();
    CameraMode* mode = manager ? manager->GetCurrentCameraMode() : nullptr;
    return mode ? mode->Configuration() : nullptr;
}
}  // namespace

// Reads entryConfig, so that must be set before a tween is added. Tweens for the same key are not
// merged: in a frame that steps both, the one added later writes last and its value stays.
template <class V>
void CameraEvent::AddTween(const std::string& mode, const std::string& key, const V& t0, const V& t1, float time) {
    auto tween = std::make_shared<camera::ValueTween<V>>();
    tween->config = entryConfig;
    tween->mode = mode;
    tween->key = key;
    tween->t0 = t0;
    tween->t1 = t1;
    // time keeps the full duration as the divisor, while timeout is the part Update counts down.
    tween->time = tween->timeout = time;
    tweens.push_back(std::move(tween));
}

void CameraEvent::SmoothParam(const std::string& mode, const std::string& key, float t0, float t1, float time) {
    AddTween(mode, key, t0, t1, time);
}
void CameraEvent::SmoothParam(const std::string& mode, const std::string& key, const Vector2& t0, const Vector2& t1, float time) {
    AddTween(mode, key, t0, t1, time);
}
void CameraEvent::SmoothParam(const std::string& mode, const std::string& key, const Vector3& t0, const Vector3& t1, float time) {
    AddTween(mode, key, t0, t1, time);
}

void CameraEvent::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().GetComponent<CameraTrigger>()) {
        if (cameraTrigger) return;  // one marked collider at a time; the countdown stays
        cameraTrigger = &other;
        Enter(CurrentConfig());
    }
    if (RestoreOnTimeout) restorationTimeout = RestoreTimeout;
}

void CameraEvent::Enter(camera::Config* config) {
    // Stored before the switch because the SmoothParam calls below pick it up through AddTween. A
    // null is stored too, so a later Restore cannot write into the configuration of an earlier
    // entry.
    entryConfig = config;
    switch (Type) {
        case camera::EventType::Effect:
            if (EffectManager* fx = EffectManager::Instance())
                if (::CameraEffect* e = fx->Create(CameraEffect)) e->Play();
            break;
        case camera::EventType::ConfigParam: {
            if (!config || StringParam0.empty()) break;
            const std::string mode = config->GetCurrentMode();
            const std::string& key = StringParam0;
            // The sub-mode name is saved with the key, so the restore reaches the same entry even
            // if the sub-mode has changed by then.
            oldParam2 = mode;
            oldParam0 = key;
            switch (ConfigParamValueType) {
                case ConfigValue::Bool:
                    oldParam1 = config->GetBool(mode, key);
                    config->SetBool(mode, key, ConfigParamBool);
                    break;
                case ConfigValue::Range: {
                    // Read before the write, since this value serves both as the start of the ease
                    // and as the value Restore returns to.
                    const float old = config->GetFloat(mode, key);
                    oldParam1 = old;
                    if (SmoothFloatParams) SmoothParam(mode, key, old, ConfigParamFloat, SmoothTimeout);
                    else config->SetFloat(mode, key, ConfigParamFloat);
                    break;
                }
                case ConfigValue::Vector3: {
                    const Vector3 old = config->GetVector3(mode, key);
                    oldParam1 = old;
                    if (SmoothFloatParams) SmoothParam(mode, key, old, ConfigParamVector3, SmoothTimeout);
                    else config->SetVector3(mode, key, ConfigParamVector3);
                    break;
                }
                case ConfigValue::Vector2: {
                    const Vector2 old = config->GetVector2(mode, key);
                    oldParam1 = old;
                    if (SmoothFloatParams) SmoothParam(mode, key, old, ConfigParamVector2, SmoothTimeout);
                    else config->SetVector2(mode, key, ConfigParamVector2);
                    break;
                }
                case ConfigValue::String:
                    oldParam1 = config->GetString(mode, key);
                    config->SetString(mode, key, StringParam1);
                    break;
                case ConfigValue::Selection:
                    oldParam1 = config->GetSelection(mode, key);
                    config->SetSelection(mode, key, std::string_view(StringParam1));
                    break;
            }
            break;
        }
        case camera::EventType::ConfigMode:
            if (!config || StringParam0.empty()) break;
            oldParam0 = config->GetCurrentMode();
            // The result is kept because Restore switches back only if this switch was reported as
            // done.
            if (oldParam0 != StringParam0) paramChanged = config->SetCameraMode(StringParam0);
            break;
        case camera::EventType::LookAt: {
            if (!LookAtFrom && !LookAtTo) break;
            // Each enabled side needs its object: with LookAtFrom set and LookAtFromObject empty,
            // the mode type is not recorded. The entry itself does not move the camera.
            if ((LookAtFrom && !LookAtFromObject) || (LookAtTo && !LookAtToObject)) break;
            CameraManager* manager = CameraManager::Instance();
            if (CameraMode* mode = manager ? manager->GetCurrentCameraMode() : nullptr) {
                oldModeType = mode->Type();
                hasOldModeType = true;
            }
            break;
        }
        case camera::EventType::CustomMessage:
            if (engine::GameObject* receiver = CustomObject.Get(); receiver && !StringParam0.empty())
                receiver->SendMessage(StringParam0);
            break;
    }
}

void CameraEvent::Exit(bool onTimeout, engine::Collider* collider) {
    // A timeout needs no matching collider; leaving counts only for the collider that set the
    // event off.
    const bool restore = onTimeout ? RestoreOnTimeout : (RestoreOnExit && collider && collider == cameraTrigger.Get());
    // With neither restore option on, the change is permanent and the exit just makes the volume
    // ready for another entry.
    if (!RestoreOnExit && !RestoreOnTimeout) {
        cameraTrigger = nullptr;
        return;
    }
    // With only the timed restore on, leaving early ends here and keeps cameraTrigger set, so
    // Update goes on counting and new marked colliders are ignored until the time is up.
    if (!restore) return;
    cameraTrigger = nullptr;
    Restore();
}

void CameraEvent::Restore() {
    // The configuration the entry changed (it may no longer be the current mode's).
    camera::Config* config = entryConfig.Get();
    switch (Type) {
        case camera::EventType::Effect: break;
        case camera::EventType::ConfigParam: {
            // The monostate alternative means that no old value has been saved yet.
            if (!config || oldParam0.empty() || oldParam2.empty() || std::holds_alternative<std::monostate>(oldParam1)) break;
            const std::string& mode = oldParam2;
            const std::string& key = oldParam0;
            // The type held in the variant picks the setter.
            if (const bool* b = std::get_if<bool>(&oldParam1)) {
                config->SetBool(mode, key, *b);
            } else if (const float* f = std::get_if<float>(&oldParam1)) {
                // The way back starts from the live value, not from the entry's target. If an ease
                // from 60 to 40 has reached 50, this one runs from 50 to 60 over the full
                // SmoothTimeout.
                if (SmoothFloatParams) SmoothParam(mode, key, config->GetFloat(mode, key), *f, SmoothTimeout);
                else config->SetFloat(mode, key, *f);
            } else if (const Vector3* v3 = std::get_if<Vector3>(&oldParam1)) {
                if (SmoothFloatParams) SmoothParam(mode, key, config->GetVector3(mode, key), *v3, SmoothTimeout);
                else config->SetVector3(mode, key, *v3);
            } else if (const Vector2* v2 = std::get_if<Vector2>(&oldParam1)) {
                if (SmoothFloatParams) SmoothParam(mode, key, config->GetVector2(mode, key), *v2, SmoothTimeout);
                else config->SetVector2(mode, key, *v2);
            } else if (const std::string* s = std::get_if<std::string>(&oldParam1); s && !s->empty()) {
                // Strings and selections are both saved as std::string, so the configured type
                // must tell them apart. An empty saved string never gets this far, which leaves
                // the entry's value in place.
                if (ConfigParamValueType == ConfigValue::Selection) config->SetSelection(mode, key, std::string_view(*s));
                else config->SetString(mode, key, *s);
            }
            break;
        }
        case camera::EventType::ConfigMode:
            if (paramChanged && config && !oldParam0.empty() && oldParam0 != config->GetCurrentMode())
                config->SetCameraMode(oldParam0);
            break;
        case camera::EventType::LookAt:
            // This changes the default configuration name of the mode type noted at entry; it does
            // not switch the active sub-mode.
            if (hasOldModeType && RestoreConfiguration && !RestoreConfigurationName.empty())
                if (CameraManager* manager = CameraManager::Instance())
                    manager->SetDefaultConfiguration(oldModeType, RestoreConfigurationName);
            break;
        case camera::EventType::CustomMessage:
            // The counterpart of the entry message is a second message, named by StringParam1; an
            // empty name sends nothing.
            if (engine::GameObject* receiver = CustomObject.Get(); receiver && !StringParam1.empty())
                receiver->SendMessage(StringParam1);
            break;
    }
}

void CameraEvent::Update() {
    const float dt = engine::Time::DeltaTime();
    for (size_t i = 0; i < tweens.size(); ++i) {
        camera::ITween& tw = *tweens[i];
        tw.timeout -= dt;
        // The remaining share falls from 1 to 0 and is turned into progress below. With time 2 and
        // 0.5 seconds gone, timeout is 1.5, r is 0.75 and the tween steps to 0.25. A duration of 0
        // gives -1, which writes the end value at once.
        const float r = tw.time > 0 ? tw.timeout / tw.time : -1.0f;
        tw.Interpolate(r >= 0 ? 1.0f - std::min(r, 1.0f) : 1.0f);
        // Tested after the step, so the exact end value is written before the tween is dropped.
        if (tw.timeout < 0) {
            tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(i));
            break;  // later tweens wait for the next frame
        }
    }
    if (cameraTrigger && RestoreOnTimeout) {
        restorationTimeout -= dt;
        // Exit clears cameraTrigger, so the timed restore runs once per entry. A RestoreTimeout of
        // 0 fires on the first update with a positive frame time.
        if (restorationTimeout < 0) Exit(true, cameraTrigger.Get());
    }
}
