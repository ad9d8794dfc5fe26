/*
 * Sets up the scene's sound and the notice shown while quality settings are applied. BuildSound
 * makes the managers for point sounds, background music and radio along with the ambient zones,
 * and gives the point sounds and zones sound templates that are kept by name. BuildQuality makes
 * the notice and its controller first and adds the QualityManager last. Both put managers under
 * one "Managers" object, created by whichever call needs it first.
 */
#include "content/AudioQuality.h"

#include <string>
#include <utility>

#include "content/CityLayout.h"
#include "content/HudStyle.h"
#include "content/RadioPanel.h"
#include "content/SettingsPanels.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AmbientSoundPoint.h"
#include "framework/MusicList.h"
#include "framework/QualityManager.h"
#include "framework/RadioManager.h"
#include "framework/SoundManager.h"

namespace content {
using engine::GameObject;
using engine::Vector3;

namespace {

// Names are relative to the audio folder: "Hit" loads "Audio/Hit".
std::shared_ptr<engine::AudioClip> Clip(const char* name) { return engine::AudioClip::Load(std::string("Audio/") + name); }

// A template is made once per name and then reused, so spatialBlend counts only the first time a
// name is seen. A different blend needs a different name, which is why the flat and the 3D point
// sounds have one each.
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

// With a null parent the object is created at the root of the scene.
GameObject* Child(const char* name, GameObject* parent) { return GameObject::Create(name, parent ? &parent->transform() : nullptr); }

void PointSounds(GameObject* managers) {
    auto* psm = Child("PointSoundManager", managers)->AddComponent<PointSoundManager>();
    psm->pointSound = engine::Ref<GameObject>(SoundTemplate(kPointSoundTemplate, 0.0f));
    psm->SamplePointSound3D = engine::Ref<GameObject>(SoundTemplate(kPointSound3DTemplate, 1.0f));
    psm->Volume = 0.8f;
    // Worked out once from the sound setting at build time: a setting of 0.5 gives 0.5 * 0.8 =
    // 0.4. Volume must be set before this line.
    psm->currentVolume = SoundManager::instance().GetSoundValue() * psm->Volume;
    // Several types share a clip; "CarHit" alone serves four of them. A type left out of this
    // table gets no entry in the manager's list.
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
    // The entry is named after its clip, so names repeat and only the type tells the entries
    // apart.
    for (const auto& [type, clip] : table) psm->AudioClips.push_back(AudioClipConfig{clip, {}, Clip(clip), 1.0f, type});
}

void AmbientZones(const CityLayout& city) {
    GameObject* prefab = SoundTemplate(kAmbientPointTemplate, 1.0f);
    GameObject* root = GameObject::Create("AmbientSounds");
    const Vector3 start = city.desc.start.V();
    // A traffic zone around the start with a quieter park inside it: the park takes over near it.
    GameObject* traffic = Child("AmbientTraffic", root);
    // The park's centre is 12 off on both axes, about 17 from the start. With its distance of 15
    // the start itself lies just outside the park, and the park's far edge, at about 32, stays
    // well within the traffic zone's 60.
    traffic->transform().SetPosition(start);
    auto* outer = traffic->AddComponent<AmbientSoundPoint>();
    outer->SwitchingDistance = 60;
    outer->AmbiantPointPrefab = engine::Ref<GameObject>(prefab);
    outer->AmbientPoints.push_back(AmbientPoint{"Traffic", {}, 0, Clip("AmbientTraffic"), 0.6f, 0.1f});
    // A child of the traffic zone, which makes it the inner one; the sea below hangs from the root
    // as a zone of its own.
    GameObject* park = Child("AmbientPark", traffic);
    park->transform().SetPosition(start + Vector3(12, 0, 12));
    auto* inner = park->AddComponent<AmbientSoundPoint>();
    inner->SwitchingDistance = 15;
    inner->AmbiantPointPrefab = engine::Ref<GameObject>(prefab);
    inner->AmbientPoints.push_back(AmbientPoint{"Park", {}, 0, Clip("AmbientPark"), 0.8f, 0.0f});
    // The sea along the harbour side, as a box.
    GameObject* sea = Child("AmbientSea", root);
    // The centre is 40 from the start, inside the traffic zone's distance of 60, so the two areas
    // overlap.
    sea->transform().SetPosition(start + Vector3(0, 0, -40));
    auto* box = sea->AddComponent<AmbientSoundPoint>();
    box->CurrZoneType = AmbientSoundPoint::ZoneType::Box;
    box->BoxRect = Vector3(80, 20, 30);
    box->AmbiantPointPrefab = engine::Ref<GameObject>(prefab);
    box->AmbientPoints.push_back(AmbientPoint{"Sea", {}, 0, Clip("AmbientSea"), 0.7f, 0.05f});
}

void Music(GameObject* managers) {
    // Background music that already exists is kept as it is, clips included, so building the sound
    // again does not add a second player. It is made at the scene's root, not under the managers.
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
    // Joined only after both stations are in the list.
    JoinRadioPanel(radio->gameObject());
    // The credits list the radio's music.
    if (auto* credits = engine::FindObjectOfType<CreditsManager>(true)) credits->m_StationList = radio->m_Stations;
}

// Finds the shared parent by name or creates it, so BuildSound and BuildQuality can run in either
// order.
GameObject* Managers() {
    if (GameObject* m = GameObject::Find("Managers")) return m;
    return GameObject::Create("Managers");
}

}  // namespace

// The sound setting is read while the point sounds are built, so a stored value has to be in place
// before this call.
void BuildSound(const CityLayout& city) {
    RegisterSoundStateBehaviours();
    GameObject* managers = Managers();
    Child("LocalSoundManager", managers)->AddComponent<LocalSoundManager>();
    PointSounds(managers);
    AmbientZones(city);
    Music(managers);
}

void BuildQuality(const CityLayout&) {
    // The notice is drawn on the settings page, above its card, where a step is chosen; the start's
    // own application of the stored settings happens behind it while the page is closed.
    GameObject* hud = GameObject::Find("HUD");
    // Found by path, so the HUD and its pause panel must be built before this call for the notice
    // to land on the settings page. If either is missing, page is null and the plain fallback
    // below is used.
    engine::Transform* page = hud ? hud->transform().Find(std::string("PausePanel/") + kSettingsPanel) : nullptr;
    GameObject* uiRoot = GameObject::Find("UI");
    // The controller stays outside the settings page and apart from the panel, so closing the page
    // or hiding the notice does not switch it off. Without a HUD it goes under "UI", which is
    // created if need be.
    GameObject* controller = hud ? engine::CreateUIObject("WaitingPanelController", &hud->transform())
                                 : Child("WaitingPanelController", uiRoot ? uiRoot : GameObject::Create("UI"));
    GameObject* panel = page ? engine::CreateUIObject("WaitingPanel", page) : Child("WaitingPanel", controller);
    if (page) {
        // It only tells: it takes no touches.
        hud::Place(*panel, {0.5f, 1}, {0, -14}, {760, 84});
        auto* back = panel->AddComponent<engine::Image>();
        back->SetColor({0.05f, 0.06f, 0.09f, 0.92f});
        back->SetRaycastTarget(false);
        hud::Label(*panel, "Text", {0.5f, 0.5f}, {0, 0}, {740, 76}, "Applying quality settings...", 34)->SetRaycastTarget(false);
    } else {
        // Without a settings page the notice is a bare text under the controller, with no layout
        // or background, so the controller still has a panel to switch.
        panel->AddComponent<engine::Text>()->SetText("Applying quality settings...");
    }
    panel->SetActive(false);
    controller->AddComponent<WaitingPanelController>()->PanelWaiting = engine::Ref<GameObject>(panel);
    // Added last, when the controller already holds its panel, so the notice is in place before
    // the manager exists.
    Child("QualityManager", Managers())->AddComponent<QualityManager>();
}

}  // namespace content
