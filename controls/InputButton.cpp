/*
 * Turns a virtual button press into a UI click, looking the UI button up once, on the first press.
 */
#include "controls/InputButton.h"

#include "controls/Controls.h"

void InputButton::Update() {
    if (!Controls::GetButtonDown(InputButtonName)) return;
    if (!lookedUp_) {
        lookedUp_ = true;
        button.Reset(GetComponent<engine::Button>());
    }
    if (button) button->OnClick().Invoke();
}
