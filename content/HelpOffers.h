#pragma once

namespace content {

struct CityLayout;

// The game scene's step: the help-offer manager and one help of each kind the game offers.
void BuildHelpOffers(const CityLayout& city);

}  // namespace content
