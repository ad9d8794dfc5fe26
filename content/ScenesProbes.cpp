#include "content/ScenesProbes.h"

#include "city/Cutscene.h"
#include "city/CutscenePanel.h"
#include "engine/core/GameObject.h"

namespace content {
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
}

}  // namespace content
