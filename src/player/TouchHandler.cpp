/*
 * Turns pointer input into the two events that drive movement, using a flag that lets the first
 * tap through once per run.
 */
#include "player/TouchHandler.h"

#include "flow/IUIEventsHandler.h"

void TouchHandler::Initialize(IUIEventsHandler& uIAnswer) {
    _subscriptions.Clear();
    _answer = &uIAnswer;
    _subscriptions += uIAnswer.PressedRestartButton.Add([this] { OnRestartFirstClick(); });
    _subscriptions += uIAnswer.PressedNextButton.Add([this] { OnRestartFirstClick(); });
}

void TouchHandler::OnPointerDown(const engine::PointerEventData& /*data*/) {
    if (_isFirstClick) return;
    FirstTouch.Raise();
    // Set after the raise, so a handler that reads IsFirstClick during FirstTouch still sees
    // false.
    _isFirstClick = true;
}

void TouchHandler::OnDrag(const engine::PointerEventData& data) {
    MovingTouch.Raise(data.delta.x);
}

void TouchHandler::OnRestartFirstClick() {
    _isFirstClick = false;
}

void TouchHandler::OnDestroy() {
    _subscriptions.Clear();
    _answer = nullptr;
}
