#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

// The property screen's connection check: without internet the connection panel stands in for the
// property panel.
class CheckInternet : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Another, Propertys, InternetConnectionPanel;

    // True when the device reports no internet reachability.
    static bool CheckInternetConnection();
    // Without internet: Another and the connection panel shown, Propertys hidden; with it:
    // Another hidden, Propertys shown.
    void ConnectInternet();
};
