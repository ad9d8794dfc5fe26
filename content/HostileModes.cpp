/*
 * Registers the creatures and patrol paths of the zombie and dinosaur modes as templates, and
 * builds the zombie counter's HUD. Chaser gives a creature its layer, hit box, navigation agent
 * and character component, after which coloured primitives are hung below it for its look. The
 * worm also gets a clip player without moving parts of its own, and WormWriggle turns the playing
 * clip into ring movement. The HUD builder is separate from the templates and needs the "HUD"
 * object to exist.
 */
#include "content/HostileModes.h"

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "city/EnemyAI.h"
#include "city/TalkingObject.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "content/HudStyle.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ZombieHUD.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

// Centre and size are in the model's local space. The size becomes the primitive's scale, so it is
// the full extent: a leg 0.9 high centred at 0.45 stands on the ground.
struct Part {
    PrimitiveType shape;
    Vector3 centre, size;
    Color color;
};

void AddParts(GameObject& root, const std::vector<Part>& parts) {
    // The painted parts get no colliders, so hits are decided by the root's single box, whatever
    // the model looks like.
    GameObject* model = GameObject::Create("Model", &root.transform());
    for (const Part& p : parts) {
        GameObject* part = GameObject::Create("Part", &model->transform());
        // Copied from the root, so the root's layer has to be set before the parts are added;
        // Chaser does that.
        part->SetLayer(root.Layer());
        part->transform().SetLocalPosition(p.centre);
        part->transform().SetLocalScale(p.size);
        part->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(p.shape));
        // A material for each part, since the colour is set on the material and a shared one would
        // paint the whole body alike.
        auto paint = engine::Material::Create("Standard", "Enemy");
        paint->SetColor(p.color);
        part->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    }
}

// The shared body of a chaser: its hit box, its planner and its kind.
template <class Kind>
Kind* Chaser(GameObject& root, Faction faction, const Vector3& box, float health) {
    root.SetLayer(engine::LayerMask::NameToLayer("Character"));
    auto* collider = root.AddComponent<engine::BoxCollider>(box);
    // Raised by half its height so that the box stands on the root's origin: a zombie's 1.8 gives
    // a centre of 0.9 and a span from 0 to 1.8.
    collider->SetCenter({0, box.y * 0.5f, 0});
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->stoppingDistance = 0.5f;
    auto* enemy = root.AddComponent<Kind>();
    enemy->Faction = faction;
    enemy->MainCollider = engine::Ref<engine::Collider>(collider);
    enemy->Health = CharacterStat("Health", health, 0);
    enemy->ExperienceForAKill = 20;
    // Six tenths of the way up the box: 1.08 for a zombie of 1.8.
    enemy->NpcShootVectorOffset = {0, box.y * 0.6f, 0};
    return enemy;
}

const Color kSkin{0.42f, 0.66f, 0.30f, 1};
const Color kRot{0.30f, 0.48f, 0.22f, 1};

std::shared_ptr<engine::AudioClip> Sound(const char* name) { return engine::AudioClip::Load(std::string("Audio/") + name); }

// A zombie's voice: a groan now and then as it walks (rarely, or a street of them drowns the
// city), a growl as it bites, a cry as it dies; heard only nearby.
void Voice(GameObject& root, Zombie& zombie) {
    auto* source = root.AddComponent<engine::AudioSource>();
    source->SetSpatialBlend(1);
    source->SetMinDistance(3);
    source->SetMaxDistance(35);
    auto* voice = root.AddComponent<TalkingObject>();
    voice->audioSource.Reset(source);
    // The phrase kinds are borrowed: Greeting is the groan, Attack the bite and Alarm the death
    // cry. The groan's last number is far below the others to keep it rare.
    voice->Phrases = {{PhraseType::Greeting, {Sound("ZombieGroan1"), Sound("ZombieGroan2")}, 0.08f},
                      {PhraseType::Attack, {Sound("ZombieBite")}, 0.7f},
                      {PhraseType::Alarm, {Sound("ZombieDeath")}, 1}};
    zombie.zombieAudio.Reset(voice);
}

// A shambling man with green skin, arms held out in front, in torn clothes of the given colours.
void BuildZombie(GameObject& root, const Color& shirt, const Color& trousers) {
    // The box covers the trunk and not the arms: these reach 0.3 + 0.31 = 0.61 forward, while the
    // box ends at 0.25.
    auto* zombie = Chaser<Zombie>(root, Faction::Zombie, {0.6f, 1.8f, 0.5f}, 60);
    zombie->incrementsOfSpeed = 0.5f;
    Voice(root, *zombie);
    AddParts(root, {
                       {PrimitiveType::Cube, {-0.13f, 0.45f, 0}, {0.22f, 0.9f, 0.24f}, trousers},
                       {PrimitiveType::Cube, {0.13f, 0.45f, 0}, {0.22f, 0.9f, 0.24f}, trousers},
                       {PrimitiveType::Cube, {0, 1.2f, 0}, {0.54f, 0.62f, 0.3f}, shirt},
                       {PrimitiveType::Cube, {-0.34f, 1.38f, 0.3f}, {0.14f, 0.14f, 0.62f}, kSkin},
                       {PrimitiveType::Cube, {0.34f, 1.38f, 0.3f}, {0.14f, 0.14f, 0.62f}, kSkin},
                       {PrimitiveType::Sphere, {0, 1.68f, 0.04f}, {0.32f, 0.34f, 0.32f}, kSkin},
                       {PrimitiveType::Cube, {0, 1.62f, 0.2f}, {0.2f, 0.05f, 0.02f}, kRot},
                   });
}

// A two-legged dinosaur: a long body held level, a raised neck and head, a tail behind.
void BuildDinosaur(GameObject& root, const Color& hide, const Color& belly, float scale, float health) {
    // One scale drives the hit box as well as the model; at 1.6 the box grows to 1.92 x 3.52 x
    // 5.76. Health is passed separately and the speed step stays the same for each size.
    Chaser<Zombie>(root, Faction::Dinosaur, Vector3(1.2f, 2.2f, 3.6f) * scale, health)->incrementsOfSpeed = 0.6f;
    // Centres and sizes go through the same factor, so the parts still meet at a larger scale.
    const auto s = [scale](float x, float y, float z) { return Vector3(x, y, z) * scale; };
    AddParts(root, {
                       {PrimitiveType::Cube, s(-0.3f, 0.55f, 0), s(0.3f, 1.1f, 0.4f), hide},
                       {PrimitiveType::Cube, s(0.3f, 0.55f, 0), s(0.3f, 1.1f, 0.4f), hide},
                       {PrimitiveType::Cube, s(0, 1.35f, 0), s(1.0f, 0.8f, 1.8f), hide},
                       {PrimitiveType::Cube, s(0, 1.2f, 0.1f), s(0.8f, 0.5f, 1.4f), belly},
                       {PrimitiveType::Cube, s(0, 1.85f, 1.05f), s(0.45f, 0.9f, 0.45f), hide},
                       {PrimitiveType::Cube, s(0, 2.25f, 1.45f), s(0.5f, 0.45f, 0.9f), hide},
                       {PrimitiveType::Cube, s(0, 2.05f, 1.6f), s(0.4f, 0.12f, 0.6f), belly},
                       {PrimitiveType::Cube, s(0, 1.3f, -1.5f), s(0.5f, 0.45f, 1.4f), hide},
                       {PrimitiveType::Cube, s(0, 1.15f, -2.4f), s(0.25f, 0.25f, 0.8f), hide},
                   });
}

// The worm's look for the clip that plays: its rings ripple along it as it crawls, its head
// rears up to strike, and it slumps flat once dead.
class WormWriggle : public engine::Behaviour {
public:
    // Ordered from tail to head, with restHeight holding the resting height of the ring at the
    // same index. The two lists have to grow together, as Update reads both with one index.
    std::vector<engine::Ref<engine::Transform>> rings;
    std::vector<float> restHeight;
    float phase = 0;

    // Works from the state of the clip player and the worm beside it on the same object, so
    // nothing has to notify it; if either is absent the rings stay as they are.
    void Update() override {
        auto* clips = GetComponent<engine::Animation>();
        const CaveWorm* worm = GetComponent<CaveWorm>();
        if (!clips || !worm) return;
        const float dt = engine::Time::DeltaTime();
        const bool crawling = clips->IsPlaying(worm->ClipMove);
        const bool striking = clips->IsPlaying(worm->ClipAttack);
        const bool dead = worm->IsDead();
        // The phase is summed up step by step, not computed from the clock, so a change of pace
        // alters the speed of the wave without a jump. At 9 radians a second a crawling ripple
        // takes about 0.7 s.
        phase += dt * (crawling ? 9.0f : striking ? 5.0f : 2.0f);
        for (size_t i = 0; i < rings.size(); ++i) {
            engine::Transform* ring = rings[i].Get();
            if (!ring) continue;
            const float k = static_cast<float>(i);
            // Each ring trails the one behind it by 0.9 radians, so the wave runs from tail to
            // head and eight rings show about one full wave. A dead worm's rings sink by 60% of
            // their resting height: the head goes from 0.475 to 0.19.
            float lift = dead ? -restHeight[i] * 0.6f : std::sin(phase - k * 0.9f) * (crawling ? 0.12f : 0.04f);
            // Lifts the last three rings, more towards the head: with eight, rings 5, 6 and 7 get
            // factors 1, 2 and 3, so the head rises by up to 0.35 * 3 = 1.05. The sine keeps the
            // lift between 0.2 and 1 of that. Adding 3 to i, not subtracting it from the unsigned
            // size, avoids wrapping round on a short list.
            if (striking && i + 3 >= rings.size()) lift += 0.35f * (k - static_cast<float>(rings.size()) + 4) * (0.6f + 0.4f * std::sin(phase));
            Vector3 at = ring->LocalPosition();
            // Set from the resting height in each frame, so lifts never add up; the place along
            // the body is left alone.
            at.y = restHeight[i] + lift;
            ring->SetLocalPosition(at);
        }
    }
};

// A cave worm: a long body of grey-pink rings tapering to the tail, a dark mouth ringed with
// teeth at the front. Crawls on the clip player's Move clip, rears on Attack.
void BuildCaveWorm(GameObject& root, float health) {
    const Vector3 box(1.0f, 1.1f, 4.2f);
    Chaser<CaveWorm>(root, Faction::Dinosaur, box, health);
    auto* clips = root.AddComponent<engine::Animation>();
    // The clips carry just a name, a length and a loop flag. "Move" and "Attack" have to equal the
    // worm's ClipMove and ClipAttack, or WormWriggle won't see them playing; the slump goes by
    // IsDead instead of the "Dead" clip.
    for (const auto& [name, length, loop] : {std::tuple{"Idle", 2.0f, true}, std::tuple{"Move", 0.8f, true},
                                             std::tuple{"Attack", 1.0f, true}, std::tuple{"Dead", 1.0f, false}}) {
        engine::AnimationClip clip;
        clip.name = name;
        clip.length = length;
        clip.loop = loop;
        clips->AddClip(clip);
    }
    clips->playAutomatically = "Idle";
    const Color hide{0.62f, 0.45f, 0.45f, 1}, band{0.48f, 0.34f, 0.36f, 1};
    GameObject* model = GameObject::Create("Model", &root.transform());
    // It sits on the root because it looks for the clip player and the CaveWorm on its own object.
    auto* wriggle = root.AddComponent<WormWriggle>();
    constexpr int kRings = 8;
    for (int i = 0; i < kRings; ++i) {
        // Needs at least two rings, or the divisor is zero. With eight the rings lie 3.8 / 7 =
        // 0.54 apart, less than their length of 0.62, so they overlap into one body.
        const float t = static_cast<float>(i) / (kRings - 1);  // 0 the tail, 1 the head
        const float side = 0.5f + 0.45f * t;
        // Half the ring's height, so thick and thin rings alike rest on the ground: 0.25 at the
        // tail, 0.475 at the head.
        const float y = side * 0.5f;
        GameObject* ring = GameObject::Create("Ring", &model->transform());
        ring->SetLayer(root.Layer());
        ring->transform().SetLocalPosition({0, y, -1.9f + 3.8f * t});
        ring->transform().SetLocalScale({side, side, 0.62f});
        ring->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(PrimitiveType::Sphere));
        auto paint = engine::Material::Create("Standard", "Enemy");
        paint->SetColor(i % 2 ? band : hide);
        ring->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
        wriggle->rings.emplace_back(&ring->transform());
        wriggle->restHeight.push_back(y);
    }
    {
        // A child of the head ring, so it rises with it. Its numbers are in that ring's stretched
        // space: 0.45 * 0.62 puts it 0.28 ahead of the centre, just inside the head's tip at 0.31.
        GameObject* mouth = GameObject::Create("Mouth", wriggle->rings.back().Get());
        mouth->SetLayer(root.Layer());
        mouth->transform().SetLocalPosition({0, 0, 0.45f});
        mouth->transform().SetLocalScale({0.6f, 0.6f, 0.1f});
        mouth->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(PrimitiveType::Sphere));
        auto dark = engine::Material::Create("Standard", "Enemy");
        dark->SetColor({0.12f, 0.04f, 0.05f, 1});
        mouth->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(dark);
    }
}

// Paths of nodes given in world coordinates, each a child of the set.
void BuildPaths(GameObject& root, const Vector3& origin, const std::vector<std::vector<Vector3>>& paths) {
    // The root is moved before the nodes exist. Moving it afterwards would carry them along and
    // off their world coordinates.
    root.transform().SetPosition(origin);
    for (size_t i = 0; i < paths.size(); ++i) {
        GameObject* path = GameObject::Create("Path" + std::to_string(i), &root.transform());
        for (size_t n = 0; n < paths[i].size(); ++n) {
            GameObject* node = GameObject::Create("Node" + std::to_string(n), &path->transform());
            node->transform().SetPosition(paths[i][n]);
        }
    }
}

// Ten paths on the four streets of the start's crossing, a lane each way, 20 to 60 m out: the
// zombies come from every side.
std::vector<std::vector<Vector3>> ZombiePaths() {
    std::vector<std::vector<Vector3>> paths;
    // Four paths for each of two lanes make eight; the two short ones after the loop complete the
    // ten.
    for (float lane : {-3.5f, 3.5f}) {
        paths.push_back({{22, 0, lane}, {40, 0, lane}, {60, 0, lane}});
        paths.push_back({{-22, 0, lane}, {-40, 0, lane}, {-60, 0, lane}});
        paths.push_back({{lane, 0, 24}, {lane, 0, 42}, {lane, 0, 62}});
        paths.push_back({{lane, 0, -24}, {lane, 0, -42}, {lane, 0, -62}});
    }
    // These two run across a street instead of along it, five units from its middle line to one
    // side.
    paths.push_back({{30, 0, 0}, {30, 0, -5}});
    paths.push_back({{0, 0, 34}, {5, 0, 34}});
    return paths;
}

// Eight paths on the streets round the crossing at (100, 100), 25 to 70 m from the player's corner.
std::vector<std::vector<Vector3>> DinosaurPaths() {
    std::vector<std::vector<Vector3>> paths;
    // The lanes lie 3.5 to either side of 100, and the paths run from 35 to 70 units out from the
    // crossing: 135 to 170 on one side, 65 to 30 on the other.
    for (float lane : {96.5f, 103.5f}) {
        paths.push_back({{135, 0, lane}, {170, 0, lane}});
        paths.push_back({{65, 0, lane}, {30, 0, lane}});
        paths.push_back({{lane, 0, 135}, {lane, 0, 170}});
        paths.push_back({{lane, 0, 65}, {lane, 0, 30}});
    }
    return paths;
}

}  // namespace

void RegisterHostileModeTemplates() {
    // The first name stands for the whole set: once it is registered, a repeated call leaves at
    // once. Names added to this function have to come after this test and be registered along with
    // it.
    if (engine::Templates::IsRegistered("Custom/MaleZombie1")) return;
    RegisterGuardedTemplate("Custom/MaleZombie1", [](GameObject& root) {
        BuildZombie(root, {0.36f, 0.33f, 0.30f, 1}, {0.22f, 0.20f, 0.28f, 1});
    });
    RegisterGuardedTemplate("Custom/MaleZombie2", [](GameObject& root) {
        BuildZombie(root, {0.55f, 0.22f, 0.20f, 1}, {0.18f, 0.24f, 0.40f, 1});
    });
    RegisterGuardedTemplate("Custom/MaleZombie3", [](GameObject& root) {
        BuildZombie(root, {0.62f, 0.60f, 0.52f, 1}, {0.30f, 0.26f, 0.18f, 1});
    });
    RegisterGuardedTemplate("Custom/Zombie Paths", [](GameObject& root) { BuildPaths(root, Vector3::Zero(), ZombiePaths()); });
    RegisterGuardedTemplate("Custom/Dinosaur1", [](GameObject& root) {
        BuildDinosaur(root, {0.36f, 0.50f, 0.24f, 1}, {0.70f, 0.66f, 0.46f, 1}, 1.0f, 120);
    });
    // The same shape at 1.6 times the size, with 300 health against the smaller one's 120.
    RegisterGuardedTemplate("Custom/Dinosaur2", [](GameObject& root) {
        BuildDinosaur(root, {0.46f, 0.30f, 0.52f, 1}, {0.80f, 0.70f, 0.74f, 1}, 1.6f, 300);
    });
    // One in five of the dinosaur mode's creatures is a worm come up out of the caves.
    RegisterGuardedTemplate("Custom/Dinosaur3", [](GameObject& root) { BuildCaveWorm(root, 80); });
    // The origin places the set's root; the nodes themselves are already given in world
    // coordinates and aren't shifted by it.
    RegisterGuardedTemplate("Custom/Dinosaurs Patrol Paths",
                            [](GameObject& root) { BuildPaths(root, kDinosaurOrigin, DinosaurPaths()); });
}

}  // namespace content

namespace content {

// Builds the counter's panel under the scene's "HUD" object and puts the ZombieHUD component on
// the holder, joined to the panel, picture and text by reference. Without a "HUD" object it
// returns early and the holder gets no component, so the HUD has to be built first.
void BuildZombieHud(GameObject& holder) {
    GameObject* hudRoot = GameObject::Find("HUD");
    if (!hudRoot) return;
    GameObject* panel = engine::CreateUIObject(kZombieHud, &hudRoot->transform());
    auto* rect = panel->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* picture = engine::CreateUIObject("Picture", &panel->transform())->AddComponent<engine::Image>();
    // The panel spans the whole HUD, so neither the picture nor the counters may catch presses
    // meant for the controls.
    picture->SetRaycastTarget(false);
    auto* counters = engine::CreateUIObject("Counters", &panel->transform())->AddComponent<engine::Text>();
    hud::Readable(*counters, 34, engine::TextAnchor::MiddleLeft);
    counters->SetRaycastTarget(false);
    auto* counter = holder.AddComponent<ZombieHUD>();
    counter->HUD = "ZombieHud";
    counter->panel.Reset(panel);
    counter->picture.Reset(picture);
    counter->counters.Reset(counters);
}

}  // namespace content
