#pragma once

namespace content {

// The start-up's first loading screen: a start button until consent is given, then the tips over
// a filling bar, then the menu (unless the ad start-up has released it already). Names under
// "LoadingUI": "StartButton", "Tip", "Bar/Fill".
void BuildFirstLoadingScreen();

}  // namespace content
