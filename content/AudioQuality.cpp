#include "content/AudioQuality.h"

#include <string>
#include <utility>

#include "content/CityLayout.h"
#include "content/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/AmbientSoundPoint.h"
#include "framework/MusicList.h"
#include "framework/PerformanceDetecting.h"
#include "framework/QualityManager.h"
#include "framework/RadioManager.h"
#include "framework/SoundManager.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {

std::shared_ptr<engine::AudioClip> Clip(const char* name) { return engine::AudioClip::Load(std::string("Audio/") + name); }

GameObject* SoundTemplate(const char* name, float spatialBlend) {
    if (GameObject* existing = engine::Templates::Get(name)) return existing;
    GameObject* t = engine::Templates::Create(name);
    auto* source = t->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(spatialBlend);
    source->SetMinDistance(3);
    source->SetMaxDistance(60);
    return t;
}

GameObject* Child(const char* name, GameObject* parent) { return GameObject::Create(name, parent ? &parent->transform() : nullptr); }

void PointSounds(GameObject* managers) {
    auto* psm = Child("PointSoundManager", managers)->AddComponent<PointSoundManager>();
    psm->pointSound = engine::Ref<GameObject>(SoundTemplate(kPointSoundTemplate, 0.0f));
    psm->SamplePointSound3D = engine::Ref<GameObject>(SoundTemplate(kPointSound3DTemplate, 1.0f));
    psm->Volume = 0.8f;
    psm->currentVolume = SoundManager::instance().GetSoundValue() * psm->Volume;
    const std::pair<TypeOfSound, const char*> table[] = {
        {TypeOfSound::Explosion, "Explosion"},        {TypeOfSound::hit, "Hit"},
        {TypeOfSound::CarHit, "CarHit"},              {TypeOfSound::CarHitHuman, "CarHit"},
        {TypeOfSound::CarHitCar, "CarHit"},           {TypeOfSound::Klaxon, "Klaxon"},
        {TypeOfSound::StrongCarHit, "Explosion"},     {TypeOfSound::KickHumen, "Hit"},
        {TypeOfSound::KickCar, "CarHit"},             {TypeOfSound::KickObj, "Hit"},
        {TypeOfSound::NormalLanding, "Landing"},      {TypeOfSound::HardLanding, "Landing"},
        {TypeOfSound::RopeShoot, "RopeShoot"},        {TypeOfSound::Mech, "Mech"},
        {TypeOfSound::TransformationMain, "Transformation"}, {TypeOfSound::GetAchievment, "Achievement"},
        {TypeOfSound::GetCollectionItem, "Collect"},  {TypeOfSound::Fail, "Fail"},
    };
    for (const auto& [type, clip] : table) psm->AudioClips.push_back(AudioClipConfig{clip, {}, Clip(clip), 1.0f, type});
}

void AmbientZones(const CityLayout& city) {
    GameObject* prefab = SoundTemplate(kAmbientPointTemplate, 1.0f);
    GameObject* root = GameObject::Create("AmbientSounds");
    const Vector3 start = city.desc.start.V();
    // A traffic zone around the start with a quieter park inside it: the park takes over near it.
    GameObject* traffic = Child("AmbientTraffic", root);
    traffic->transform().SetPosition(start);
    auto* outer = traffic->AddComponent<AmbientSoundPoint>();
    outer->SwitchingDistance = 60;
    outer->AmbiantPointPrefab = engine::Ref<GameObject>(prefab);
    outer->AmbientPoints.push_back(AmbientPoint{"Traffic", {}, 0, Clip("AmbientTraffic"), 0.6f, 0.1f});
    GameObject* park = Child("AmbientPark", traffic);
    park->transform().SetPosition(start + Vector3(12, 0, 12));
    auto* inner = park->AddComponent<AmbientSoundPoint>();
    inner->SwitchingDistance = 15;
    inner->AmbiantPointPrefab = engine::Ref<GameObject>(prefab);
    inner->AmbientPoints.push_back(AmbientPoint{"Park", {}, 0, Clip("AmbientPark"), 0.8f, 0.0f});
    // The sea along the harbour side, as a box.
    GameObject* sea = Child("AmbientSea", root);
    sea->transform().SetPosition(start + Vector3(0, 0, -40));
    auto* box = sea->AddComponent<AmbientSoundPoint>();
    box->CurrZoneType = AmbientSoundPoint::ZoneType::Box;
    box->BoxRect = Vector3(80, 20, 30);
    box->AmbiantPointPrefab = engine::Ref<GameObject>(prefab);
    box->AmbientPoints.push_back(AmbientPoint{"Sea", {}, 0, Clip("AmbientSea"), 0.7f, 0.05f});
}

void Music(GameObject* managers) {
    if (!BackgroundMusic::instance()) {
        GameObject* object = GameObject::Create("BackgroundMusic");
        object->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
        auto* music = object->AddComponent<BackgroundMusic>();
        music->Clips = {Clip("MenuTheme1"), Clip("MenuTheme2")};
        music->TimeQuestClip = Clip("TimeQuest");
    }
    auto* radio = Child("RadioManager", managers)->AddComponent<RadioManager>();
    radio->m_Stations = ListAssets::Create<MusicList>();
    radio->m_Stations->Add(RadioStation{"City Pop", {"RadioCityPop", {}}, {Clip("RadioCityPop1"), Clip("RadioCityPop2")}});
    radio->m_Stations->Add(RadioStation{"Harbour FM", {"RadioHarbour", {}}, {Clip("RadioHarbour1"), Clip("RadioHarbour2")}});
}

GameObject* Managers() {
    if (GameObject* m = GameObject::Find("Managers")) return m;
    return GameObject::Create("Managers");
}

}  // namespace

void BuildSound(const CityLayout& city) {
    RegisterSoundStateBehaviours();
    GameObject* managers = Managers();
    Child("LocalSoundManager", managers)->AddComponent<LocalSoundManager>();
    PointSounds(managers);
    AmbientZones(city);
    Music(managers);
}

void BuildQuality(const CityLayout&) {
    GameObject* panelRoot = GameObject::Find("UI");
    if (!panelRoot) panelRoot = GameObject::Create("UI");
    GameObject* controller = Child("WaitingPanelController", panelRoot);
    GameObject* panel = Child("WaitingPanel", controller);
    panel->AddComponent<engine::Text>()->SetText("Applying quality settings...");
    panel->SetActive(false);
    controller->AddComponent<WaitingPanelController>()->PanelWaiting = engine::Ref<GameObject>(panel);
    Child("QualityManager", Managers())->AddComponent<QualityManager>();
}

void BuildPerformanceScene(engine::Scene) {
    GameObject* root = GameObject::Create("PerformanceDetecting");
    // The load of the instantiate test: small boxes at a few points.
    GameObject* box = engine::Templates::Get("BenchmarkBox");
    if (!box) {
        box = engine::Templates::Create("BenchmarkBox");
        box->AddComponent<engine::BoxCollider>(Vector3(0.5f, 0.5f, 0.5f));
    }
    auto* load = Child("InstantiateTest", root)->AddComponent<InstantiateTest>();
    load->IsNotReturnResults = true;
    load->DetectingTime = 3;
    load->InstantiateObjectsCount = 300;
    load->MaxObjectOnScene = 100;
    load->InstantiateObjects.emplace_back(box);
    for (int i = 0; i < 4; ++i) {
        GameObject* point = Child(("Point_" + std::to_string(i)).c_str(), root);
        point->transform().SetPosition(Vector3(static_cast<float>(i) * 2.0f, 1, 0));
        load->InstantiatePoints.emplace_back(&point->transform());
    }
    auto* fps = Child("FpsTest", root)->AddComponent<FpsTest>();
    fps->DetectingTime = 3;
    auto* cpu = Child("CPUTest", root)->AddComponent<CPUTest>();
    cpu->DetectingTime = 2;

    auto* detecting = root->AddComponent<PerformanceDetecting>();
    detecting->MainMenuLoader = kGameScene;  // the game stands in for the menu until the menu exists
    detecting->BonusGameLoader = kGameScene;
    detecting->TestGroups.push_back(TestGroup{"Frames under load", {engine::Ref<PerformanceTest>(load), engine::Ref<PerformanceTest>(fps)}});
    detecting->TestGroups.push_back(TestGroup{"Processor", {engine::Ref<PerformanceTest>(cpu)}});
    GameObject* panel = Child("ResultPanel", root);
    panel->AddComponent<engine::Text>()->SetText("This device is too slow for the game. Play anyway?");
    panel->SetActive(false);
    detecting->ResultPanel = engine::Ref<GameObject>(panel);
    GameObject* bar = Child("ProgressBar", root);
    detecting->ProgressBar = engine::Ref<engine::Slider>(bar->AddComponent<engine::Slider>());
    detecting->ProgressText = engine::Ref<engine::Text>(Child("ProgressText", root)->AddComponent<engine::Text>());
    detecting->Test = engine::Ref<engine::Text>(Child("Memory", root)->AddComponent<engine::Text>());
    engine::Log::Info("PerformanceDetecting scene: " + std::to_string(detecting->TestGroups.size()) + " test groups");
}

}  // namespace content
