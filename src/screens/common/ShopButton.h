#pragma once
// The shop button of the main menu: there is no shop yet, a click reveals a notice.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Life.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ShopButton : public engine::Component {
public:
    /// Authored: the notice that the shop is not available yet (switched off until a click).
    void SetTextSoon(engine::Text& notice) { _textSoon = &notice; }

    void Initialize();
    void Show();
    void Hide();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnButtonClicked();

    engine::ObjectRef<engine::Text> _textSoon;
    engine::ObjectRef<engine::Button> _button;
    engine::EventToken _listener;
};
