/*
 * Holds the global pause, screenshot capture and a few text, hierarchy and screen helpers. Pausing
 * and resuming work through two shared statics, the remembered time scale and the mute flag, so
 * PauseGame must run before ResumeGame can restore a scale other than the remembered one.
 * Screenshots and the sound mute go through optional services that are looked up at each call.
 */
#include "ui/GameplayUtils.h"

#include <cmath>
#include <cstdio>

#include "common/Services.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "ui/ShopManager.h"

bool GameplayUtils::OnPause() { return engine::Time::TimeScale() == 0; }

void GameplayUtils::SetMuted(bool muted) {
    soundMuted_ = muted;
    // The flag is stored first, so GameSoundMuted answers correctly even when no sink is
    // registered.
    if (IGameSoundMute* sink = Services::Current().soundMute.Get()) sink->SetGameSoundMuted(muted);
}

void GameplayUtils::PauseGame() {
    float scale = engine::Time::TimeScale();
    // With a scale of 0.5, the first pause remembers 0.5; a second one reads 0 and leaves it, so a
    // single resume returns to 0.5.
    if (scale > 0) currentTimeScale_ = scale;
    engine::Time::SetTimeScale(0);
    SetMuted(true);
    engine::Log::Info("Pausing Game");
}

void GameplayUtils::ResumeGame() {
    // Leaving here keeps both the zero scale and the mute, so the game stays paused behind the
    // shop.
    if (ShopManager::shopOpen) return;
    SetMuted(false);
    engine::Time::SetTimeScale(currentTimeScale_);
    engine::Log::Info("resuming game");
}

void GameplayUtils::Reset() {
    currentTimeScale_ = 1;
    soundMuted_ = false;
}

std::string GameplayUtils::ScreenshotPath(int superSize, const engine::DateTime& t) {
    // The factor is clamped just as in PerformScreenshot, so the size in the name matches the
    // captured one: 1920x1080 at 2 gives 3840x2160.
    int s = superSize > 1 ? superSize : 1;
    // 24-hour clock: a 12-hour one gives 01:00 and 13:00 the same name and the later shot
    // overwrites the earlier.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d-%02d%02d%02d", t.Year() % 100, t.Month(), t.Day(), t.Hour(), t.Minute(),
                  t.Second());
    return engine::Application::PersistentDataPath() + "/screen-" + std::to_string(engine::Screen::Width() * s) + "x" +
           std::to_string(engine::Screen::Height() * s) + "-" + stamp + ".png";
}

bool GameplayUtils::PerformScreenshot(int superSize) {
    int s = superSize > 1 ? superSize : 1;
    // Built before the service check so that the error can name the file.
    std::string path = ScreenshotPath(s, engine::DateTime::Now());
    IScreenCapture* screen = Services::Current().screenCapture.Get();
    if (!screen) {
        engine::Log::Error("Screenshot: no screen to capture, " + path + " not written");
        return false;
    }
    if (!screen->Capture(path, engine::Screen::Width() * s, engine::Screen::Height() * s)) {
        engine::Log::Error("Screenshot: capture to " + path + " failed");
        return false;
    }
    engine::Log::Info("Screenshot saved to location: " + path);
    return true;
}

namespace {
// value with at most `decimals` decimals, trailing zeros and a bare point dropped.
std::string Compact(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}
}  // namespace

std::string StringsUtility::FormatNumber(int32_t num) {
    // 12000 gives "12.00" and then "12k", 123456 gives "123.5k" and 1550000 gives "1.55M". Values
    // below 10000, negative ones included, stay plain digits.
    if (num > 99999999) return Compact(num / 1e6, 1) + "M";
    if (num >= 1000000) return Compact(num / 1e6, 2) + "M";
    if (num >= 100000) return Compact(num / 1e3, 1) + "k";
    if (num >= 10000) return Compact(num / 1e3, 2) + "k";
    return std::to_string(num);
}

void ExtensionMethods::DestroyChildrens(engine::Transform& t) {
    while (t.ChildCount() > 0) {
        engine::Transform* child = t.GetChild(0);
        // Destruction waits until the end of the frame, so without detaching, ChildCount would not
        // fall and the loop would not end.
        child->SetParent(nullptr);
        engine::Destroy(&child->gameObject());
    }
}

bool ExtensionMethods::LayerInMask(int32_t mask, int layer) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so this test
    // must come first.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<uint32_t>(mask) >> layer) & 1u;
}

float ScreenUtils::ScaleRatio() {
    // 1920x1080 gives 1, and 1280x720 gives 2000 / 3000, about 0.67.
    return (engine::Screen::Width() + engine::Screen::Height()) / (EthalonWidth + EthalonHeight);
}

float ScreenUtils::DpxRatio() {
    float dpi = engine::Screen::Dpi();
    // A dpi of 0 counts as unknown and gives the neutral ratio; 320 gives 2.
    return dpi == 0 ? 1.0f : dpi / 160.0f;
}

namespace {
// No remembered pause: full speed, sound on.
[[maybe_unused]] const bool kResetsPause = engine::ProcessState::OnReset([] { GameplayUtils::Reset(); });
}  // namespace
