#include "content/CityBuilder.h"

#include <string>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"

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

GameObject* Box(const CityBox& b, engine::Transform* parent) {
    GameObject* go = Point(b.name, b.center, parent);
    go->SetLayer(LayerMask::NameToLayer(b.layer));
    go->SetTag(b.tag);
    go->AddComponent<engine::BoxCollider>(b.size);
    return go;
}

}  // namespace

GameObject* BuildCity(const CityLayout& city) {
    GameObject* root = GameObject::Create(kCityRoot);
    GameObject* statics = GameObject::Create("Static", &root->transform());
    for (const CityBox& b : city.boxes)
        if (b.collider) Box(b, &statics->transform());  // paint-only pieces wait for renderers
    GameObject* props = GameObject::Create("Props", &root->transform());
    for (const CityBox& b : city.props) Box(b, &props->transform());

    GameObject* water = GameObject::Create(kWaterObject);
    const int waterLayer = LayerMask::NameToLayer("Water");
    for (size_t i = 0; i < city.water.size(); ++i) {
        GameObject* w = Point("WaterVolume_" + std::to_string(i), city.water[i].center, &water->transform());
        w->SetLayer(waterLayer);
        auto* trigger = w->AddComponent<engine::BoxCollider>(city.water[i].size);
        trigger->SetIsTrigger(true);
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
