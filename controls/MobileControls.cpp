/*
 * Runs a set of touch controls that live as components on one object and answers input queries by
 * key. Each frame UpdateFrame scans the touches once through a shared processor, then updates the
 * controls in priority order while pans and two-finger gestures may block each other. Queries call
 * UpdateFrame first and then take the first control that answers the key. Layouts are parsed and
 * checked before the old controls are removed, and new controls get the shared processor on
 * creation or at the next update.
 */
#include "controls/MobileControls.h"

#include <algorithm>

#include "common/CameraInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/persist/Convert.h"
#include "engine/persist/ObjectJson.h"
#include "engine/persist/SerialError.h"
#include "engine/persist/TypeRegistry.h"

namespace {
// The control kind an entry names in "Type": a member name ("Stick") or its number.
ControlType EntryType(const engine::SerialValue& entry) {
    const engine::SerialValue* type = entry.Find("Type");
    if (!type || type->IsNull()) return ControlType::None;
    static const char* names[] = {"None", "Stick", "CameraPanel", "Button", "Zoom", "Rotate", "Pan"};
    try {
        const std::string text = engine::convert::ToString(*type);
        // The position in names is the enumeration value, so the two orders must match: "Zoom" is
        // found at 4 and becomes the kind numbered 4. The search starts at 1 because None stands
        // for an unusable entry.
        for (int i = 1; i < 7; ++i)
            if (text == names[i]) return static_cast<ControlType>(i);
        // Reached when no name matched. A number outside 1 to 6, or a conversion that throws, ends
        // as None, so a bad entry costs only itself and not the whole layout.
        const int number = engine::convert::ToInt32(*type);
        if (number >= 1 && number <= 6) return static_cast<ControlType>(number);
    } catch (const engine::SerialError&) {
    }
    return ControlType::None;
}

bool IsMap(const engine::SerialValue& v) { return !v.IsNull() && v.Kind() == engine::SerialKind::Map; }
}  // namespace

const char* MobileControls::LayoutName(Layout layout) {
    switch (layout) {
        case Layout::Empty: return "Empty";
        case Layout::FPS: return "FPS";
        case Layout::Orbit: return "Orbit";
        case Layout::RPG: return "RPG";
        case Layout::RTS: return "RTS";
        case Layout::ThirdPerson: return "ThirdPerson";
    }
    // Reached only by a value outside the enumeration, for example one cast from an integer.
    return "Empty";
}

MobileControls* MobileControls::LocateInstance() { return CameraInstance::CreateInstance<MobileControls>("MobileControls"); }

void MobileControls::Awake() {
    // A layer that fails to register stays without a touch processor; UpdateFrame tries again once
    // the first layer is gone.
    if (!RegisterInstance()) return;
    touchProcessor = std::make_shared<TouchProcessor>(2);
    InitControls();
}

void MobileControls::OnDestroy() { UnregisterInstance(); }

void MobileControls::Update() { UpdateFrame(); }

void MobileControls::InitControls() {
    for (BaseControl* control : GetControls()) control->Init(touchProcessor);
}

// Gives a fresh list in component order, without controls already being destroyed. Callers can
// therefore remove controls while walking it, as Deserialize and RemoveMasterControl do.
std::vector<BaseControl*> MobileControls::GetControls() const {
    std::vector<BaseControl*> out;
    for (BaseControl* control : GetComponents<BaseControl>())
        if (!control->IsDestroying()) out.push_back(control);
    return out;
}

void MobileControls::UpdateFrame() {
    if (!IsTheInstance()) {
        // A second layer waits until the first one is gone.
        if (MobileControls::IsInitialized() || !RegisterInstance()) return;
        touchProcessor = std::make_shared<TouchProcessor>(2);
        InitControls();
    }
    const long long frame = engine::Time::FrameCount();
    // frame_ is set only after this check, so a layer that was inactive on an early call can still
    // update if it is switched on later in the same frame.
    if (frame == frame_ || !IsActiveAndEnabled()) return;
    frame_ = frame;
    // One scan before the loop gives all controls the same touch state for the frame.
    touchProcessor->ScanInput();
    std::vector<BaseControl*> controls = GetControls();
    // Higher priority first; with the pan first, a pan runs before the two-finger areas.
    const auto rank = [this](const BaseControl* c) {
        // Under pan priority a pan ranks at least 3: a Priority of 1 counts as 3, while 5 stays 5.
        return c->Type() == ControlType::Pan && controlPriority == ControlPriority::Pan ? std::max(c->Priority, 3) : c->Priority;
    };
    // The sort is stable, so controls of equal rank keep their component order from frame to
    // frame.
    std::stable_sort(controls.begin(), controls.end(), [&](BaseControl* a, BaseControl* b) { return rank(a) > rank(b); });
    isPanning = false;
    // While one kind of gesture runs, the other kind waits, as the priority says: a pan stops the
    // two-finger areas, or a pinch stops the pans.
    bool stopPans = false, stopTwoFinger = false;
    for (BaseControl* control : controls) {
        // Catches controls that were added to the object without CreateControl, or before the
        // processor existed.
        if (!control->touchProcessorSet()) control->Init(touchProcessor);
        const bool isPan = control->Type() == ControlType::Pan;
        const bool isTwo = control->Type() == ControlType::Zoom || control->Type() == ControlType::Rotate;
        if ((isPan && stopPans) || (isTwo && stopTwoFinger)) {
            // A blocked control is released as well as skipped, because it gets no GameUpdate this
            // frame in which to end its gesture itself.
            control->Release();
            continue;
        }
        control->GameUpdate();
        if (isPan && control->Operating) isPanning = true;
        // The stop flags start false each frame and affect only controls later in the sorted
        // order. A control that should block another must therefore rank above it, which is why
        // pans are raised under pan priority.
        if (!control->AbortUpdateOtherControls()) continue;
        if (isPan && controlPriority == ControlPriority::Pan) stopTwoFinger = true;
        if (isTwo && controlPriority == ControlPriority::ZoomRotate) stopPans = true;
    }
}

template <class T>
T* MobileControls::Find(const std::string& key) {
    UpdateFrame();
    if (!IsActiveAndEnabled()) return nullptr;  // a switched-off layer answers nothing
    for (BaseControl* control : GetControls())
        if (control->Answers(key)) return dynamic_cast<T*>(control);
    return nullptr;
}

float MobileControls::GetAxis(const std::string& key) {
    UpdateFrame();
    if (!IsActiveAndEnabled()) return 0;
    for (BaseControl* control : GetControls()) {
        if (!control->Answers(key)) continue;
        if (control->Type() != ControlType::Stick && control->Type() != ControlType::CameraPanel) return 0;
        const engine::Vector2 axis = control->GetInputAxis();
        // When both keys of a control are the same name, the x value is returned.
        return control->InputKey0 == key ? axis.x : axis.y;
    }
    return 0;
}

bool MobileControls::GetButton(const std::string& key) {
    const mobile::Button* b = Find<mobile::Button>(key);
    return b && b->IsHeld();
}

bool MobileControls::GetButtonDown(const std::string& buttonName) {
    const mobile::Button* b = Find<mobile::Button>(buttonName);
    return b && b->WentDown();
}

bool MobileControls::GetButtonUp(const std::string& buttonName) {
    const mobile::Button* b = Find<mobile::Button>(buttonName);
    return b && b->WentUp();
}

float MobileControls::GetZoom(const std::string& key) {
    const mobile::Zoom* z = Find<mobile::Zoom>(key);
    return z ? z->ZoomDelta : 0;
}

float MobileControls::GetRotation(const std::string& key) {
    const mobile::Rotate* r = Find<mobile::Rotate>(key);
    return r ? r->RotateAngle : 0;
}

engine::Vector2 MobileControls::GetPan(const std::string& key) {
    const mobile::Pan* p = Find<mobile::Pan>(key);
    return p ? p->PanPosition : engine::Vector2();
}

// ---- layouts ----

bool MobileControls::LoadLayout(Layout layout) {
    // The name comes from the enumeration and the resource reader refuses any path that would
    // leave the resources folder, so a layout never reads outside it.
    const std::string path = std::string(LayoutFolder) + LayoutName(layout) + "Layout";
    const std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text || text->empty()) return false;
    if (!LoadLayoutText(*text)) {
        engine::Log::Error("MobileControls: layout \"" + path + "\" is broken; the built-in controls are kept");
        return false;
    }
    return true;
}

bool MobileControls::LoadLayoutText(std::string_view text) {
    engine::SerialValue root;
    try {
        // Only registered types are built from the text; records naming any other "$type" are
        // dropped by the reader.
        root = engine::ObjectJson::Read(text, engine::TypeRegistry::ObjectMap());
    } catch (const engine::SerialError& e) {
        engine::Log::Error(std::string("MobileControls: layout is not JSON: ") + e.what());
        return false;
    }
    return Deserialize(root);
}

engine::SerialValue MobileControls::Serialize() const {
    engine::SerialValue root = engine::SerialValue::Object(engine::TypeRegistry::ObjectMap());
    int index = 0;
    // Entries are named Control0, Control1 and so on in component order. Deserialize uses the
    // names only in its warnings; the order of the members decides the order of creation.
    for (const BaseControl* control : GetControls()) root.Set("Control" + std::to_string(index++), control->SerializeJSON());
    return root;
}

bool MobileControls::Deserialize(const engine::SerialValue& dictionary) {
    if (!IsMap(dictionary)) {
        engine::Log::Error("MobileControls: a layout is a JSON object of control entries");
        return false;
    }
    // Entries are collected before anything is removed, so a refused layout leaves the current
    // controls untouched. The pointers refer into the dictionary, which has to stay unchanged
    // until the loop below is done.
    std::vector<std::pair<ControlType, const engine::SerialValue*>> entries;
    for (const auto& [name, entry] : dictionary.GetMembers()) {
        const ControlType type = IsMap(entry) ? EntryType(entry) : ControlType::None;
        if (type == ControlType::None) {
            engine::Log::Warning("MobileControls: layout entry \"" + name + "\" is not a known control; skipped");
            continue;
        }
        entries.emplace_back(type, &entry);
    }
    // A dictionary with no members passes this check and clears all controls, while one whose
    // members were all skipped is refused. With three entries of which one is unknown, the other
    // two are built.
    if (entries.empty() && !dictionary.GetMembers().empty()) {
        engine::Log::Error("MobileControls: the layout has no usable control");
        return false;
    }
    for (BaseControl* control : GetControls()) RemoveControl(control);
    for (const auto& [type, entry] : entries) {
        // None was filtered out above, so the result is used without a null check.
        BaseControl* control = CreateControl(type);
        control->DeserializeJSON(*entry);
    }
    return true;
}

// ---- editing ----

BaseControl* MobileControls::CreateControl(ControlType type) {
    BaseControl* control = nullptr;
    switch (type) {
        case ControlType::Stick: control = gameObject().AddComponent<mobile::Stick>(); break;
        case ControlType::CameraPanel: control = gameObject().AddComponent<mobile::CameraPanel>(); break;
        case ControlType::Button: control = gameObject().AddComponent<mobile::Button>(); break;
        case ControlType::Zoom: control = gameObject().AddComponent<mobile::Zoom>(); break;
        case ControlType::Rotate: control = gameObject().AddComponent<mobile::Rotate>(); break;
        case ControlType::Pan: control = gameObject().AddComponent<mobile::Pan>(); break;
        default: return nullptr;
    }
    // Before Awake has registered the layer there is no processor yet; InitControls or UpdateFrame
    // supplies it later.
    if (touchProcessor) control->Init(touchProcessor);
    return control;
}

BaseControl* MobileControls::CreateMasterControl(ControlType type) {
    if (type != ControlType::Stick && type != ControlType::CameraPanel) return nullptr;
    return CreateControl(type);
}

void MobileControls::RemoveMasterControl(ControlSide side) {
    // Removes every stick and camera panel on that side, not just the first.
    for (BaseControl* control : GetControls())
        if ((control->Type() == ControlType::Stick || control->Type() == ControlType::CameraPanel) && control->Side == side)
            RemoveControl(control);
}

// The static casts in these four creators rely on CreateControl adding the component type that
// belongs to the kind passed in. A changed case there would make them invalid without a compile
// error.
mobile::Button* MobileControls::CreateButton() { return static_cast<mobile::Button*>(CreateControl(ControlType::Button)); }
mobile::Zoom* MobileControls::CreateZoom() { return static_cast<mobile::Zoom*>(CreateControl(ControlType::Zoom)); }
mobile::Rotate* MobileControls::CreateRotation() { return static_cast<mobile::Rotate*>(CreateControl(ControlType::Rotate)); }
mobile::Pan* MobileControls::CreatePan() { return static_cast<mobile::Pan*>(CreateControl(ControlType::Pan)); }

void MobileControls::RemoveControl(BaseControl* control) {
    // Controls on another object are left alone, since this layer manages only the components
    // beside it.
    if (!control || &control->gameObject() != &gameObject()) return;
    // Released while it still exists; after the next line the caller's pointer must not be used.
    control->Release();
    engine::DestroyImmediate(control);
}

// Copies settings only, not running state such as Operating. The input keys are copied too, so if
// both controls sit on this layer, a query finds whichever comes first in component order until
// one is given other keys.
void MobileControls::DuplicateBasicValues(const BaseControl& from, BaseControl& to) {
    to.Position = from.Position;
    to.Size = from.Size;
    to.PreserveTextureRatio = from.PreserveTextureRatio;
    to.Side = from.Side;
    to.DisableInputGroup = from.DisableInputGroup;
    to.InputKey0 = from.InputKey0;
    to.InputKey1 = from.InputKey1;
    to.HideGUI = from.HideGUI;
    to.Priority = from.Priority;
}

void MobileControls::DuplicateButtonValues(const mobile::Button& from, mobile::Button& to) {
    DuplicateBasicValues(from, to);
    to.Toggle = from.Toggle;
    to.HoldDrag = from.HoldDrag;
    to.InvalidateOnDrag = from.InvalidateOnDrag;
    to.HoldTimeout = from.HoldTimeout;
    to.TextureDefault = from.TextureDefault;
    to.TexturePressed = from.TexturePressed;
}

std::vector<ControlBox> MobileControls::Draw() const {
    std::vector<ControlBox> boxes;
    // Boxes are gathered in component order, not in the priority order used for updates.
    for (const BaseControl* control : GetControls()) control->Draw(boxes);
    return boxes;
}
