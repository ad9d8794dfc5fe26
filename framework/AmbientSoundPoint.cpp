/*
 * Plays looping ambient sources for a zone and fades them by the player's distance. Start takes
 * the game volume and, after a delay, SetUp fetches one pooled source per point and launches the
 * Detection loop. Detect switches sphere zones by distance and box zones' trigger on or off, the
 * trigger callbacks then starting or ending box playback; it also refreshes muting. Update reads
 * muting each frame and moves the volumes while IsPlaing is set. After a trigger exit the FadeOut
 * routine takes over the volumes and stops the sources at the end.
 */
#include "framework/AmbientSoundPoint.h"

#include <algorithm>
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "common/Services.h"
#include "framework/PoolManager.h"
#include "framework/SoundManager.h"

void AmbientSoundPoint::Start() {
    // The layer index is static, so one successful lookup serves every zone; while it is still
    // negative, the next zone to start looks it up again.
    if (ambiantSoundLayer < 0) ambiantSoundLayer = engine::LayerMask::NameToLayer(AmbiantSoundLayerName);
    SoundManager& sm = SoundManager::instance();
    currentVolume = sm.GetSoundValue();
    // The new value once (0 while in-game sound is muted), not the old value times the new.
    sm.GameSoundChanged.Add(*this, [this](float v) { currentVolume = v; });
    StartCoroutine(SetUpLater());
}

engine::Routine AmbientSoundPoint::SetUpLater() {
    co_await engine::WaitForSeconds{DetectTimeOut};
    SetUp();
}

void AmbientSoundPoint::SetUp() {
    if (const IPlayerPresence* presence = Services::Current().playerPresence.Get())
        if (engine::Transform* t = presence->PlayerTransform()) player = engine::Ref<engine::Transform>(t);
    engine::GameObject* parent = engine::GameObject::Find(PointsParetName);
    if (!parent) parent = engine::GameObject::Create(PointsParetName);
    pointsParent = engine::Ref<engine::GameObject>(parent);
    ambientSoundPoints.clear();
    // The list covers this object and its descendants, inactive ones included, and can contain
    // this zone itself, which MuteTest skips.
    for (AmbientSoundPoint* p : GetComponentsInChildren<AmbientSoundPoint>(true))
        ambientSoundPoints.emplace_back(p);
    if (ambiantSoundLayer >= 0) gameObject().SetLayer(ambiantSoundLayer);
    for (size_t i = 0; i < AmbientPoints.size(); ++i) {
        AmbientPoint& point = AmbientPoints[i];
        engine::GameObject* object = nullptr;
        if (AmbiantPointPrefab && PoolManager::IsInitialized())
            object = PoolManager::Instance().GetFromPool(AmbiantPointPrefab.Get(), transform().Position(), engine::Quaternion::Identity());
        if (!object) {
            // The point stays in the list without a source here; the play, stop and fade loops
            // test the reference before using it.
            engine::Log::Error("AmbientSoundPoint " + Name() + ": no pooled ambient template, point " + std::to_string(i) + " is silent");
            continue;
        }
        object->transform().SetParent(&parent->transform());
        object->transform().SetPosition(transform().Position());
        object->SetName(Name() + "_" + std::to_string(i));
        engine::AudioSource* source = object->GetComponent<engine::AudioSource>();
        if (!source) source = object->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        // A source that came with the pooled object may already be running; stopping it leaves
        // PlayAll as the place where sound begins.
        source->Stop();
        source->SetLoop(true);
        source->SetClip(point.AmbientSound);
        // Starting at the minimum makes the first playback fade up from there instead of jumping
        // to full volume.
        point.CurrentVolume = point.MinVolume;
        source->SetVolume(std::clamp(point.MinVolume * currentVolume, 0.0f, 1.0f));
        source->SetMaxDistance(SwitchingDistance);
        point.AudioSource = engine::Ref<engine::AudioSource>(source);
    }
    if (CurrZoneType == ZoneType::Box) {
        engine::BoxCollider* box = gameObject().AddComponent<engine::BoxCollider>(BoxRect);
        box->SetIsTrigger(true);
        BoxTrigger = engine::Ref<engine::BoxCollider>(box);
        // A box has no radius, so the mean of its sides stands in: 10, 20 and 30 give 20, which
        // Detect and MuteTest then use as the switching distance.
        SwitchingDistance = (BoxRect.x + BoxRect.y + BoxRect.z) / 3.0f;
    }
    setUp_ = true;
    StartCoroutine(Detection());
}

engine::Routine AmbientSoundPoint::Detection() {
    while (true) {
        Detect();
        co_await engine::WaitForSeconds{DetectTimeOut};
    }
}

float AmbientSoundPoint::DistanceToPlayer() const {
    // Infinity lies beyond any finite range, so an unknown player counts as far away.
    if (!player) return std::numeric_limits<float>::infinity();
    return engine::Vector3::Distance(player->Position(), transform().Position());
}

void AmbientSoundPoint::Detect() {
    if (!player) {
        muting = false;
        return;
    }
    float distance = DistanceToPlayer();
    if (CurrZoneType == ZoneType::Sphere) {
        // At exactly SwitchingDistance neither branch runs and the zone keeps its state. The
        // IsPlaing tests keep Play and Stop to the moments of crossing, not every detection.
        if (distance < SwitchingDistance && !IsPlaing) PlayAll();
        else if (distance > SwitchingDistance && IsPlaing) StopAll();
    } else if (engine::BoxCollider* box = BoxTrigger.Get()) {
        // The trigger is live only while the player is fairly near: with a switching distance of
        // 10 and the offset of 20, it is enabled below 30. Starting and stopping is left to the
        // trigger callbacks.
        box->SetEnabled(distance < SwitchingDistance + SwithOfset);
    }
    muting = MuteTest();
}

bool AmbientSoundPoint::MuteTest() const {
    if (!player) return false;
    // The fade to minimum begins inside the edge: with a switching distance of 10, a sphere at 9.5
    // still plays but is muted, and past 10 it stops.
    if (DistanceToPlayer() > MuteLerpSensitivity * SwitchingDistance) return true;
    for (const auto& ref : ambientSoundPoints) {
        const AmbientSoundPoint* other = ref.Get();
        // Only zones at or below this object are listed, so a playing child mutes its parent and
        // not the reverse.
        if (other && other != this && other->IsPlaing) return true;
    }
    return false;
}

void AmbientSoundPoint::PlayAll() {
    // A fade-out still running from a recent exit would end in StopAll and silence the sound just
    // restarted, so it is cancelled first.
    if (fadeOut_) StopCoroutine(fadeOut_);
    fadeOut_ = {};
    IsPlaing = true;
    for (AmbientPoint& p : AmbientPoints)
        if (engine::AudioSource* s = p.AudioSource.Get()) s->Play();
}

void AmbientSoundPoint::StopAll() {
    IsPlaing = false;
    for (AmbientPoint& p : AmbientPoints)
        if (engine::AudioSource* s = p.AudioSource.Get()) s->Stop();
}

void AmbientSoundPoint::Update() {
    if (IsPlaing) FadeStep(muting, engine::Time::DeltaTime());
}

bool AmbientSoundPoint::FadeStep(bool down, float deltaTime) {
    // Every point moves each frame; the step is done when all have arrived (stopping at the first
    // arrived point would freeze the later ones short of their target).
    const float k = std::min(deltaTime * MuteLerpSpeed, 1.0f);
    bool done = true;
    for (AmbientPoint& p : AmbientPoints) {
        float target = down ? p.MinVolume : p.MaxVolume;
        // Each step covers a share of the remaining gap, so the change slows near the target. At
        // 0.02 s per frame k is 0.01: a point at 0 with a maximum of 1 goes to 0.01, then 0.0199.
        // The cap of 1 on k keeps a long frame from overshooting.
        p.CurrentVolume += (target - p.CurrentVolume) * k;
        float volume = currentVolume * p.CurrentVolume;
        if (engine::AudioSource* s = p.AudioSource.Get()) s->SetVolume(std::clamp(volume, 0.0f, 1.0f));
        // Arrival is judged on the scaled volume, with a tolerance because the steps only approach
        // the target. With game sound at 0 and a minimum of 0, a downward fade is done at its
        // first step.
        bool arrived = down ? volume <= p.MinVolume + 0.001f : volume >= p.MaxVolume - 0.001f;
        done = done && arrived;
    }
    return done;
}

engine::Routine AmbientSoundPoint::FadeOut() {
    while (!FadeStep(true, engine::Time::DeltaTime())) co_await engine::NextFrame{};
    StopAll();
    // The routine is ending, so its handle is dropped and a later PlayAll has nothing to cancel.
    fadeOut_ = {};
}

bool AmbientSoundPoint::IsPlayer(const engine::Collider& other) const {
    if (!player) return false;
    // The collider may sit on a child of the player, such as a limb, so the search climbs the
    // parents until it meets the player's transform or runs out.
    for (const engine::Transform* t = &other.transform(); t; t = t->Parent())
        if (t == player.Get()) return true;
    return false;
}

void AmbientSoundPoint::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayer(other) && !IsPlaing) PlayAll();
}

void AmbientSoundPoint::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other) || !IsPlaing) return;
    // Clearing the flag first stops Update from fading these points, which could otherwise pull
    // them up while FadeOut pulls them down. It also lets OnTriggerEnter restart the zone in
    // mid-fade.
    IsPlaing = false;
    fadeOut_ = StartCoroutine(FadeOut());
}
