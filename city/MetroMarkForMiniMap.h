#pragma once
#include <string>

#include "city/MetroMark.h"
#include "engine/core/Object.h"
#include "ui/MarkForMiniMap.h"

class Metro;

// A station's mark on the map, on the station's object: in full screen a tap on it while the
// player is underground picks the station (once: the destination, again: ride there). The
// station choice tints it and scales it through IMetroMark; its icon is named after the station
// ("MetroIcon_" + the station's name) and takes pointers, so a press on it reaches the map's pad.
class MetroMarkForMiniMap : public MarkForMiniMap, public IMetroMark {
public:
    static inline const engine::Color SelectedTint{0, 1, 0, 1};
    static inline const engine::Color CurrentTint{2, 0.92156863f, 0.015686275f, 2};

    engine::Ref<Metro> MainMetro;

    void Select() { SetIconColor(SelectedTint); }
    void SetCurrent() { SetIconColor(CurrentTint); }
    void DisableSelected() { SetIconColor(engine::Color(1, 1, 1, 1)); }
    // Back to IconImage at `scale`, white.
    void SetNormalSprite(float scale);
    void SetMetroSprite(const std::string& sprite);

    float IconScale() const override { return MarkForMiniMap::IconScale; }
    void SetIconScale(float scale) override { MarkForMiniMap::IconScale = scale; }
    engine::Color IconColor() const override { return Color; }
    void SetIconColor(const engine::Color& color) override;

    void DrawIcon() override;
    void MarckOnClick() override;

protected:
    bool Clickable() const override { return true; }
};
