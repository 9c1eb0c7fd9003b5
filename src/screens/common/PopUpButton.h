#pragma once
// A button element of a screen: pops up when shown, hands its clicks to its screen.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/ui/Button.h"

class PopUpButton : public engine::Component {
public:
    void Initialize(float durationShowAnimation) { _durationShowAnimation = durationShowAnimation; }
    void Show();
    void Hide();
    /// Adds a click callback; the token removes it again.
    engine::EventToken Subscribe(std::function<void()> callback);
    void Unsubscribe(engine::EventToken& token) { token.Remove(); }

    engine::Button* GetButton() const { return _button.Get(); }
    void Awake() override;

private:
    void ShowAnimations();

    engine::ObjectRef<engine::Button> _button;
    float _durationShowAnimation = 0;
};
