#pragma once
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// The tracking-permission dialog: shows the panel of the screen's orientation and hands the
// platform's answer to the facade (any answer but 100 starts the analytics side).
class ATTDialog : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> portrait, landscape;
    void OKClicked();
    void AuthorizationTrackingReceived(int status);
    void Start() override;
};

// The dialog's other variant: only its panels (landscape when the screen is wider than tall).
class CustomATT : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> portait, landscape;
    void Start() override;
};

// The no-internet dialog the facade opens (the game slowed to a tenth): quit, or retry once
// the network is back.
class NoInternetDialog : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> landscape, portrait;
    void quite();
    void retry();
    void OnEnable() override;

private:
    engine::Ref<engine::GameObject>& Current();
};

// The game's remote-configuration defaults and the callback that copies four remote switches
// into the facade.
class SetFirebaseDefaults : public engine::Behaviour {
public:
    static void FillDefaults(std::map<std::string, std::string>& defaults);
    static void FetchRemoteValues();
    void Start() override;
};
