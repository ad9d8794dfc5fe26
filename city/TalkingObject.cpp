/*
 * Answers a request for a kind of phrase by drawing a random clip and then a chance that decides
 * if it plays. Both ways to talk end in Try; the timed one checks game time first and sets the
 * next allowed moment from the clip's length. Awake seeds the draws and looks up the audio source
 * that Try plays on.
 */
#include "city/TalkingObject.h"

#include "city/BaseNPC.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

namespace {
int speakersWoken = 0;
const bool kSpeakersReset = engine::ProcessState::OnReset([] { speakersWoken = 0; });
}  // namespace

void TalkingObject::Awake() {
    (void)kSpeakersReset;
    rand.InitState(Seed + speakersWoken++);
    if (!audioSource) audioSource.Reset(GetComponent<engine::AudioSource>());
}

bool TalkingObject::IsGreetingAvaible() {
    if (!parentNPC) parentNPC.Reset(GetComponentInParent<BaseNPC>());
    const BaseNPC* npc = parentNPC.Get();
    return npc && npc->CurrentControllerType() == NPCControllerType::Simple;
}

std::shared_ptr<engine::AudioClip> TalkingObject::Try(PhraseType type, bool& said) {
    said = false;
    for (const Phrase& phrase : Phrases) {
        if (phrase.Type != type) continue;
        if (phrase.Clips.empty()) return nullptr;
        std::shared_ptr<engine::AudioClip> clip = phrase.Clips[static_cast<size_t>(rand.Range(0, static_cast<int>(phrase.Clips.size())))];
        if (!clip) return nullptr;
        // The flag follows the draw alone, so a speaker without an audio source still takes the
        // longer quiet time.
        said = rand.Value() <= phrase.ChanceToProc;
        if (said)
            if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(clip);
        return clip;
    }
    return nullptr;
}

void TalkingObject::TalkPhraseOfType(PhraseType type) {
    const float now = engine::Time::GameTime();
    if (now < nextAvaibleTalkTime) return;
    bool said = false;
    // Finding no clip leaves the time untouched. A 2 s clip blocks talk for 4 s if said, 2 s if
    // refused.
    if (std::shared_ptr<engine::AudioClip> clip = Try(type, said))
        nextAvaibleTalkTime = now + clip->Length() * (said ? SuccessfulPhraseCooldownCounter : 1);
}

void TalkingObject::ForceTalk(PhraseType type) {
    bool said = false;
    Try(type, said);
}
