/*
 * Binds the shared list base to RadioStation records under one asset name.
 */
#pragma once
#include "framework/BaseListScriptable.h"

#include "framework/RadioStation.h"

// The radio stations.
class MusicList : public BaseListScriptable<RadioStation> {
public:
    static constexpr const char* AssetName = "MusicList";
};
