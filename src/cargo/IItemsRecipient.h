#pragma once
// Role of a holder that goods jump into (the cart, a buyer, the gift box).

#include "cargo/JumpData.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}
class Item;

class IItemsRecipient {
public:
    virtual ~IItemsRecipient() = default;

    /// A good has been parented here and started on its jump; called right after the jump starts.
    virtual void OnItemReceiving(Item& item) = 0;
    /// The good's jump has ended at its landing position.
    virtual void OnItemReceived(Item& item) = 0;
    /// Landing position for the next good, local to ThisTransform; asked once per good.
    virtual engine::vec3 GetPosition() = 0;
    /// The transform incoming goods are parented to.
    virtual engine::Transform& ThisTransform() = 0;
    /// The arc of the jump into this recipient.
    virtual const ::JumpData& JumpData() const = 0;
    /// Seconds between two goods of one multi-good transfer into this recipient.
    virtual float ReceiveDelay() const = 0;
};
