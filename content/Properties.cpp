/*
 * Builds the property kiosk in the street and the panel on the HUD that sells and manages it, and
 * can run a time server inside the process. BuildProperties makes the clock object first, then a
 * panel root under the HUD, fills that root with BuildPanel and hands it to PlaceKiosk, whose mark
 * keeps pointers to it. Button presses go through Action to the InteractivePanelContainer on the
 * root. StartLocalTimeServer is separate from the building: it keeps its server in a file-wide
 * pointer and gives DataMaster the address.
 */
#include "content/Properties.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <string>

#include "content/CityLayout.h"
#include "content/HudStyle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/net/LocalTimeServer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "missions/CheckInternet.h"
#include "missions/DataMaster.h"
#include "missions/DateMaster.h"
#include "missions/InteractivePanelContainer.h"
#include "missions/MarkForProperty.h"

namespace content {
using engine::GameObject;
using engine::Vector3;
using hud::Place;

namespace {
constexpr int kPanelOrder = 55;  // over the full map that opens it
constexpr int32_t kKioskItem = 86;
const engine::Color kPanelColour{0.06f, 0.07f, 0.1f, 0.97f};

// Owned here for the whole process: a successful start leaves it set, while a failed start or a
// process-state reset empties it.
std::unique_ptr<engine::net::LocalTimeServer> localServer;
// The flag exists for its initialiser, which registers the reset hook while the program's statics
// are set up.
const bool kResetsServer = engine::ProcessState::OnReset([] { localServer.reset(); });

// Gives the object a canvas with a sorting order of its own, so it is not ordered with the HUD
// canvas it hangs under. The property panel and the offline notice both use it and share one
// order.
void OnTop(GameObject& o) {
    auto* canvas = o.AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kPanelOrder);
}

// Makes two labels on one line and returns the value label, which starts empty for the container
// to fill. The caption becomes a sibling named after it, so "Price" also yields "PriceCaption".
// The two boxes start 330 units apart and are 320 wide, which leaves a gap of 10.
engine::Text* Row(GameObject& panel, const char* name, const char* caption, float y) {
    hud::Label(panel, (std::string(name) + "Caption").c_str(), {0, 1}, {190, y}, {320, 48}, caption, 28, engine::TextAnchor::MiddleLeft);
    return hud::Label(panel, name, {0, 1}, {520, y}, {320, 48}, "", 30, engine::TextAnchor::MiddleLeft);
}

// The panel's buttons call the container through a weak handle: the panel may outlive it.
template <class F>
engine::Button* Action(GameObject& parent, InteractivePanelContainer& container, const char* name, engine::Vector2 at, engine::Vector2 size,
                       const char* text, engine::Color colour, F call) {
    engine::Button* b = hud::ButtonWith(parent, name, {0.5f, 0}, at, size, text, colour);
    engine::Ref<InteractivePanelContainer> ref(&container);
    // The callable is captured by value because the lambdas passed in are temporaries that are
    // gone when the click comes.
    b->OnClick().AddListener(container, [ref, call] {
        if (ref) call(*ref);
    });
    return b;
}

// The container and the connection check sit on the root, and the parts that are shown and hidden
// are children of it. Hiding the panel therefore does not deactivate the components that control
// it. The container's fields are plain links into this tree, so a renamed or moved child must
// still be assigned here.
void BuildPanel(GameObject& root) {
    auto* container = root.AddComponent<InteractivePanelContainer>();
    auto* check = root.AddComponent<CheckInternet>();

    GameObject* panel = engine::CreateUIObject("Property", &root.transform());
    Place(*panel, {0.5f, 0.5f}, {0, 20}, {900, 640});
    OnTop(*panel);
    panel->AddComponent<engine::Image>()->SetColor(kPanelColour);
    container->NameProperty = hud::Label(*panel, "NameProperty", {0.5f, 1}, {0, -50}, {800, 64}, "", 44);
    container->Description = hud::Label(*panel, "Description", {0.5f, 1}, {0, -120}, {820, 60}, "", 24);
    // The four rows step down by 55 units, from -190 to -355; a further row at the same step would
    // be at -410.
    container->Price = Row(*panel, "Price", "PRICE", -190);
    container->Income = Row(*panel, "Income", "INCOME", -245);
    container->Period = Row(*panel, "Period", "EVERY", -300);
    container->Remaining = Row(*panel, "Remaining", "TIME LEFT", -355);
    GameObject* coin = engine::CreateUIObject("PriceIcon", &panel->transform());
    Place(*coin, {0, 1}, {470, -190}, {40, 40});
    container->PriceIcon = &hud::Icon(*coin, "Coin", 0);

    GameObject* waiting = engine::CreateUIObject("WaitingPanel", &panel->transform());
    // This strip and the one for missing money have the same place and size, so they are meant to
    // be seen one at a time; both start hidden.
    Place(*waiting, {0.5f, 0}, {0, 170}, {820, 56});
    waiting->AddComponent<engine::Image>()->SetColor({0.3f, 0.2f, 0.05f, 0.9f});
    container->WaitingText = hud::Label(*waiting, "Label", {0.5f, 0.5f}, {0, 0}, {800, 56}, InteractivePanelContainer::kWaitingText, 26);
    waiting->SetActive(false);
    container->WaitingPanel = waiting;

    GameObject* broke = engine::CreateUIObject("DontHaveMoneyPanel", &panel->transform());
    Place(*broke, {0.5f, 0}, {0, 170}, {820, 56});
    broke->AddComponent<engine::Image>()->SetColor({0.45f, 0.08f, 0.08f, 0.95f});
    hud::Label(*broke, "Label", {0.5f, 0.5f}, {0, 0}, {800, 56}, "NOT ENOUGH MONEY", 28);
    broke->SetActive(false);
    container->DontHaveMoneyPanel = broke;

    // The price panel holds the buy button; bought, the collect and teleport buttons take its place.
    GameObject* price = engine::CreateUIObject("PricePanel", &panel->transform());
    Place(*price, {0.5f, 0}, {-200, 50}, {300, 90});
    // The button has the size of its panel and no offset, so switching PricePanel switches exactly
    // this button. The collect button below uses the same offset and size on the main panel.
    Action(*price, *container, "Buy", {0, 0}, {300, 90}, "BUY", hud::kAccent, [](InteractivePanelContainer& c) { c.Buy(); });
    container->PricePanel = price;
    container->CheckedButton = Action(*panel, *container, "Collect", {-200, 50}, {300, 90}, "COLLECT", {0.2f, 0.6f, 0.3f, 1},
                                      [](InteractivePanelContainer& c) { c.SetMoney(); });
    container->TeleportButton = Action(*panel, *container, "Teleport", {160, 50}, {300, 90}, "GO THERE", hud::kBox,
                                       [](InteractivePanelContainer& c) { c.Teleport(); });
    // Action anchors to the bottom centre, so this offset counts upwards: 540 of the panel's 640
    // units is 100 below the top edge, and 380 of the half width of 450 is 70 from the right edge.
    Action(*panel, *container, "Close", {380, 540}, {100, 70}, "X", {0.55f, 0.1f, 0.1f, 0.95f}, [](InteractivePanelContainer& c) { c.SetDefaultValue(); });
    panel->SetActive(false);
    container->Panel = panel;

    GameObject* offline = engine::CreateUIObject("NoInternet", &root.transform());
    Place(*offline, {0.5f, 0.5f}, {0, 20}, {760, 260});
    OnTop(*offline);
    offline->AddComponent<engine::Image>()->SetColor(kPanelColour);
    hud::Label(*offline, "Label", {0.5f, 1}, {0, -70}, {700, 60}, "NO INTERNET CONNECTION", 36);
    engine::Button* ok = hud::ButtonWith(*offline, "Close", {0.5f, 0}, {0, 40}, {240, 80}, "OK");
    // The notice is held weakly because the listener is registered with the container and not with
    // the notice, which may be destroyed first.
    engine::Ref<GameObject> offlineRef(offline);
    ok->OnClick().AddListener(*container, [offlineRef] {
        if (offlineRef) offlineRef->SetActive(false);
    });
    offline->SetActive(false);
    // Both of the check's notice fields get the same object, so whichever of them it switches, the
    // player sees one notice.
    check->Propertys = panel;
    check->Another = offline;
    check->InternetConnectionPanel = offline;
}

// A small green kiosk on the sidewalk; the mark stands on the pavement in front of it.
void PlaceKiosk(GameObject& panelRoot) {
    GameObject* mark = GameObject::Create("PropertyKiosk");
    mark->transform().SetPosition(KioskPlace());
    auto* property = mark->AddComponent<MarkForProperty>();
    MarkMiniMapConfig look;
    look.icon = "Coin";
    look.iconColor = {1, 0.85f, 0.3f, 1};
    look.iconScale = 26;
    property->Setup(look);
    property->PropertyItem = kKioskItem;
    // Both links take the root that carries the container and the connection check, not the hidden
    // "Property" child.
    property->PropertyPanel = &panelRoot;
    property->InteracitvePanel = &panelRoot;
    property->ShowIcon();

    GameObject* booth = GameObject::Create("KioskBooth", &mark->transform());
    // With a unit cube the booth is 2.4 high and its centre is raised by 1.2, so it stands level
    // with the mark. It is 1 wide and shifted by 1.2, so its near face is 0.7 from the mark's
    // centre.
    booth->transform().SetLocalPosition({1.2f, 1.2f, 0});
    booth->transform().SetLocalScale({1.0f, 2.4f, 2.0f});
    booth->AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Cube));
    auto paint = engine::Material::Create("Standard", "Kiosk");
    paint->SetColor({0.15f, 0.55f, 0.3f, 1});
    booth->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
}
}  // namespace

Vector3 KioskPlace() { return {108.5f, 0.2f, 50.0f}; }

// A repeated call builds the new server before the assignment destroys the old one. DataMaster's
// address is changed after the running check, so a failed start does not hand it an unusable
// address.
bool StartLocalTimeServer() {
    localServer = std::make_unique<engine::net::LocalTimeServer>(DataMaster::Token().Reveal());
    if (!localServer->Running()) {
        engine::Log::Error("No local time server: no port on 127.0.0.1");
        localServer.reset();
        return false;
    }
    DataMaster::SetUrl(localServer->Url());
    engine::Log::Info("Local time server at " + localServer->Url());
    return true;
}

bool LocalTimeServerAsked() {
    const char* setting = std::getenv("GAME_TIME_SERVER_URL");
    // The null test must come first, since a string_view cannot be made from a null pointer. The
    // match is exact: "Local" or an unset variable gives false.
    return setting && std::string_view(setting) == "local";
}

// The clock's components are created before the HUD is looked up, so they exist without a HUD too;
// the panel and the kiosk are then both left out.
void BuildProperties(const CityLayout&) {
    GameObject* clock = GameObject::Create("PropertyTime");
    clock->AddComponent<DataMaster>();
    clock->AddComponent<DateMaster>();
    GameObject* hud = GameObject::Find("HUD");
    if (!hud) return;
    GameObject* root = engine::CreateUIObject("PropertyPanel", &hud->transform());
    // The root is just a centre point. Its children are anchored at 0.5 of it, so its size of 10
    // does not limit theirs.
    Place(*root, {0.5f, 0.5f}, {0, 0}, {10, 10});
    BuildPanel(*root);
    PlaceKiosk(*root);
}

}  // namespace content
