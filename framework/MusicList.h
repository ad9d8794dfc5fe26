#pragma once
#include "framework/BaseListScriptable.h"

struct RadioStation;  // framework: a radio station

// The radio stations.
class MusicList : public BaseListScriptable<RadioStation> {
public:
    static constexpr const char* AssetName = "MusicList";
};
