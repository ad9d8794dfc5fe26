#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"

struct AmbientPoint {
    std::string Name;
    engine::Ref<engine::AudioSource> AudioSource;  // assigned at set-up
    float CurrentVolume = 0;
    std::shared_ptr<engine::AudioClip> AmbientSound;
    float MaxVolume = 1;
    float MinVolume = 0;
};

// A looping ambient sound zone (a park, the sea, traffic): a sphere of SwitchingDistance around
// the object or a box trigger of BoxRect. Its sources start when the player comes near or enters,
// fade between their minimum and maximum, and give way to a playing inner zone of the hierarchy.
class AmbientSoundPoint : public engine::Behaviour {
public:
    enum class ZoneType { Sphere = 0, Box = 1 };
    static constexpr const char* AmbiantSoundLayerName = "AmbiantSound";
    static constexpr const char* PointsParetName = "AudioSorses";
    static constexpr float MuteLerpSpeed = 0.5f;
    static constexpr float DetectTimeOut = 0.5f;
    static constexpr float MuteLerpSensitivity = 0.9f;
    static constexpr float SwithOfset = 20.0f;
    static inline int ambiantSoundLayer = -1;
    static inline bool AllGizmos = false;

    ZoneType CurrZoneType = ZoneType::Sphere;
    engine::Ref<engine::BoxCollider> BoxTrigger;
    float SwitchingDistance = 10;
    engine::Vector3 BoxRect{10, 10, 10};
    engine::Ref<engine::GameObject> AmbiantPointPrefab;
    std::vector<AmbientPoint> AmbientPoints;
    bool IsPlaing = false;
    engine::Color GizmosColor{0, 1, 1, 1};
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::GameObject> pointsParent;
    bool muting = false;
    std::vector<engine::Ref<AmbientSoundPoint>> ambientSoundPoints;
    float currentVolume = 1;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // One fade step of every point toward its min (down) or max; true when all have arrived.
    bool FadeStep(bool down, float deltaTime);
    bool MuteTest() const;
    void Detect();
    bool SetUpDone() const { return setUp_; }

private:
    void SetUp();
    engine::Routine Detection();
    engine::Routine SetUpLater();
    engine::Routine FadeOut();
    void PlayAll();
    void StopAll();
    bool IsPlayer(const engine::Collider& other) const;
    float DistanceToPlayer() const;
    bool setUp_ = false;
    engine::RoutineHandle fadeOut_;
};
