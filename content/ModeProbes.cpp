/*
 * Registers named queries that let a play session read the state of the hostile modes and the
 * collectibles. Each probe is a lambda that captures nothing: it looks up the managers and scene
 * objects when it runs, so it keeps no pointer between calls and works whichever mode is loaded.
 * An empty Value means there is nothing to report, which callers must tell apart from a count of
 * zero. The "nearest" probes share one search, which measures from the player.
 */
#include "content/ModeProbes.h"

#include <string>

#include "character/PlayerManager.h"
#include "city/EnemyAI.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSettings.h"
#include "city/TalkingObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "framework/Preferences.h"
#include "ui/ZombieHUD.h"
#include "weapons/CollectionPickUpsManager.h"
#include "weapons/Pickups.h"

namespace content {
namespace {

using engine::play::Value;

// Without a player the origin stands in, so the nearest-object probes still answer, but measure
// from (0, 0, 0).
engine::Vector3 PlayerAt() {
    PlayerManager* players = PlayerManager::Instance();
    return players && players->Player ? players->Player->transform().Position() : engine::Vector3::Zero();
}

// The nearest active object of type T that `keep` accepts, or none.
template <class T, class Keep>
Value Nearest(Keep keep) {
    // Read once before the loop, so that one search compares distances from a single point.
    const engine::Vector3 from = PlayerAt();
    const T* best = nullptr;
    float bestDistance = 1e30f;
    // Inactive objects are skipped before `keep` is asked. The comparison is strict, so of two
    // equally distant objects the first one found stays.
    for (T* t : engine::FindObjectsOfType<T>())
        if (t->gameObject().ActiveInHierarchy() && keep(*t))
            if (const float d = engine::Vector3::Distance(from, t->transform().Position()); d < bestDistance) bestDistance = d, best = t;
    // With no match the result is empty, not a zero vector, which would read as a real place.
    return best ? Value(best->transform().Position()) : Value{};
}

}  // namespace

void AddModeProbes(engine::play::ProbeRegistry& r) {
    r.Add("mode", "the game mode: \"zombie\", \"dinosaur\" or \"open\"", [] {
        // Zombie mode is tested first and so wins if both flags are 1; with neither at 1 the
        // answer is "open".
        if (Preferences::IsZombieMode() == 1) return Value(std::string("zombie"));
        return Value(std::string(Preferences::IsDinosaurMode() == 1 ? "dinosaur" : "open"));
    });
    r.Add("fog", "the scene's fog is on, and its end distance (none while off)", [] {
        return engine::RenderSettings::Fog() ? Value(static_cast<double>(engine::RenderSettings::FogEndDistance())) : Value{};
    });
    r.Add("enemies.alive", "the hostile modes' living enemies", [] {
        int n = 0;
        // Adds 1 for a living enemy and 0 for a dead one; unlike Nearest, it makes no active check
        // of its own.
        for (EnemyAI* e : engine::FindObjectsOfType<EnemyAI>()) n += !e->IsDead();
        return Value(static_cast<double>(n));
    });
    r.Add("enemies.dead", "the enemies' bodies lying about", [] { return Value(static_cast<double>(EnemyAI::CorpseCount())); });
    r.Add("enemies.nearest", "where the living enemy nearest the player stands", [] {
        return Nearest<EnemyAI>([](const EnemyAI& e) { return !e.IsDead(); });
    });
    r.Add("zombies.killed", "zombie mode's kill counter of zombies (none without its HUD)", [] {
        ZombieHUD* hud = ZombieHUD::Instance();
        return hud ? Value(static_cast<double>(hud->zombies)) : Value{};
    });
    r.Add("zombies.hud", "the counters' line zombie mode shows on the HUD (none while hidden)", [] {
        ZombieHUD* hud = ZombieHUD::Instance();
        const engine::Text* text = hud ? hud->counters.Get() : nullptr;
        return text && text->gameObject().ActiveInHierarchy() ? Value(text->GetText()) : Value{};
    });
    r.Add("zombies.voices", "the zombies' voices sounding now (groans, snarls, cries)", [] {
        // Sums the one-shots of each source, so one zombie with two sounds playing counts as 2.
        int n = 0;
        for (TalkingObject* voice : engine::FindObjectsOfType<TalkingObject>())
            if (engine::AudioSource* source = voice->audioSource.Get()) n += source->PlayingOneShots();
        return Value(static_cast<double>(n));
    });
    r.Add("worms.alive", "the living cave worms", [] {
        int n = 0;
        for (CaveWorm* w : engine::FindObjectsOfType<CaveWorm>()) n += !w->IsDead();
        return Value(static_cast<double>(n));
    });
    r.Add("worms.nearest", "where the living cave worm nearest the player is", [] {
        return Nearest<CaveWorm>([](const CaveWorm& w) { return !w.IsDead(); });
    });
    r.Add("collectibles.taken", "the collectibles found, every set together", [] {
        CollectionPickUpsManager* c = CollectionPickUpsManager::Instance();
        // No manager gives an empty value; a manager with nothing found yet gives 0.
        if (!c) return Value{};
        int n = 0;
        for (auto type : CollectionPickUpsManager::kAllTypes) n += c->Taken(type);
        return Value(static_cast<double>(n));
    });
    r.Add("collectible.nearest", "where the nearest collectible in the city lies", [] {
        // Accepts every pickup, which leaves only the active check and the distance to decide.
        return Nearest<CollectionPickup>([](const CollectionPickup&) { return true; });
    });
}

}  // namespace content
