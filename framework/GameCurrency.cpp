#include "framework/GameCurrency.h"

#include <memory>

#include "engine/core/ProcessState.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/AppConstants.h"

namespace {

std::unique_ptr<GameCurrency>& Current() {
    static std::unique_ptr<GameCurrency> instance;
    return instance;
}

}  // namespace

GameCurrency* GameCurrency::LocateInstance() {
    auto& instance = Current();
    instance.reset(new GameCurrency());
    instance->RegisterInstance();
    instance->Load();
    return instance.get();
}

void GameCurrency::DestroyInstance() { Current().reset(); }
namespace {
[[maybe_unused]] const bool kResetsCurrency = engine::ProcessState::OnReset([] { GameCurrency::DestroyInstance(); });
}  // namespace

void GameCurrency::SetCurrency(int value) {
    _currency = value;
    Save();
}

void GameCurrency::Load() { _currency = engine::PlayerPrefs::GetInt(AppConstants::PREF_COINS_EARNED, 0); }

void GameCurrency::Save() {
    engine::PlayerPrefs::SetInt(AppConstants::PREF_COINS_EARNED, _currency);
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
}

void GameCurrency::Reset() {
    engine::PlayerPrefs::DeleteAll();
    (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
    Load();
}
