/*
 * Registers named probes that report what the cutscenes, HUD, controls, loading screen and metro
 * are showing. Nothing is looked up at registration: each probe finds its objects when it is
 * asked, so the probes can be added before a scene is built. An absent object is an ordinary
 * answer, given as false, -1, "none" or an empty value.
 */
#include "content/ScenesProbes.h"

#include "city/Cutscene.h"
#include "city/CutscenePanel.h"
#include "city/Metro.h"
#include "controls/ControlsPanelManager.h"
#include "content/MetroLine.h"
#include "engine/play/UiElements.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/MenuPanelManager.h"

namespace content {
using engine::GameObject;
using engine::play::Value;

void AddSceneProbes(engine::play::ProbeRegistry& r) {
    r.Add("cutscene", "a cutscene plays (its panel covers the controls)", [] {
        CutscenePanel* panel = CutscenePanel::Instance();
        return Value(panel != nullptr && panel->IsOpen());
    });
    r.Add("cutscene.frame", "the frame of the cutscene that plays (-1 when none does)", [] {
        // The first manager found that is inited supplies the frame. Its index is cast to double
        // so that both returns hold the same kind of number, and -1 cannot be mistaken for a first
        // frame at 0.
        for (CutsceneManager* m : engine::FindObjectsOfType<CutsceneManager>())
            if (m->Inited()) return Value(static_cast<double>(m->CurrentIndex()));
        return Value(-1.0);
    });
    r.Add("hud.drawn", "on foot: the HUD's small map, money and weapon bar are all drawn (none hidden or faded out)", [] {
        for (const char* name : {"HUD/MiniMap", "HUD/Money", "WeaponBar"}) {
            GameObject* piece = engine::play::FindElement(name);
            // Being active is not enough, since a piece can be faded out by its canvas group; one
            // piece that is missing, inactive or at alpha 0 makes the whole answer false.
            if (!piece || !piece->ActiveInHierarchy() || engine::CanvasGroup::EffectiveAlpha(*piece) <= 0) return Value(false);
        }
        return Value(true);
    });
    r.Add("controls.panel", "the control panel the HUD's controls show (its object's name; \"none\")", [] {
        ControlsPanelManager* controls = ControlsPanelManager::Instance();
        // The menu manager is looked for on the controls manager's own object. Any missing link in
        // this chain, the current panel included, ends in "none".
        MenuPanelManager* menu = controls ? controls->GetComponent<MenuPanelManager>() : nullptr;
        engine::Animator* panel = menu ? menu->GetCurrentPanel() : nullptr;
        return panel ? Value(panel->gameObject().Name()) : Value("none");
    });
    r.Add("loading.tip", "the tip the start-up's loading screen shows (\"\" before the first; none without the screen)", [] {
        GameObject* tip = engine::play::FindElement("LoadingUI/Tip");
        // An inactive tip is treated like a missing one and gives a value with no content, which
        // keeps it apart from a visible tip whose text is still "".
        engine::Text* text = tip && tip->ActiveInHierarchy() ? tip->GetComponent<engine::Text>() : nullptr;
        return text ? Value(text->GetText()) : Value{};
    });
    // Shared by the two station probes below, which capture it by copy because this local is gone
    // by the time they run.
    auto station = [](const engine::Ref<Metro>& m) { return m ? Value(m->gameObject().Name()) : Value("none"); };
    r.Add("metro.in", "the player rides the metro", [] {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        return Value(pim != nullptr && pim->IsPlayerInMetro());
    });
    r.Add("metro.current", "the station the player is at (\"Metro_<name>\", \"none\")", [station] {
        // Existence is checked before Instance() is called, so asking in a scene without a metro
        // simply gives "none".
        return MetroManager::InstanceExists() ? station(MetroManager::Instance().CurrentMetro) : Value("none");
    });
    r.Add("metro.terminus", "the station chosen to ride to (\"none\")", [station] {
        return MetroManager::InstanceExists() ? station(MetroManager::Instance().TerminusMetro) : Value("none");
    });
    r.Add("metro.button", "the metro button is on the screen", [] {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        // The button reference is tested before use, so an unset button reads as not on the
        // screen.
        return Value(pim != nullptr && pim->GetInMetroButton && pim->GetInMetroButton->ActiveInHierarchy());
    });
    r.Add("metro.panel", "the metro's station choice is shown", [] {
        // The path is built from the panel's shared name constant, so a rename there carries over;
        // the "Controls/" parent is spelled out only here.
        GameObject* panel = engine::play::FindElement(std::string("Controls/") + kMetroPanelName);
        return Value(panel != nullptr && panel->ActiveInHierarchy());
    });
}

}  // namespace content
