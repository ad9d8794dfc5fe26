#include "content/CityBuilder.h"
#include "content/Collectibles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "camera/CameraCollision.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "framework/PseudoDynamicObject.h"
#include "framework/StashManager.h"

namespace content {
using engine::GameObject;
using engine::LayerMask;
using engine::Vector3;

namespace {

GameObject* Point(const std::string& name, const Vector3& at, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(at);
    return go;
}

// One shared material per colour: the city has a few dozen colours and thousands of boxes.
class CityMaterials {
public:
    std::shared_ptr<engine::Material> For(const engine::Color& c) {
        auto& slot = byColor_[std::make_tuple(c.r, c.g, c.b, c.a)];
        if (!slot) {
            slot = engine::Material::Create("Standard", "City");
            slot->SetColor(c);
        }
        return slot;
    }
    // A material of its own: a see-through piece fades alone, not every box of its colour.
    static std::shared_ptr<engine::Material> Own(const engine::Color& c) {
        auto m = engine::Material::Create("Standard", "CitySeeThrough");
        m->SetColor(c);
        return m;
    }

private:
    std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>> byColor_;
};

// Zebra stripes in a unit box: `count` stripes along z, spaced along x, each as wide as the gap
// between two (half a gap at each side), drawn on the box's top face. The street shows between
// them: a crossing painted as one slab would read as a white hole in the road.
std::shared_ptr<engine::Mesh> ZebraMesh(int count) {
    std::vector<Vector3> v, n;
    std::vector<int> tri;
    const float w = 1.0f / static_cast<float>(2 * count);
    for (int k = 0; k < count; ++k) {
        const float x0 = -0.5f + w * (2.0f * static_cast<float>(k) + 0.5f);
        const int base = static_cast<int>(v.size());
        v.insert(v.end(), {{x0, 0.5f, -0.5f}, {x0 + w, 0.5f, -0.5f}, {x0 + w, 0.5f, 0.5f}, {x0, 0.5f, 0.5f}});
        n.insert(n.end(), 4, Vector3::Up());
        tri.insert(tri.end(), {base, base + 2, base + 1, base, base + 3, base + 2});  // front face up, left-handed
    }
    auto mesh = std::make_shared<engine::Mesh>("Zebra");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(tri));
    return mesh;
}

// One stripe (and one gap) per this many units across the street.
constexpr float kZebraPitch = 2.0f;

// The visible box is a scaled child, so the collider keeps the size the layout gives it.
// Crossings are stripes across their long side, turned so that side is the mesh's x.
void AddVisual(const CityBox& b, GameObject* go, CityMaterials& materials) {
    GameObject* visual = GameObject::Create("Visual", &go->transform());
    visual->SetLayer(go->Layer());
    std::shared_ptr<engine::Mesh> mesh = engine::Mesh::Primitive(engine::PrimitiveType::Cube);
    Vector3 scale = b.size;
    if (b.kind == CityPieceKind::Crossing) {
        const bool alongX = b.size.x >= b.size.z;
        const float across = alongX ? b.size.x : b.size.z;
        static std::map<int, std::shared_ptr<engine::Mesh>> zebras;
        const int count = std::max(1, static_cast<int>(std::lround(across / kZebraPitch)));
        auto& zebra = zebras[count];
        if (!zebra) zebra = ZebraMesh(count);
        mesh = zebra;
        if (!alongX) {
            visual->transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
            scale = Vector3(b.size.z, b.size.y, b.size.x);
        }
    }
    visual->transform().SetLocalScale(scale);
    visual->AddComponent<engine::MeshFilter>(mesh);
    visual->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(b.seeThrough ? CityMaterials::Own(b.color) : materials.For(b.color));
}

GameObject* Box(const CityBox& b, engine::Transform* parent, CityMaterials& materials) {
    GameObject* go = Point(b.name, b.center, parent);
    go->SetLayer(LayerMask::NameToLayer(b.layer));
    go->SetTag(b.tag);
    if (b.collider) go->AddComponent<engine::BoxCollider>(b.size);
    AddVisual(b, go, materials);
    if (b.seeThrough) go->AddComponent<TransparentCollision>();
    return go;
}

// A sun and a light haze, so the city reads at a distance.
void SceneLook() {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(engine::Quaternion::Euler(50.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Directional);
    light->SetColor(engine::Color(1.0f, 0.96f, 0.88f, 1.0f));
    using engine::RenderSettings;
    RenderSettings::SetAmbientLight(engine::Color(0.45f, 0.48f, 0.55f, 1.0f));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(engine::Color(0.68f, 0.78f, 0.88f, 1.0f));
    (void)RenderSettings::SetFogStartDistance(120.0f);
    (void)RenderSettings::SetFogEndDistance(450.0f);
}

}  // namespace

GameObject* BuildCity(const CityLayout& city) {
    GameObject* root = GameObject::Create(kCityRoot);
    GameObject* statics = GameObject::Create("Static", &root->transform());
    CityMaterials materials;
    for (const CityBox& b : city.boxes) Box(b, &statics->transform(), materials);  // crossings: paint only
    GameObject* props = GameObject::Create("Props", &root->transform());
    const std::shared_ptr<PdoConfiguration> propConfig = PdoConfiguration::Load(kCityPropsConfig);
    for (const CityBox& b : city.props) Box(b, &props->transform(), materials)->AddComponent<PseudoDynamicObject>()->m_Config = propConfig;
    BuildCollectibles(*root);
    // The offline listing: the stash knows its objects before the scene first runs.
    auto* stash = root->AddComponent<StashManager>();
    stash->RootCity = props;
    root->AddComponent<StashHelper>()->UpdateObjects();
    root->AddComponent<PDOManager>()->m_PdoConfigs.push_back(propConfig);
    SceneLook();

    GameObject* water = GameObject::Create(kWaterObject);
    const int waterLayer = LayerMask::NameToLayer("Water");
    for (size_t i = 0; i < city.water.size(); ++i) {
        GameObject* w = Point("WaterVolume_" + std::to_string(i), city.water[i].center, &water->transform());
        w->SetLayer(waterLayer);
        auto* trigger = w->AddComponent<engine::BoxCollider>(city.water[i].size);
        trigger->SetIsTrigger(true);
        CityBox surface;
        surface.center = city.water[i].center;
        surface.size = city.water[i].size;
        surface.color = engine::Color(0.16f, 0.36f, 0.55f, 1.0f);
        AddVisual(surface, w, materials);
    }

    const CityDesc& d = city.desc;
    GameObject* ports = GameObject::Create(kPortsObject);
    for (size_t i = 0; i < d.ports.size(); ++i) Point("Port_" + std::to_string(i), d.ports[i].V(), &ports->transform());
    Point(kHospitalPoint, d.hospital.V(), nullptr);
    Point(kPolicePoint, d.police.V(), nullptr);
    Point(kStartPoint, d.start.V(), nullptr);
    Point(kGaragePoint, d.garage.V(), nullptr);
    GameObject* parking = GameObject::Create(kParkingObject);
    for (size_t i = 0; i < d.parking.size(); ++i)
        Point("Parking_" + std::to_string(i), d.parking[i].V(), &parking->transform());
    return root;
}

}  // namespace content
