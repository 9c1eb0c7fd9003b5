#pragma once
// The touch surface of a run: its first pointer-down raises FirstTouch, every drag MovingTouch
// with the horizontal delta in pixels. The restart and next buttons re-arm the first tap.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Pointer.h"
#include "flow/ITouchHandler.h"

class IUIEventsHandler;

class TouchHandler : public engine::Component,
                     public ITouchHandler,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler {
public:
    void Initialize(IUIEventsHandler& uIAnswer);

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;

    /// Whether this run's first pointer-down has been reported.
    bool IsFirstClick() const { return _isFirstClick; }

    void OnDestroy() override;

private:
    void OnRestartFirstClick();

    IUIEventsHandler* _answer = nullptr;
    bool _isFirstClick = false;
    engine::Subscriptions _subscriptions;
};
