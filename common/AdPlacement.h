#pragma once
#include <string>

// The placement of an ad request; for interstitials and rewarded videos it selects the block of
// the ad-placement configuration. Screens name it, the ad facade reads it.
enum class Placeholders {
    Default = 0, Menu, Selection, Selection1, LevelComplete, LevelFailed, GamePlay, GamePlay1, AdBreak, Revive,
    Reward, SkipLevel, Shop
};
// The placement's name ("GamePlay"); a value outside the list gives its number.
std::string PlaceholderName(Placeholders placement);

// Where a banner sits on the screen, in the words of each ad network.
enum class SecondNetworkAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class FirstNetworkAnchor { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
