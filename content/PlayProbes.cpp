/*
 * Collects the named probes through which the running game can be read from outside: player,
 * camera, HUD, quests, vehicles, traffic, bosses and fighters. PlayProbes builds one registry on
 * its first call by passing it through the Add functions, here and in the other probe files. The
 * probes here look up managers and objects when they are asked, because bodies, vehicles and
 * scenes change during play. A missing object gives an empty Value, or a stand-by answer such as
 * "none", false or 0 that the probe's description names. The small helpers at the top settle
 * shared questions, such as which body the player steers.
 */
#include "content/PlayProbes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "camera/TransparencyManager.h"
#include "character/HitEntity.h"
#include "character/Human.h"
#include "character/PlayerManager.h"
#include "character/StatsManager.h"
#include "city/Autopilot.h"
#include "city/BaseNPC.h"
#include "city/FactionsManager.h"
#include "city/SmartHumanoidController.h"
#include "city/PedestrianHumanoidController.h"
#include "content/Achievements.h"
#include "content/ModeProbes.h"
#include "content/QuestExtrasProbes.h"
#include "content/ShopProbes.h"
#include "content/PhoneProbes.h"
#include "content/SeatProbes.h"
#include "content/GarageProbes.h"
#include "content/NpcGangs.h"
#include "ui/BlackScreenShow.h"
#include "content/ScenesProbes.h"
#include "content/ShopPagesProbes.h"
#include "content/StartVehiclesProbes.h"
#include "city/TrafficManager.h"
#include "city/TransformerAutopilot.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/TargetManager.h"
#include "character/Transformer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "services/Quillora.h"
#include "engine/play/UiElements.h"
#include "engine/render/Camera.h"
#include "framework/PlayerInfoManager.h"
#include "framework/QualityManager.h"
#include "framework/RadioManager.h"
#include "framework/SoundManager.h"
#include "framework/BaseProfile.h"
#include "engine/ui/CanvasGroup.h"
#include "services/OneTimePanels.h"
#include "missions/BossBody.h"
#include "missions/GameEventManager.h"
#include "missions/MissionViewController.h"
#include "missions/Searches.h"
#include "ui/GameplayUtils.h"
#include "ui/InGameLogManager.h"
#include "ui/SceneLoading.h"
#include "ui/MarkForMiniMap.h"
#include "ui/MiniMap.h"
#include "ui/UIMarkManager.h"
#include "engine/ui/Text.h"
#include "controls/HelicopterControlPanel.h"
#include "missions/HelpfullAdsManager.h"
#include "controls/MechControlPanel.h"
#include "controls/TankControlPanel.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/VehicleStatus.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "weapons/RangedWeapon.h"
#include "weapons/WeaponController.h"
#include "framework/GameItems.h"
#include "missions/DateMaster.h"
#include "missions/InteractivePanelContainer.h"
#include "ui/ShopManager.h"
#include "vehicles/VehicleReward.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;
using engine::play::Value;

// Turns the radians of asin into degrees: asin(0.5) is 0.5236, times this is 30.
constexpr float kDegrees = 57.29578f;
// One height for every body the player may have. The screen probes add half of it for the middle
// and all of it for the head, counting from the feet.
constexpr float kPlayerHeight = 1.8f;

// The body the player steers now (the robot after a swap), also while seated in a vehicle.
GameObject* Body() {
    // The manager's Player comes first because it follows the swap between bodies. The tag search
    // is the fallback while there is no manager or it has no player yet.
    if (PlayerManager* pm = PlayerManager::Instance(); pm && pm->Player) return &pm->Player->gameObject();
    return GameObject::FindWithTag("Player");
}

DrivableVehicle* Driven() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    // LastDrivableVehicle alone isn't enough, as it tells the last vehicle and not whether he
    // still sits in it. IsDrivingAVehicle settles that.
    if (!pim || !pim->IsDrivingAVehicle() || !pim->LastDrivableVehicle) return nullptr;
    return pim->LastDrivableVehicle.Get();
}

// A null object becomes an empty Value, so callers can pass a lookup's result straight in.
Value Point(GameObject* go) { return go ? Value(go->transform().Position()) : Value{}; }
// Brings ints and floats to double, so numeric probes share one kind of Value.
Value Number(double v) { return Value(v); }
// Drops the height, for distances and directions on the ground plane.
Vector3 Flat(Vector3 v) { return Vector3(v.x, 0, v.z); }

RangedWeapon* Ranged() {
    GameObject* body = Body();
    WeaponController* wc = body ? body->GetComponent<WeaponController>() : nullptr;
    // The cast gives null for a melee weapon and for no weapon at all, so callers need one check
    // for "no gun".
    return wc ? dynamic_cast<RangedWeapon*>(wc->CurrentWeapon()) : nullptr;
}

// The point the quest arrow (the static screen mark) points at, while the HUD shows it.
Value QuestMarker() {
    UIMarkManager* marks = UIMarkManager::Instance();
    engine::Transform* target = marks ? marks->TargetStaticMark() : nullptr;
    // A target can be set while the arrow is hidden. Both are needed, so that the probe answers
    // with what the player can see.
    if (!target || !marks->StaticMarkActive()) return {};
    return target->Position();
}

std::shared_ptr<Qwest> ActiveQuest() {
    // Asked before Instance() so that a query in a scene without quests gets null instead of
    // reaching for a hub that isn't there.
    if (!GameEventManager::IsInitialized()) return nullptr;
    GameEventManager& hub = GameEventManager::Instance();
    // The marked quest wins; with none marked the first active one stands in. The shared pointer
    // keeps the quest alive while the caller reads it.
    if (hub.MarkedQwest) return hub.MarkedQwest;
    return hub.ActiveQwests.empty() ? nullptr : hub.ActiveQwests.front();
}

// The nearest vehicle that stands still and nobody drives, from the player (a parked car; traffic
// passing by is no target to walk to).
DrivableVehicle* NearestFreeCar() {
    GameObject* body = Body();
    if (!body) return nullptr;
    const Vector3 from = body->transform().Position();
    DrivableVehicle* best = nullptr;
    float bestDistance = 0;
    for (DrivableVehicle* v : engine::FindObjectsOfType<DrivableVehicle>()) {
        // Speed is signed, so the absolute value also rules out a car rolling backwards. Up to 1
        // km/h still counts as standing, which allows for small physics jitter.
        if (v->CurrentDriver || v == Driven() || std::abs(v->Speed()) > 1) continue;
        const float d = (v->transform().Position() - from).SqrMagnitude();
        // Squared distances order the same way and save the root. Testing !best first lets the
        // first candidate in, as bestDistance starts at 0.
        if (!best || d < bestDistance) best = v, bestDistance = d;
    }
    return best;
}

// The nearest living character that is not the player (who a quest's victims would be).
HitEntity* NearestPerson() {
    GameObject* body = Body();
    if (!body) return nullptr;
    const Vector3 from = body->transform().Position();
    HitEntity* best = nullptr;
    float bestDistance = 0;
    for (HitEntity* e : engine::FindObjectsOfType<HitEntity>()) {
        // VehicleStatus is a HitEntity too, so vehicles have to be ruled out by type. The body is
        // compared directly as well as by faction, and an entity with no capsule collider on it or
        // its children isn't taken for a character.
        if (e->IsDead() || e->Faction == Faction::Player || &e->gameObject() == body || dynamic_cast<VehicleStatus*>(e) ||
            !e->GetComponentInChildren<engine::CapsuleCollider>())
            continue;
        const float d = (e->transform().Position() - from).SqrMagnitude();
        if (!best || d < bestDistance) best = e, bestDistance = d;
    }
    return best;
}

// The defaults are the answer for a miss, so a ray that hits nothing returns them untouched.
struct Crosshair {
    std::string name = "nothing";
    double distance = 0;
};
Crosshair UnderCrosshair() {
    Crosshair c;
    TargetManager* tm = TargetManager::Instance();
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return c;
    // With a target manager its own ray is used, so the probe agrees with the game's aiming.
    // Otherwise it is the middle of the screen, for example (960, 540) at 1920 x 1080.
    engine::Ray ray = tm ? tm->GetCameraScreenPointToRay()
                         : cam->ScreenPointToRay(Vector3(engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f, 0));
    engine::RaycastHit hit;
    // The mask must come from the same source as the ray: with the manager, only layers that shots
    // can meet count.
    const uint32_t mask = tm ? tm->ShootingLayerMask : engine::Physics::DefaultRaycastLayers;
    // Looks as far as the camera draws; an object beyond the far plane is reported as "nothing".
    if (engine::Physics::Raycast(ray, hit, cam->FarClipPlane(), mask) && hit.gameObject()) {
        c.name = hit.gameObject()->Name();
        c.distance = hit.distance;
    }
    return c;
}

// The functions ask Body() anew for each query. A pointer captured here would still name the human
// after a swap to the robot.
void AddPlayer(engine::play::ProbeRegistry& r) {
    r.Add("player.position", "the body's position", [] { return Point(Body()); });
    r.Add("player.forward", "the body's facing", [] {
        GameObject* b = Body();
        return b ? Value(b->transform().Forward()) : Value{};
    });
    r.Add("player.body", "the body's object name (\"Player\", \"Robot\")", [] {
        GameObject* b = Body();
        return b ? Value(b->Name()) : Value{};
    });
    r.Add("player.form", "\"human\", or the robot's \"robot\" / \"car\"", [] {
        GameObject* b = Body();
        if (!b) return Value{};
        // A body without a Transformer is the human. With one, its current form decides between
        // "car" and "robot".
        Transformer* t = b->GetComponent<Transformer>();
        return Value(std::string(!t ? "human" : t->InCarForm() ? "car" : "robot"));
    });
    r.Add("player.model", "the character model the player's body shows (0 the default, -1 without a player manager)", [] {
        PlayerManager* pm = PlayerManager::Instance();
        return Number(pm ? pm->currentlySelectedModelIndex : -1);
    });
    r.Add("player.screen", "the body's middle projected by the main camera: pixels from the bottom-left, z = depth", [] {
        GameObject* b = Body();
        engine::Camera* cam = engine::Camera::Main();
        if (!b || !cam) return Value{};
        // Aims at 0.9 above the feet. The result is given even when the point lies behind the
        // camera, so a reader should check that z is positive before using x and y.
        return Value(cam->WorldToScreenPoint(b->transform().Position() + Vector3(0, kPlayerHeight / 2, 0)));
    });
    r.Add("player.screenHeight", "the body's projected height as a fraction of the screen height", [] {
        GameObject* b = Body();
        engine::Camera* cam = engine::Camera::Main();
        if (!b || !cam) return Value{};
        const Vector3 feet = cam->WorldToScreenPoint(b->transform().Position());
        const Vector3 head = cam->WorldToScreenPoint(b->transform().Position() + Vector3(0, kPlayerHeight, 0));
        // A point at or behind the camera projects to meaningless pixels, so both ends must lie in
        // front of it.
        if (feet.z <= 0 || head.z <= 0) return Value{};
        // With the feet at y = 200 and the head at 650 on a screen 1080 high, this gives 450 /
        // 1080, about 0.42. It can pass 1 when the camera is very close.
        return Number(std::abs(head.y - feet.y) / engine::Screen::Height());
    });
}

void AddCamera(engine::play::ProbeRegistry& r) {
    // A function and not a pointer: the copies held by the probes fetch the main camera at query
    // time, so a camera change or a new scene is followed.
    auto cam = [] { return engine::Camera::Main(); };
    r.Add("camera.position", "the main camera's position", [cam] {
        return cam() ? Value(cam()->transform().Position()) : Value{};
    });
    r.Add("camera.forward", "the main camera's view direction", [cam] {
        return cam() ? Value(cam()->transform().Forward()) : Value{};
    });
    r.Add("camera.height", "how far the camera is above the player's feet", [cam] {
        GameObject* b = Body();
        if (!cam() || !b) return Value{};
        // Takes the body's position as the feet, like the screen probes. It is negative when the
        // camera is lower.
        return Number(cam()->transform().Position().y - b->transform().Position().y);
    });
    r.Add("camera.behind", "how far the camera is behind the player along his facing (negative: in front)", [cam] {
        GameObject* b = Body();
        if (!cam() || !b) return Value{};
        Vector3 facing = Flat(b->transform().Forward());
        // A body facing almost straight up or down leaves next to nothing on the ground plane, and
        // normalizing that would give no usable direction.
        if (facing.SqrMagnitude() < 1e-8f) return Value{};
        // Projects the way from camera to player on his facing. With the player at the origin
        // facing +z and the camera at (0, 2, -5), the way is (0, -2, 5) and the result is 5; a
        // sideways offset adds nothing.
        return Number(Vector3::Dot(b->transform().Position() - cam()->transform().Position(), facing.Normalized()));
    });
    r.Add("camera.distance", "the camera's distance from the player on the ground plane", [cam] {
        GameObject* b = Body();
        if (!cam() || !b) return Value{};
        // Unlike camera.behind this counts sideways offset and has no sign: a camera at (3, 2, -4)
        // from the player is 5 away.
        return Number(Flat(b->transform().Position() - cam()->transform().Position()).Magnitude());
    });
    r.Add("camera.roll", "degrees the horizon leans (0: level)", [cam] {
        if (!cam()) return Value{};
        // A level camera's right vector has y = 0; at y = 0.5 the roll is 30 degrees. The clamp is
        // there because rounding can push y slightly past 1, where asin returns NaN.
        return Number(std::asin(std::clamp(cam()->transform().Right().y, -1.0f, 1.0f)) * kDegrees);
    });
    r.Add("camera.pitch", "degrees the camera looks down (negative: up)", [cam] {
        if (!cam()) return Value{};
        // The minus makes looking down positive: a forward vector with y = -0.5 gives 30. Clamped
        // for the same reason as the roll.
        return Number(std::asin(std::clamp(-cam()->transform().Forward().y, -1.0f, 1.0f)) * kDegrees);
    });
}

// Many of these probes find a HUD element by its path in the UI tree, so renaming or moving that
// element changes their answer. A missing element and a hidden one both read as not shown.
void AddGame(engine::play::ProbeRegistry& r) {
    r.Add("seeThrough", "the first object the camera sees through (faded or fading back), or \"none\"", [] {
        // IsInitialized is asked first, so the query doesn't depend on a manager existing. Without
        // one the list is empty, and the answer is the same as when nothing is faded.
        TransparencyManager* fade = TransparencyManager::IsInitialized() ? TransparencyManager::Instance() : nullptr;
        const auto tracked = fade ? fade->TrackedObjects() : std::vector<GameObject*>{};
        return Value(tracked.empty() ? std::string("none") : tracked.front()->Name());
    });
    r.Add("seeThrough.alpha", "the alpha of the first object the camera sees through (1 when none)", [] {
        TransparencyManager* fade = TransparencyManager::IsInitialized() ? TransparencyManager::Instance() : nullptr;
        const auto tracked = fade ? fade->TrackedObjects() : std::vector<GameObject*>{};
        // An alpha of 1 means fully opaque, so "nothing faded" and "the first object has faded
        // back completely" read alike here; seeThrough tells them apart.
        return Number(tracked.empty() ? 1.0f : TransparencyManager::GetAlpha(*tracked.front()));
    });
    r.Add("banner", "whether a standard banner is loaded and on screen (either network)", [] {
        // This asks the ad facade for its own state, while banner.drawn looks at the HUD's strip.
        // The two are separate probes so that a difference between them can be seen.
        Quillora* facade = Quillora::Instance();
        return Value(facade != nullptr && facade->bannerBeingShown());
    });
    r.Add("banner.drawn", "whether the HUD draws the banner strip", [] {
        GameObject* strip = engine::play::FindElement("HUD/AdBanner/Strip");
        return Value(strip != nullptr && strip->ActiveInHierarchy());
    });
    r.Add("pause", "whether the game is paused", [] { return Value(GameplayUtils::OnPause()); });
    r.Add("pause.panel", "whether the pause panel is shown", [] {
        GameObject* panel = engine::play::FindElement("HUD/PausePanel");
        return Value(panel != nullptr && panel->ActiveInHierarchy());
    });
    r.Add("settings.shown", "whether the settings page of the pause panel is shown", [] {
        GameObject* page = engine::play::FindElement("HUD/PausePanel/SettingsPanel");
        return Value(page != nullptr && page->ActiveInHierarchy());
    });
    r.Add("volume.sound", "the sound volume setting (0..1)", [] { return Number(SoundManager::instance().GetSoundValue()); });
    r.Add("volume.music", "the music volume setting (0..1)", [] { return Number(SoundManager::instance().GetMusicValue()); });
    r.Add("quality.level", "the stored quality level (6 Low .. 9 Ultra)", [] { return Number(QualityManager::QualityLevel()); });
    r.Add("camera.farClip", "the main camera's far clip distance", [] {
        engine::Camera* camera = engine::Camera::Main();
        return camera ? Number(camera->FarClipPlane()) : Value{};
    });
    r.Add("autoAim", "whether auto-aim is on", [] {
        TargetManager* targeting = TargetManager::Instance();
        return targeting ? Value(targeting->UseAutoAim()) : Value{};
    });
    r.Add("radio.station", "the station the car radio's panel shows (\"off\" while the radio is off)", [] {
        RadioManager* radio = RadioManager::Instance();
        GameObject* name = engine::play::FindElement("HUD/RadioPanel/StationName");
        // The panel keeps a station's name in its text, so isPlay has to be checked before that
        // text is believed.
        if (!radio || !radio->isPlay || !name) return Value(std::string("off"));
        return Value(name->GetComponent<engine::Text>()->GetText());
    });
    r.Add("scene", "the active scene's name", [] { return Value(engine::SceneManager::Instance().GetActiveScene().Name()); });
    r.Add("level.current", "the level picked in the menu's level list (1 until one is picked)",
          [] { return Number(MApplication::CurrentLevel); });
    r.Add("time.scale", "the game's time scale", [] { return Number(engine::Time::TimeScale()); });
    r.Add("time.game", "game seconds since the start", [] { return Number(engine::Time::GameTime()); });
    r.Add("money", "the player's money", [] { return Number(PlayerInfoManager::Money()); });
    r.Add("gems", "the player's gems", [] { return Number(PlayerInfoManager::Gems()); });
    r.Add("ad.cover", "whether the full-screen ad's cover is shown", [] {
        GameObject* cover = engine::play::FindElement("HUD/AdCover");
        return Value(cover != nullptr && cover->ActiveInHierarchy());
    });
    // Probes that only ask for an element's visibility share this helper. They capture it by value
    // because the registry lives on after this function returns.
    auto shown = [](const char* path) {
        GameObject* o = engine::play::FindElement(path);
        return Value(o != nullptr && o->ActiveInHierarchy());
    };
    r.Add("adbreak.countdown", "whether the ad break's countdown is on the HUD", [shown] { return shown("HUD/AdBreak/Countdown"); });
    r.Add("adbreak.timer", "the ad break's countdown text (\"5s\" .. \"1s\")", [] {
        // Reads the text whether or not the countdown is on the screen. Ask adbreak.countdown
        // first to know that the number is current.
        GameObject* t = engine::play::FindElement("HUD/AdBreak/Countdown/Timer");
        auto* text = t ? t->GetComponent<engine::Text>() : nullptr;
        return Value(text ? text->GetText() : std::string("none"));
    });
    r.Add("blackScreen.shown", "whether the black screen covers a property teleport", [] {
        BlackScreenShow* black = engine::FindObjectOfType<BlackScreenShow>();
        // Asks the component whether it covers instead of testing if its object is active, as the
        // object may be there without covering anything.
        return Value(black != nullptr && black->Covering());
    });
    r.Add("rating.dialog", "whether the star dialog is shown", [] {
        Quillora* facade = Quillora::Instance();
        GameObject* dialog = facade ? facade->RateUsDialog.Get() : nullptr;
        return Value(dialog != nullptr && dialog->ActiveInHierarchy());
    });
    r.Add("rating.stars", "the filled stars of the star dialog", [] {
        int n = 0;
        for (int i = 1; i <= 5; ++i) {
            GameObject* star = engine::play::FindElement("RateUs/Type1/Card/Star" + std::to_string(i) + "/Filled");
            // Adds the bool as 0 or 1. A star that is missing or hidden adds nothing, so the
            // result lies between 0 and 5, and a closed dialog gives 0.
            n += star != nullptr && star->ActiveInHierarchy();
        }
        return Number(n);
    });
    r.Add("rating.reviewed", "whether the player has rated the game", [] {
        Quillora* facade = Quillora::Instance();
        // Any stored review value other than 0 counts as rated.
        return Value(facade != nullptr && facade->getUserReviewValue() != 0);
    });
    r.Add("rating.offered", "whether the one-time rating offer has been made", [] {
        // The false is the default for a profile that has no such entry yet, meaning the offer has
        // not been made.
        return Value(BaseProfile::ResolveValue<bool>(RateGamePanel::ShownKey, false));
    });
    r.Add("consent.dialog", "whether the tracking-permission dialog is shown", [shown] { return shown("ATTDialog"); });
    r.Add("privacy.panel", "whether the privacy-policy panel is shown (not faded out)", [] {
        GameObject* panel = engine::play::FindElement("HUD/Privacy");
        auto* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
        // The panel can be active and yet faded out, so being active isn't enough. During a fade
        // the answer flips when alpha crosses one half.
        return Value(panel != nullptr && panel->ActiveInHierarchy() && group != nullptr && group->Alpha() > 0.5f);
    });
    r.Add("privacy.confirmed", "whether the player has confirmed the privacy policy", [] {
        return Value(BaseProfile::ResolveValue<bool>(PrivacyViewController::ConfirmedKey, false));
    });
    r.Add("music.muted", "whether the music is muted", [] { return Value(SoundManager::instance().MusicMuted()); });
    r.Add("network.dialog", "whether the no-internet dialog is shown", [shown] { return shown("NoInternet"); });
    r.Add("help.offer", "the question of the help offer the yes/no dialog asks (\"none\")", [] {
        HelpfullAdsManager* help = HelpfullAdsManager::Instance();
        GameObject* shown = engine::play::FindElement("HUD/YesNo/Content");
        GameObject* text = engine::play::FindElement("HUD/YesNo/Content/MessageText");
        engine::Text* label = text ? text->GetComponent<engine::Text>() : nullptr;
        // The yes/no dialog and the help offer are checked separately: the offer must be open, and
        // the dialog must really be on the screen with its label. Otherwise an old question left
        // in the text could be reported.
        const bool asking = help && help->OfferOpen() && shown && shown->ActiveInHierarchy() && label;
        return Value(asking ? label->GetText() : std::string("none"));
    });
    r.Add("property.panel", "the property the property panel shows (\"none\" while closed)", [] {
        InteractivePanelContainer* panel = InteractivePanelContainer::Instance();
        // Null both when there is no container and when no property is open, so the two cases
        // share the answer "none".
        GameItemProperty* open = panel ? panel->OpenProperty() : nullptr;
        return Value(open ? open->ShopVariables.Name : std::string("none"));
    });
    r.Add("property.owned", "whether the player owns the corner kiosk", [] { return Value(ShopManager::BoughtAlredy(86)); });
    r.Add("property.remaining", "the time left of the open property's period, as the panel shows it", [] {
        GameObject* text = engine::play::FindElement("HUD/PropertyPanel/Property/Remaining");
        auto* label = text ? text->GetComponent<engine::Text>() : nullptr;
        // The text comes straight from the label, formatted for the player, so it is for reading
        // and comparing and not a number of seconds.
        return Value(label ? label->GetText() : std::string());
    });
    r.Add("property.collect", "whether the panel's collect button is on the screen", [] {
        GameObject* b = engine::play::FindElement("HUD/PropertyPanel/Property/Collect");
        return Value(b != nullptr && b->ActiveInHierarchy());
    });
    r.Add("property.serverTime", "whether the properties' clock has the time server's time", [] {
        DateMaster* clock = DateMaster::Instance();
        // DateTimeNow is an optional that stays empty until a time has been set, so a clock that
        // exists isn't enough.
        return Value(clock != nullptr && clock->DateTimeNow.has_value());
    });
    r.Add("reward.offer", "whether the rewarded car's offer is on the screen", [] {
        GameObject* offer = engine::play::FindElement("HUD/VehicleRewardOffer");
        return Value(offer != nullptr && offer->ActiveInHierarchy());
    });
    // Looks up the registered instance of this one reward kind; it is null when there is none.
    r.Add("reward.zone", "whether the rewarded car's zone is still there", [] { return Value(VehicleReward::instance(VehicleRewardKind::VehicleReward) != nullptr); });
    r.Add("daily.dialog", "whether the login calendar's dialog is shown", [] {
        GameObject* dialog = engine::play::FindElement("HUD/DailyReward");
        return Value(dialog != nullptr && dialog->ActiveInHierarchy());
    });
    r.Add("daily.double", "whether the offer to double today's reward is shown", [] {
        GameObject* offer = engine::play::FindElement("HUD/DailyDouble");
        return Value(offer != nullptr && offer->ActiveInHierarchy());
    });
    r.Add("weapon", "the equipped weapon's name (\"none\" without one)", [] {
        GameObject* body = Body();
        WeaponController* wc = body ? body->GetComponent<WeaponController>() : nullptr;
        // The weapon's own Name field, which need not match the name of its object in the scene.
        return Value(wc && wc->CurrentWeapon() ? wc->CurrentWeapon()->Name : std::string("none"));
    });
    r.Add("ammo.magazine", "rounds in the equipped gun's magazine", [] {
        RangedWeapon* w = Ranged();
        // An empty Value and 0 mean different things here: the first is no gun in hand, the second
        // is a gun with an empty magazine.
        return w ? Number(w->AmmoInCartridgeCount()) : Value{};
    });
    r.Add("ammo.total", "all rounds of the equipped gun (magazine and reserve)", [] {
        RangedWeapon* w = Ranged();
        return w ? Number(w->AmmoCount()) : Value{};
    });
    // This probe and the next each cast their own ray. The name and the distance belong together
    // only if nothing moved between the two queries.
    r.Add("crosshair", "the object under the crosshair (\"nothing\")", [] { return Value(UnderCrosshair().name); });
    r.Add("crosshair.distance", "how far the object under the crosshair is (0: nothing)", [] { return Number(UnderCrosshair().distance); });
}

// The quest's name and task come from ActiveQuest, so both speak of the same quest: the marked
// one, or else the first active one.
void AddQuests(engine::play::ProbeRegistry& r) {
    r.Add("quest.active", "the active (marked) quest's name (\"none\")", [] {
        auto q = ActiveQuest();
        return Value(q ? q->Name : std::string("none"));
    });
    r.Add("quest.task", "the active quest's current task text (\"\" without one)", [] {
        auto q = ActiveQuest();
        // Empty both without a quest and for a quest that has no current task; quest.active tells
        // the two apart.
        return Value(q && q->GetCurrentTask() ? q->GetCurrentTask()->TaskStatus() : std::string());
    });
    r.Add("quest.marker", "where the quest arrow points, while it is shown", [] { return QuestMarker(); });
    r.Add("map.full", "whether the map is open full screen", [] {
        MiniMap* map = MiniMap::Instance();
        // False without a map, the same answer as for a map that is only shown small.
        return Value(map != nullptr && map->IsFullScreen);
    });
    r.Add("map.questStart", "the screen point (pixels) of the first quest start's icon on the map, while it shows", [] {
        MiniMap* map = MiniMap::Instance();
        for (MarkForMiniMap* mark : engine::FindObjectsOfType<MarkForMiniMap>()) {
            GameObject* icon = mark->Icon();
            // The mark must carry this exact object name, and its icon must be drawn and active.
            // Marks of other kinds and ones that have no icon are passed over.
            if (!map || !icon || !mark->Drawing() || !icon->ActiveInHierarchy() || mark->gameObject().Name() != "QuestStartMark") continue;
            const engine::Vector2 p = map->ScreenPoint(mark->transform().Position());
            // The point has two coordinates and Value carries a Vector3, so z is filled with 0 and
            // has no meaning.
            return Value(Vector3(p.x, p.y, 0));
        }
        return Value{};
    });
    r.Add("map.marks", "how many marks the map shows (icons and rim arrows)", [] {
        // A mark adds 1 if its icon or its arrow is visible, so one that has both on isn't counted
        // twice.
        double shown = 0;
        for (MarkForMiniMap* mark : engine::FindObjectsOfType<MarkForMiniMap>())
            if (mark->Drawing() && ((mark->Icon() && mark->Icon()->ActiveInHierarchy()) || (mark->Arrow() && mark->Arrow()->ActiveInHierarchy()))) ++shown;
        return Value(shown);
    });
    r.Add("map.waypoint", "where the map's waypoint stands, while it is set", [] {
        MiniMap* map = MiniMap::Instance();
        GameObject* waypoint = map ? map->UserMark.Get() : nullptr;
        // The waypoint object stays around when it isn't set, so ActiveSelf decides. Its own flag
        // is used, so the state of its parents doesn't matter.
        return waypoint && waypoint->ActiveSelf() ? Value(waypoint->transform().Position()) : Value{};
    });
    r.Add("quest.mark", "what the current task's first screen mark hangs over (the nearest car to take)", [] {
        // Takes the first target that still exists from the first search that has any. Destroyed
        // targets leave empty references in the list and are skipped.
        for (SearchProcessing* sp : engine::FindObjectsOfType<SearchProcessing>()) {
            if (!sp->process) continue;
            for (const auto& t : sp->process->Targets())
                if (t) return Value(t->Position());
        }
        return Value{};
    });
    r.Add("quest.start", "the nearest start point of a quest that can be started", [] {
        if (!GameEventManager::IsInitialized()) return Value{};
        GameObject* b = Body();
        // Starts as an empty Value, which also serves as the "nothing found yet" mark in the loop
        // and as the answer when no quest is available.
        Value best;
        float bestDistance = 0;
        for (const auto& q : GameEventManager::Instance().availableQwests) {
            const Vector3 p = q->StartPosition.V();
            // Without a body each distance is 0. The strict comparison below then never replaces
            // the first quest, so that one is the answer.
            const float d = b ? (p - b->transform().Position()).SqrMagnitude() : 0;
            if (engine::play::IsNone(best) || d < bestDistance) best = p, bestDistance = d;
        }
        return best;
    });
    r.Add("quest.resolved", "how many quests are resolved for good", [] {
        return Number(static_cast<double>(QwestProfile::QwestStatus().size()));
    });
}

// Probes of the driven vehicle go through Driven(), so on foot they give "none" or an empty Value
// even though the last vehicle is still remembered.
void AddVehicles(engine::play::ProbeRegistry& r) {
    r.Add("vehicle", "the vehicle the player sits in (\"none\")", [] {
        DrivableVehicle* v = Driven();
        return Value(v ? v->gameObject().Name() : std::string("none"));
    });
    r.Add("vehicle.model", "the driven vehicle's model (\"none\")", [] {
        DrivableVehicle* v = Driven();
        return Value(v ? v->ModelName() : std::string("none"));
    });
    r.Add("feed", "the messages the HUD feed shows, oldest first, joined by \" | \"", [] {
        std::string shown;
        if (InGameLogManager::IsInitialized())
            for (engine::Text* text : InGameLogManager::Instance().Shown()) {
                // The separator goes in only after the first message: "a" and "b" become "a | b".
                if (!shown.empty()) shown += " | ";
                shown += text->GetText();
            }
        return Value(shown);
    });
    r.Add("vehicle.position", "the driven vehicle's position", [] {
        DrivableVehicle* v = Driven();
        return v ? Value(v->transform().Position()) : Value{};
    });
    r.Add("vehicle.forward", "the driven vehicle's facing", [] {
        DrivableVehicle* v = Driven();
        return v ? Value(v->transform().Forward()) : Value{};
    });
    r.Add("vehicle.speed", "the driven vehicle's forward speed, km/h", [] {
        DrivableVehicle* v = Driven();
        // Signed, so reversing reads as a negative number.
        return v ? Number(v->Speed()) : Value{};
    });
    r.Add("vehicle.lean", "degrees the driven vehicle leans sideways (positive: to its right)", [] {
        DrivableVehicle* v = Driven();
        if (!v) return Value{};
        // When the vehicle leans right its right side dips, so the y of its right vector is
        // negative. The minus turns y = -0.5 into +30 degrees, the opposite sign to camera.roll.
        return Number(std::asin(std::clamp(-v->transform().Right().y, -1.0f, 1.0f)) * kDegrees);
    });
    r.Add("player.ragdoll", "the player's body lies as a ragdoll", [] {
        auto* human = Body() ? Body()->GetComponent<Human>() : nullptr;
        // The ragdoll belongs to the Human component, so a body without one, such as a robot
        // lacking it, reads as false.
        return Value(human != nullptr && human->CurrentRagdoll() != nullptr);
    });
    r.Add("vehicle.height", "how high the driven vehicle stands (its position's y)", [] {
        DrivableVehicle* v = Driven();
        return v ? Number(v->transform().Position().y) : Value{};
    });
    r.Add("vehicle.kind", "the driven vehicle's kind: car, motorbike, bicycle, tank, copter, mech (none on foot)", [] {
        DrivableVehicle* v = Driven();
        if (!v) return Value(std::string("none"));
        // Every type that isn't listed falls to "car". A new vehicle type needs its own case here,
        // or it will be reported as a car.
        switch (v->GetVehicleType()) {
            case VehicleType::Tank: return Value(std::string("tank"));
            case VehicleType::Copter: return Value(std::string("copter"));
            case VehicleType::Mech: return Value(std::string("mech"));
            case VehicleType::Motorbike: return Value(std::string("motorbike"));
            case VehicleType::Bicycle: return Value(std::string("bicycle"));
            default: return Value(std::string("car"));
        }
    });
    r.Add("vehicle.reload", "the reload indicator on the driven tank's, helicopter's or mech's panel (none for others)", [] {
        DrivableVehicle* v = Driven();
        // Stays null unless the driven type and its panel match, so other vehicles give an empty
        // Value instead of the fill left on some other panel.
        engine::Image* ring = nullptr;
        if (v && v->GetVehicleType() == VehicleType::Tank && TankControlPanel::IsInitialized()) ring = TankControlPanel::Instance().ReloadIndicator.Get();
        if (v && v->GetVehicleType() == VehicleType::Copter && HelicopterControlPanel::IsInitialized())
            ring = HelicopterControlPanel::Instance().ReloadIndicator.Get();
        if (v && v->GetVehicleType() == VehicleType::Mech && MechControlPanel::IsInitialized()) ring = MechControlPanel::Instance().ReloadIndicator.Get();
        return ring ? Number(ring->FillAmount()) : Value{};
    });
    r.Add("car.nearest", "the position of the nearest vehicle standing still that nobody drives", [] {
        DrivableVehicle* v = NearestFreeCar();
        return v ? Value(v->transform().Position()) : Value{};
    });
    r.Add("car.nearest.name", "the name of that vehicle", [] {
        // Searches again instead of remembering the vehicle of car.nearest. The two agree as long
        // as nothing moved, stopped or got a driver in between.
        DrivableVehicle* v = NearestFreeCar();
        return v ? Value(v->gameObject().Name()) : Value{};
    });
    r.Add("npc.nearest", "the position of the nearest living character other than the player", [] {
        HitEntity* e = NearestPerson();
        return e ? Value(e->transform().Position()) : Value{};
    });
    r.Add("hud.onFoot", "whether the weapon bar and the ability buttons are on the screen", [] {
        // Tests the WeaponBar object alone, found by name, and takes it for the whole on-foot part
        // of the HUD.
        engine::GameObject* bar = engine::GameObject::Find("WeaponBar");
        return Value(bar != nullptr && bar->ActiveInHierarchy());
    });
    r.Add("getIn.shown", "whether the Get-In button is on the screen", [] {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        return Value(pim != nullptr && pim->GetInButtonShown());
    });
}

// The world's origin stands in when there is no body, so the traffic probes still return a
// position. Unlike Point(Body()), this can't show that the player is missing.
Vector3 PlayerPlace() { return Body() ? Body()->transform().Position() : Vector3::Zero(); }

// What drives a traffic car: 0 its traffic driver, 1 a police autopilot, 2 a robot car's.
int ChaseKind(const DrivableVehicle& v) {
    // The subclass has to be tested before settling on 1, because a robot car's autopilot is an
    // Autopilot as well. Any other kind of autopilot counts as police.
    const Autopilot* a = v.GetComponentInChildren<Autopilot>();
    return !a ? 0 : dynamic_cast<const TransformerAutopilot*>(a) ? 2 : 1;
}

// The live car of the traffic nearest the player (only chase cars of `kind` when asked).
const DrivableVehicle* NearestSpawnedCar(TrafficManager* traffic, bool chasing, int kind = 1) {
    // Without `chasing` any live car qualifies and `kind` is ignored. With it, ordinary traffic
    // has kind 0 and drops out under the default of 1, which asks for police cars.
    const Vector3 from = PlayerPlace();
    const DrivableVehicle* best = nullptr;
    // Larger than any squared distance in the city, so the first live car is taken without a
    // separate test.
    float bestDistance = 1e30f;
    if (traffic)
        for (const auto& v : traffic->SpawnedVehicles())
            if (v && v->gameObject().ActiveInHierarchy() && (!chasing || ChaseKind(*v) == kind)) {
                const float d = (v->transform().Position() - from).SqrMagnitude();
                if (d < bestDistance) bestDistance = d, best = v.Get();
            }
    return best;
}

// The traffic around the player: how many cars and pedestrians live, and how many of them move.
void AddTraffic(engine::play::ProbeRegistry& r) {
    // Turns the manager's reference into a pointer that may be null, so each probe can fall back
    // to 0 or the player's place in a scene without traffic.
    auto traffic = []() -> TrafficManager* { return TrafficManager::IsInitialized() ? &TrafficManager::Instance() : nullptr; };
    r.Add("traffic.cars", "the live traffic cars", [traffic] {
        TrafficManager* t = traffic();
        return Number(t ? t->CurrentVehicleCount() : 0);
    });
    r.Add("traffic.pedestrians", "the live pedestrians", [traffic] {
        TrafficManager* t = traffic();
        return Number(t ? t->CurrentPedestrianCount() : 0);
    });
    r.Add("traffic.carsDriving", "the traffic cars driven by their driver faster than 2 m/s", [traffic] {
        TrafficManager* t = traffic();
        // Counts live cars whose rigidbody moves faster than 2 m/s (7.2 km/h) in any direction, so
        // reversing and sliding count as well. Cars that wait at a stop are left out, which makes
        // the result smaller than traffic.cars.
        int n = 0;
        if (t)
            for (const auto& v : t->SpawnedVehicles())
                if (auto* body = v ? v->GetComponent<engine::Rigidbody>() : nullptr)
                    n += v->gameObject().ActiveInHierarchy() && body->Velocity().Magnitude() > 2;
        return Number(n);
    });
    // The nearest live car / pedestrian to the player (the player's own position when there is none).
    r.Add("traffic.nearestCar", "the position of the live traffic car nearest the player", [traffic] {
        const DrivableVehicle* v = NearestSpawnedCar(traffic(), false);
        // With no car the player's own position is returned, so a reader that steers towards it
        // stays put.
        return Value(v ? v->transform().Position() : PlayerPlace());
    });
    r.Add("traffic.nearestPedestrian", "the position of the live pedestrian nearest the player", [traffic] {
        const Vector3 from = Body() ? Body()->transform().Position() : Vector3::Zero();
        // Starting from the player's own place gives the same fallback as for cars when no
        // pedestrian is alive.
        Vector3 best = from;
        float bestDistance = 1e30f;
        if (TrafficManager* t = traffic())
            for (const auto& n : t->SpawnedNpcs())
                if (n && n->gameObject().ActiveInHierarchy()) {
                    const float d = (n->transform().Position() - from).SqrMagnitude();
                    if (d < bestDistance) bestDistance = d, best = n->transform().Position();
                }
        return Value(best);
    });
    r.Add("traffic.walking", "the pedestrians walking faster than 0.5 m/s", [traffic] {
        TrafficManager* t = traffic();
        // Only pedestrians with a rigidbody can be measured; the rest count as not walking. The
        // threshold of 0.5 m/s leaves out small shifts of someone standing.
        int n = 0;
        if (t)
            for (const auto& npc : t->SpawnedNpcs())
                if (npc && npc->NPCRigidbody && npc->gameObject().ActiveInHierarchy())
                    n += npc->NPCRigidbody->Velocity().Magnitude() > 0.5f;
        return Number(n);
    });
    r.Add("traffic.onSidewalk", "the pedestrians walking their sidewalk lanes", [traffic] {
        TrafficManager* t = traffic();
        // Three things are needed besides being alive: the pedestrian controller is in charge, it
        // is moving, and its FromPoint isn't negative. An NPC whose current controller is of
        // another type fails the cast and adds nothing.
        int n = 0;
        if (t)
            for (const auto& npc : t->SpawnedNpcs())
                if (auto* walker = npc ? dynamic_cast<PedestrianHumanoidController*>(npc->CurrentController()) : nullptr)
                    n += npc->gameObject().ActiveInHierarchy() && walker->IsMoving() && walker->FromPoint() >= 0;
        return Number(n);
    });
    r.Add("traffic.turned", "the pedestrians that turned from their walk into fighters or runners", [traffic] {
        TrafficManager* t = traffic();
        // Goes by the type of the controller now in charge, so an NPC that changes back to walking
        // leaves the count again.
        int n = 0;
        if (t)
            for (const auto& npc : t->SpawnedNpcs())
                n += npc && npc->gameObject().ActiveInHierarchy() && npc->CurrentControllerType() == NPCControllerType::Smart;
        return Number(n);
    });
    r.Add("police.stars", "the player's wanted stars", [] {
        // Reads as 0 stars when there is no factions manager, the same as for a player nobody is
        // after.
        return Number(FactionsManager::IsInitialized() ? FactionsManager::Instance().WantedStars() : 0);
    });
    r.Add("traffic.policeCars", "the police cars chasing under their autopilot", [traffic] {
        TrafficManager* t = traffic();
        // Needs an autopilot of kind 1 that is working at this moment. NearestSpawnedCar doesn't
        // ask for that, so police.car can name a car that this count leaves out.
        int n = 0;
        if (t)
            for (const auto& v : t->SpawnedVehicles())
                if (Autopilot* a = v && ChaseKind(*v) == 1 ? v->GetComponentInChildren<Autopilot>() : nullptr) n += a->IsWorking();
        return Number(n);
    });
    r.Add("traffic.robotCars", "the robot cars alive with their robots (the traffic's transformer count)", [traffic] {
        TrafficManager* t = traffic();
        return Number(t ? t->CurrentTransformersCount() : 0);
    });
    r.Add("traffic.robotCar", "the position of the nearest robot car under its autopilot (the player's own without one)", [traffic] {
        // Kind 2 picks cars with the robot autopilot. When none is alive the answer equals the
        // player's position, and traffic.robotCarDistance is then 0.
        const DrivableVehicle* v = NearestSpawnedCar(traffic(), true, 2);
        return Value(v ? v->transform().Position() : PlayerPlace());
    });
    r.Add("traffic.robotCarDistance", "how far the nearest robot car under its autopilot is from the player (0: none)", [traffic] {
        const DrivableVehicle* v = NearestSpawnedCar(traffic(), true, 2);
        return Number(v ? (v->transform().Position() - PlayerPlace()).Magnitude() : 0.0);
    });
    r.Add("traffic.robot", "the position of the NPC robot nearest the player, standing up or on its feet (the player's own without one)", [] {
        const Vector3 from = PlayerPlace();
        Vector3 best = from;
        float bestDistance = 1e30f;
        // Accepts a robot that is still changing shape, as long as it isn't in car form;
        // traffic.robots leaves those out. So this can find one while that count is still 0.
        for (Transformer* t : engine::FindObjectsOfType<Transformer>())
            if (!t->isPlayer && t->gameObject().ActiveInHierarchy() && !t->InCarForm())
                if (const float d = (t->transform().Position() - from).SqrMagnitude(); d < bestDistance) bestDistance = d, best = t->transform().Position();
        return Value(best);
    });
    r.Add("traffic.robotCarHealth", "the health share of the nearest robot car under its autopilot (0: none)", [traffic] {
        const DrivableVehicle* v = NearestSpawnedCar(traffic(), true, 2);
        // GetVehicleStatus isn't const, while the search hands out a const vehicle. The cast is
        // there for this call, and the status is only read.
        const VehicleStatus* status = v ? const_cast<DrivableVehicle*>(v)->GetVehicleStatus() : nullptr;
        return Number(status ? status->HealthProcent() : 0.0);
    });
    r.Add("traffic.robots", "the NPC robots standing on their feet (out of car form)", [] {
        // The `transformating` test keeps a robot out until its change has ended, so the count
        // grows only once it stands.
        int n = 0;
        for (Transformer* t : engine::FindObjectsOfType<Transformer>())
            n += !t->isPlayer && t->gameObject().ActiveInHierarchy() && !t->InCarForm() && !t->transformating;
        return Number(n);
    });
    r.Add("police.car", "the position of the nearest police car under its autopilot (the player's own without one)", [traffic] {
        // Leaves out the kind and relies on the default of 1, the police. Changing that default
        // would also change police.carDistance.
        const DrivableVehicle* v = NearestSpawnedCar(traffic(), true);
        return Value(v ? v->transform().Position() : PlayerPlace());
    });
    r.Add("police.carDistance", "how far the nearest police car under its autopilot is from the player (0: none)", [traffic] {
        const DrivableVehicle* v = NearestSpawnedCar(traffic(), true);
        // The distance is measured in three dimensions, from the player's place to the car's. 0
        // stands for no car.
        return Number(v ? (v->transform().Position() - PlayerPlace()).Magnitude() : 0.0);
    });
}

// All of these cope with a scene that has no mission manager or mission screens; they then give an
// empty Value, "none" or false.
void AddBossMissions(engine::play::ProbeRegistry& r) {
    r.Add("boss.point", "the position of the first boss mission's start point, while it can be walked into", [] {
        MissionManager* m = MissionManager::Instance();
        // The count is checked before the first mission is taken from the list, as an empty list
        // has no element 0.
        if (!m || !m->m_Variables->Count()) return Value{};
        TriggerPoint* t = (*m->m_Variables)[0].startPointTrigger.Get();
        // Once the trigger has fired the point can't be walked into, so it is reported as absent
        // and not as a place to go.
        return t && !t->triggered ? Value(t->transform().Position()) : Value{};
    });
    r.Add("mission.state", "the boss mission's state (\"Inactive\", \"StartUp\", \"Playing\", \"Victory\", ...)", [] {
        // Indexed by the numeric value of the mission state, so the order must match the enum
        // exactly. Its seven names cover the values 0 to 6; a state added there needs its name
        // here at the same position.
        static const char* names[] = {"Inactive", "TimedTransition", "StartUp", "Preplay", "Playing", "End", "Victory"};
        MissionManager* m = MissionManager::Instance();
        return m ? Value(std::string(names[static_cast<int>(m->State())])) : Value{};
    });
    r.Add("mission.window", "the boss mission window shown: \"briefing\", \"wait\", \"defeat\", \"complete\" or \"none\"", [] {
        auto* screens = engine::FindObjectOfType<MissionViewController>();
        // Takes a plain pointer so that an empty panel reference reads as hidden. The two views
        // are tested before the call because their gameObject() can't be asked through an empty
        // reference.
        auto shown = [](engine::GameObject* o) { return o && o->ActiveInHierarchy(); };
        if (!screens) return Value(std::string("none"));
        if (screens->m_StartMissionView && shown(&screens->m_StartMissionView->gameObject())) return Value(std::string("briefing"));
        if (screens->m_DefeatMissionView && shown(&screens->m_DefeatMissionView->gameObject())) return Value(std::string("defeat"));
        // The order of the tests decides if two windows are on at once: briefing, then defeat,
        // then wait, then complete.
        if (shown(screens->m_WaitPanel.Get())) return Value(std::string("wait"));
        if (shown(screens->m_CompletePanel.Get())) return Value(std::string("complete"));
        return Value(std::string("none"));
    });
    r.Add("boss.bar", "whether the boss health bar is shown", [] {
        auto* screens = engine::FindObjectOfType<MissionViewController>();
        return Value(screens && screens->m_BossHpBar && screens->m_BossHpBar->gameObject().ActiveInHierarchy());
    });
    r.Add("boss.health", "the spawned boss's health fraction (none without a boss)", [] {
        MissionManager* m = MissionManager::Instance();
        // The current boss is an empty reference until one has been spawned, so Get() gives null
        // and the probe an empty Value.
        BossManager* boss = m ? m->m_Variables->m_CurrentBoss.Get() : nullptr;
        // A fraction as the boss's manager reports it, not points of health.
        return boss ? Number(boss->GetHpStatus()) : Value{};
    });
    r.Add("boss.position", "the spawned boss's position", [] {
        MissionManager* m = MissionManager::Instance();
        BossManager* boss = m ? m->m_Variables->m_CurrentBoss.Get() : nullptr;
        return boss ? Value(boss->transform().Position()) : Value{};
    });
}

// The street fighters: the gang, the police on foot and the civilians running from them.
void AddFighters(engine::play::ProbeRegistry& r) {
    // The shared loop for the fighter probes. It takes care of what they have in common, an
    // initialized controller with a living NPC, and leaves the faction and the action to `pick`.
    auto count = [](auto&& pick) {
        int n = 0;
        for (SmartHumanoidController* c : engine::FindObjectsOfType<SmartHumanoidController>()) {
            BaseNPC* npc = c->CurrentControlledNpc();
            BaseStatusNPC* status = npc ? npc->StatusNpc.Get() : nullptr;
            // The checks run left to right, so `pick` gets a status that exists and is alive, and
            // needs no null test of its own.
            if (c->IsInited && status && !status->IsDead() && pick(*c, *status)) ++n;
        }
        return Number(n);
    };
    r.Add("player.health", "the player's health", [] {
        GameObject* body = Body();
        HitEntity* e = body ? body->GetComponent<HitEntity>() : nullptr;
        // Read from the steered body, so after a swap it is the robot's health, in points and not
        // as a share.
        return e ? Number(e->Health.Current) : Value{};
    });
    r.Add("player.stamina", "the player's stamina", [] {
        GameObject* body = Body();
        auto* player = body ? body->GetComponent<::Player>() : nullptr;
        // Stamina hangs on the Player component, so a body without that component gives an empty
        // Value.
        StatsManager* stats = player ? player->PlayerStats() : nullptr;
        return stats ? Number(stats->stamina.Current) : Value{};
    });
    r.Add("gang.turf", "where the gang by the start stands", [] {
        auto turfs = engine::FindObjectsOfType<GangTurf>();
        // With several turfs the first one found is the answer, whichever that is.
        return turfs.empty() ? Value{} : Value(turfs.front()->transform().Position());
    });
    r.Add("gang.attacking", "gang members fighting someone", [count] {
        return count([](SmartHumanoidController& c, BaseStatusNPC& s) {
            // Both tests are needed: gang members who merely stand around have another action, and
            // police in a fight share the Enemy action.
            return s.Faction == Faction::Gang && c.CurrentActionState() == ActionState::Enemy;
        });
    });
    r.Add("npc.fleeing", "NPCs running away from someone", [count] {
        // Goes by the action alone, whatever the faction, so a fleeing gang member counts as well
        // as a civilian.
        return count([](SmartHumanoidController& c, BaseStatusNPC&) { return c.CurrentActionState() == ActionState::RunOut; });
    });
    r.Add("police.onFoot", "police officers on foot fighting", [count] {
        return count([](SmartHumanoidController& c, BaseStatusNPC& s) {
            return s.Faction == Faction::Police && c.CurrentActionState() == ActionState::Enemy;
        });
    });
}

}  // namespace

// The registry is built on the first call and kept for the rest of the run; later calls return the
// same object. That works across scene changes because the probes added above hold no scene
// objects, only functions that look them up.
const engine::play::ProbeRegistry& PlayProbes() {
    static const engine::play::ProbeRegistry probes = [] {
        // The groups fill one registry in turn. A new group of probes shows up only after its Add
        // function is called here.
        engine::play::ProbeRegistry r;
        AddPlayer(r);
        AddCamera(r);
        AddGame(r);
        AddQuests(r);
        AddVehicles(r);
        AddTraffic(r);
        AddBossMissions(r);
        AddFighters(r);
        AddModeProbes(r);
        AddAchievementProbes(r);
        AddQuestExtrasProbes(r);
        AddShopProbes(r);
        AddPhoneProbes(r);
        AddSeatProbes(r);
        AddGarageProbes(r);
        AddSceneProbes(r);
        AddShopPagesProbes(r);
        AddStartVehiclesProbes(r);
        return r;
    }();
    return probes;
}

}  // namespace content
