/*
 * Keeps a value under its maximum and pushes it to an optional display. Change, SetAmount and Set
 * meet in one clamp that refreshes the display at once. DoFixedUpdate moves the value itself and
 * leaves the refresh to a ticker, which is built on the first step with a nonzero rate and holds a
 * pointer to this object.
 */
#include "character/CharacterStat.h"

#include <algorithm>
#include <utility>

#include "character/CharacterStatDisplay.h"
#include "engine/core/Time.h"

CharacterStat::CharacterStat(std::string name, float max, float regenPerSecond)
    : Name(std::move(name)), Max(max), RegenPerSecond(regenPerSecond) {}

CharacterStat::CharacterStat(const CharacterStat& other)
    : Name(other.Name), Max(other.Max), Current(other.Current), RegenPerSecond(other.RegenPerSecond),
      StatDisplay(other.StatDisplay) {}

CharacterStat& CharacterStat::operator=(const CharacterStat& other) {
    if (this == &other) return *this;
    Name = other.Name;
    Max = other.Max;
    Current = other.Current;
    RegenPerSecond = other.RegenPerSecond;
    StatDisplay = other.StatDisplay;
    slowUpdateProc.reset();
    return *this;
}

CharacterStat::~CharacterStat() = default;

void CharacterStat::Setup() { Setup(Max, Max); }

void CharacterStat::Setup(float current, float max) {
    if (max > 0) Max = max;
    // Max is settled first, so Setup(80, 50) stores 50; a `max` of 0 or less leaves the old Max as
    // the bound.
    Current = std::min(current, Max);
    if (CharacterStatDisplay* display = StatDisplay.Get(); display && Max > 0) display->SetMax(Max);
    UpdateDisplay();
}

void CharacterStat::Change(float amount) {
    SetAmount(amount);
    // The display hears the requested amount, not the applied one: at 95 of 100, Change(20) stores
    // 100 and reports 20.
    if (CharacterStatDisplay* display = StatDisplay.Get()) display->OnChanged(amount);
}

void CharacterStat::SetAmount(float amount) { Set(Current + amount); }

void CharacterStat::Set(float value) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are crossed.
    Current = std::clamp(value, 0.0f, std::max(Max, 0.0f));
    UpdateDisplay();
}

float CharacterStat::RegenModifier() const { return RegenPerSecond * engine::Time::FixedDeltaTime(); }

void CharacterStat::DoFixedUpdate() {
    const float r = RegenModifier();
    if (r == 0) return;
    if (!slowUpdateProc) slowUpdateProc = std::make_unique<SlowUpdateProc>([this] { SlowUpdate(); }, SlowUpdatePeriod);
    if (Current >= Max) {
        Current = Max;
        return;
    }
    // Held to the bounds at once: a stat never reads above its maximum, not even for one step.
    Current = std::clamp(Current + r, 0.0f, std::max(Max, 0.0f));
    slowUpdateProc->ProceedOnFixedUpdate();
}

void CharacterStat::SlowUpdate() { UpdateDisplay(); }

void CharacterStat::UpdateDisplay() {
    if (CharacterStatDisplay* display = StatDisplay.Get()) display->SetCurrent(Current);
}
