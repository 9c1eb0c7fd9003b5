#pragma once
// The restart button of the lose screen: pops up when shown, hands its clicks to the screen.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/ui/Button.h"

class RestartButton : public engine::Component {
public:
    void Initialize(float durationShowAnimation) { _durationShowAnimation = durationShowAnimation; }
    void Show();
    void Hide();
    /// Adds a click callback; the token removes it again.
    engine::EventToken Subscribe(std::function<void()> callback);
    void Unsubscribe(engine::EventToken& token) { token.Remove(); }

    engine::Button* GetButton() const { return _button.Get(); }
    void Awake() override;
    std::string TypeName() const override { return "RestartButton"; }

private:
    void ShowAnimations();

    engine::ObjectRef<engine::Button> _button;
    float _durationShowAnimation = 0;
};
