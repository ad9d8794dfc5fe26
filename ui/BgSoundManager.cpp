/*
 * Plays or stops one audio source by the active scene's name, checked again on each sceneLoaded
 * event; Awake must run first to find the source.
 */
#include "ui/BgSoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void BgSoundManager::Awake() {
    _audioSource.Reset(GetComponent<engine::AudioSource>());
    engine::DontDestroyOnLoad(&gameObject());
    engine::Ref<BgSoundManager> self(this);
    // Owned by this object: the handler goes with it.
    engine::SceneManager::Instance().sceneLoaded.Add(*this, [self](engine::Scene, engine::LoadSceneMode) {
        if (BgSoundManager* music = self.Get()) music->SceneLoaded();
    });
}

void BgSoundManager::SceneLoaded() {
    engine::AudioSource* source = _audioSource.Get();
    if (!source) return;
    // Music that is already playing is left alone, so it does not restart from one such scene to
    // the next.
    if (QuietIn(engine::SceneManager::Instance().GetActiveScene().Name())) source->Stop();
    else if (!source->IsPlaying()) source->Play();
}
