#pragma once
// Pointer input as the platform delivers it, and the handler roles that UI routing calls.

#include <glm/vec2.hpp>

namespace engine {

/// One pointer event in screen pixels (origin top-left, y down), the same pixels the game renders.
struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type = Type::Down;
    glm::vec2 position{0, 0};
    glm::vec2 delta{0, 0};
    int pointerId = 0;
};

/// What a handler is told: where the pointer is and how far it moved since the last drag call.
struct PointerEventData {
    glm::vec2 position{0, 0};
    glm::vec2 delta{0, 0};
    glm::vec2 pressPosition{0, 0};
    int pointerId = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace engine
