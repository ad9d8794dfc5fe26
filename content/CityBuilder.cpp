#include "content/CityBuilder.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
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

private:
    std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>> byColor_;
};

// The visible box is a scaled child, so the collider keeps the size the layout gives it.
void AddVisual(const CityBox& b, GameObject* go, CityMaterials& materials) {
    GameObject* visual = GameObject::Create("Visual", &go->transform());
    visual->SetLayer(go->Layer());
    visual->transform().SetLocalScale(b.size);
    visual->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    visual->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials.For(b.color));
}

GameObject* Box(const CityBox& b, engine::Transform* parent, CityMaterials& materials) {
    GameObject* go = Point(b.name, b.center, parent);
    go->SetLayer(LayerMask::NameToLayer(b.layer));
    go->SetTag(b.tag);
    if (b.collider) go->AddComponent<engine::BoxCollider>(b.size);
    AddVisual(b, go, materials);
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
