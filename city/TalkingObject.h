#pragma once
#include <memory>
#include <vector>

#include "city/BaseNPC.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Random.h"

namespace engine {
class AudioSource;
}


enum class PhraseType : int32_t { Greeting = 0, Alarm = 1, RunOut = 2, Attack = 3 };

// The clips a speaker says in one situation, and the chance that a try says one.
struct Phrase {
    PhraseType Type = PhraseType::Greeting;
    std::vector<std::shared_ptr<engine::AudioClip>> Clips;
    float ChanceToProc = 1;
};

// Short voice clips by situation, played on the audio source of its object. A phrase said keeps
// the speaker quiet for twice its length, a try that the chance refused for one length.
class TalkingObject : public engine::Behaviour {
public:
    static constexpr float SuccessfulPhraseCooldownCounter = 2;

    std::vector<Phrase> Phrases;
    float nextAvaibleTalkTime = 0;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<BaseNPC> parentNPC;
    // The draws of clip and chance: seeded by Seed and the number of speakers woken before, so
    // a street of copies does not groan in chorus and a run still repeats.
    int Seed = engine::RandomGenerator::kDefaultSeed;
    engine::RandomGenerator rand;

    // A greeting suits an NPC that goes about its quiet business.
    bool IsGreetingAvaible();
    // Says a phrase of that kind unless still quiet from the last one.
    void TalkPhraseOfType(PhraseType type);
    // The same, with no regard for (and no change to) the quiet time.
    void ForceTalk(PhraseType type);

    void Awake() override;

private:
    // The clip a try picked (none: nothing of that kind) and whether the chance let it play.
    std::shared_ptr<engine::AudioClip> Try(PhraseType type, bool& said);
};
