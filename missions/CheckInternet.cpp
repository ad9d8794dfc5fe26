/*
 * Switches three screen objects according to the device's reachability, read afresh on each
 * ConnectInternet call.
 */
#include "missions/CheckInternet.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

bool CheckInternet::CheckInternetConnection() {
    return engine::Application::InternetReachability() == engine::Application::Reachability::NotReachable;
}

void CheckInternet::ConnectInternet() {
    const bool offline = CheckInternetConnection();
    if (engine::GameObject* o = Another.Get()) o->SetActive(offline);
    // Only switched on here: when online, the panel keeps the state it had.
    if (engine::GameObject* o = InternetConnectionPanel.Get(); o && offline) o->SetActive(true);
    if (engine::GameObject* o = Propertys.Get()) o->SetActive(!offline);
}
