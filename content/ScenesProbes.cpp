#include "content/ScenesProbes.h"

#include "city/Cutscene.h"
#include "city/CutscenePanel.h"
#include "city/Metro.h"
#include "content/MetroLine.h"
#include "engine/play/UiElements.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "engine/core/GameObject.h"

namespace content {
using engine::GameObject;
using engine::play::Value;

void AddSceneProbes(engine::play::ProbeRegistry& r) {
    r.Add("cutscene", "a cutscene plays (its panel covers the controls)", [] {
        CutscenePanel* panel = CutscenePanel::Instance();
        return Value(panel != nullptr && panel->IsOpen());
    });
    r.Add("cutscene.frame", "the frame of the cutscene that plays (-1 when none does)", [] {
        for (CutsceneManager* m : engine::FindObjectsOfType<CutsceneManager>())
            if (m->Inited()) return Value(static_cast<double>(m->CurrentIndex()));
        return Value(-1.0);
    });
    auto station = [](const engine::Ref<Metro>& m) { return m ? Value(m->gameObject().Name()) : Value("none"); };
    r.Add("metro.in", "the player rides the metro", [] {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        return Value(pim != nullptr && pim->IsPlayerInMetro());
    });
    r.Add("metro.current", "the station the player is at (\"Metro_<name>\", \"none\")", [station] {
        return MetroManager::InstanceExists() ? station(MetroManager::Instance().CurrentMetro) : Value("none");
    });
    r.Add("metro.terminus", "the station chosen to ride to (\"none\")", [station] {
        return MetroManager::InstanceExists() ? station(MetroManager::Instance().TerminusMetro) : Value("none");
    });
    r.Add("metro.button", "the metro button is on the screen", [] {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        return Value(pim != nullptr && pim->GetInMetroButton && pim->GetInMetroButton->ActiveInHierarchy());
    });
    r.Add("metro.panel", "the metro's station choice is shown", [] {
        GameObject* panel = engine::play::FindElement(std::string("Controls/") + kMetroPanelName);
        return Value(panel != nullptr && panel->ActiveInHierarchy());
    });
}

}  // namespace content
