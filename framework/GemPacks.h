#pragma once
#include "framework/BaseListScriptable.h"

struct GemPack;  // ui: a gem pack of the shop

// The gem packs offered in the shop.
class GemPacks : public BaseListScriptable<GemPack> {
public:
    static constexpr const char* AssetName = "GemPacks";
};
