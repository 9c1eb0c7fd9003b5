#pragma once
// A button widget: raises its click event when a press that began on it is released over it.
// Put it on an object with an Image (or with raycast-target children) so pointer routing can hit
// it. A press on a button is the button's, whether or not it is interactable, so nothing behind
// it sees the press. The renderer tints the button's graphics with CurrentTint().

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Pointer.h"

namespace engine {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    /// The click event; subscribers run in the order they were added.
    Event<>& OnClick() { return _onClick; }
    EventToken AddListener(std::function<void()> listener) {
        return _onClick.Add(std::move(listener));
    }
    void RemoveListener(EventToken& token) { token.Remove(); }
    void RemoveAllListeners() { _onClick.Clear(); }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    /// Held down by a pointer right now (the renderer's pressed look).
    bool IsPressed() const { return _pressed; }

    /// Clicks the button as a press would: only when interactable, active and enabled.
    void Click();

    Color NormalTint() const { return _normalTint; }
    Color PressedTint() const { return _pressedTint; }
    Color DisabledTint() const { return _disabledTint; }
    void SetTints(Color normal, Color pressed, Color disabled);
    /// The tint for the current state.
    Color CurrentTint() const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnDisable() override { _pressed = false; }

private:
    Event<> _onClick;
    bool _interactable = true;
    bool _pressed = false;
    Color _normalTint{1, 1, 1, 1};
    Color _pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color _disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace engine
